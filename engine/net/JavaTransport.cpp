// The phone's HTTP back end: the platform's HttpsURLConnection, reached through the host's JVM
// (org.miketroopers.engine.PlatformHttp), so TLS trusts the system's store as every app there does.
// Each transfer runs on a thread of its own, attached to the JVM by the host; the platform's own
// timeout bounds it, so a cancelled transfer finishes its call and is then dropped.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/net/HttpTransport.h"

namespace engine {

namespace {

// Turns an HTTP request into one static call on the host's Java class, and the text that comes
// back into an HttpResponse. start() moves the transfer to a detached thread, where send() packs
// the arguments, readAnswer() decodes the reply and the finished callback runs. Each thread
// co-owns the Shared block, so its mutex, open flag and counter outlive the transport.
// HttpUrl::parse reads a similar line-based answer, but on the caller's thread.
constexpr const char* kPlatformHttp = "org/miketroopers/engine/PlatformHttp";

// Cuts the first line off text and drops its newline. With no newline left it takes everything, so
// further calls return empty strings: "a\nb" yields "a", "b", then "".
std::string takeLine(std::string_view& text) {
    size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

std::optional<std::string> decodeBase64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        int v = value(c);
        // Line breaks are rejected too, so the encoded body must arrive unwrapped.
        if (v < 0) return std::nullopt;
        // count is the number of bits not yet written out; older bits shift away harmlessly. For
        // "TWE=", T (19) and W (22) make 1238 with 12 bits, so 1238 >> 4 gives 77, 'M', and 4 bits
        // wait for E to complete 'a'.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// The platform's answer text (see PlatformHttp.get) as a response.
HttpResponse readAnswer(const std::optional<HostValue>& answer) {
    HttpResponse response;
    // Null both for no answer and for an answer that is not a string.
    const std::string* text = answer ? std::get_if<std::string>(&*answer) : nullptr;
    if (!text) {
        response.error = "the platform's HTTP client is not there (no " + std::string(kPlatformHttp) + ")";
        return response;
    }
    std::string_view rest(*text);
    std::string head = takeLine(rest);
    if (head.rfind("ERROR ", 0) == 0) {
        response.error = head.substr(6);
    } else if (head.rfind("HTTP ", 0) == 0) {
        std::optional<std::string> body = decodeBase64(rest);
        if (!body) {
            response.error = "malformed answer from the platform's HTTP client";
            return response;
        }
        // Success means that a reply arrived, whatever its status: "HTTP 404" succeeds with
        // statusCode 404.
        response.succeeded = true;
        response.statusCode = std::atol(head.c_str() + 5);
        response.body = std::move(*body);
    } else {
        response.error = "malformed answer from the platform's HTTP client";
    }
    return response;
}

class JavaTransport final : public HttpTransport {
public:
    ~JavaTransport() override {
        // Transfers still running finish into nothing.
        std::lock_guard lock(shared_->mutex);
        // Taking the mutex first waits out a callback in progress; once this is false, no other
        // can begin.
        shared_->open = false;
    }

    void start(HttpTransfer transfer, Finished finished) override {
        // Counted before the thread exists, so inFlightCount() includes the transfer as soon as
        // start() returns.
        ++shared_->inFlight;
        std::thread([shared = shared_, transfer = std::move(transfer),
                     finished = std::move(finished)]() mutable {
            HttpResponse response;
            if (!transfer.state->cancelled) response = send(transfer);
            std::fill(transfer.request.password.begin(), transfer.request.password.end(), '\0');
            std::lock_guard lock(shared->mutex);
            --shared->inFlight;
            // Runs on the transfer's thread with the mutex held, so the callback must not destroy
            // the transport. The count has already dropped by then.
            if (shared->open && !transfer.state->cancelled) finished(std::move(response));
        }).detach();
    }

    std::size_t inFlightCount() const override { return shared_->inFlight; }

private:
    struct Shared {
        std::mutex mutex;
        bool open = true;
        std::atomic<std::size_t> inFlight{0};
    };

    static HttpResponse send(const HttpTransfer& transfer) {
        const HttpRequest& request = transfer.request;
        std::string headers;
        for (const auto& [name, value] : request.headers) headers += name + ": " + value + "\n";
        // Java takes 32-bit ints, so values are held to 1..INT32_MAX; a zero timeout becomes 1.
        auto clamp = [](long long value) {
            return static_cast<int32_t>(std::clamp<long long>(value, 1, INT32_MAX));
        };
        // The argument order must match the signature: four strings, two ints, a boolean. The size
        // limit is capped before the signed cast, since the largest size_t would otherwise turn
        // into -1 and be clamped to 1.
        return readAnswer(StaticMethodHost::current().callStatic(
            kPlatformHttp, "get",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIZ)Ljava/lang/String;",
            {transfer.url, headers, request.userName, request.password, clamp(request.timeout.count()),
             clamp(static_cast<long long>(std::min<std::size_t>(request.maxResponseBytes, INT32_MAX))),
             transfer.loopback}));
    }

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(const std::string& text) {
    std::string answer = StaticMethodHost::current().callString(
        kPlatformHttp, "parseUrl", "(Ljava/lang/String;)Ljava/lang/String;", {text});
    if (answer.empty()) return std::nullopt;
    std::string_view rest(answer);
    HttpUrl url;
    // The reads must keep the order of the answer's lines; missing trailing lines leave empty
    // strings and false flags.
    url.scheme = takeLine(rest);
    url.host = takeLine(rest);
    url.port = takeLine(rest);
    url.path = takeLine(rest);
    url.hasCredentials = takeLine(rest) == "1";
    url.hasQuery = takeLine(rest) == "1";
    url.withoutQuery = takeLine(rest);
    return url;
}

std::string HttpUrl::escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps c >> 4 within 0..15 for bytes above 0x7F. Each UTF-8 byte is escaped
    // separately, so "é" becomes "%C3%A9"; a slash is escaped as well.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::unique_ptr<HttpTransport> HttpTransport::create() {
    return std::make_unique<JavaTransport>();
}

}  // namespace engine
