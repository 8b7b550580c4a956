// The HTTP client's transport in the browser: each transfer is one fetch() of the page, and the URL
// parser is the browser's own. Basic credentials go in the Authorization header only; no redirect
// is followed (it could take them elsewhere); an answer past its size limit is cut off.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/net/HttpTransport.h"

// clang-format off
// The parts of url, one a line: scheme, host, port, path, credentials (0/1), query (0/1), and the
// URL without credentials, query or fragment; "" when it is no URL.
EM_JS(char*, mt_fetch_parse_url, (const char* text), {
    let url;
    try { url = new URL(UTF8ToString(text)); } catch (e) { return stringToNewUTF8(""); }
    const parts = [url.protocol.slice(0, -1).toLowerCase(), url.hostname, url.port, url.pathname || "/",
                   url.username || url.password ? "1" : "0", url.search ? "1" : "0"];
    url.username = ""; url.password = ""; url.search = ""; url.hash = "";
    parts.push(url.href);
    return stringToNewUTF8(parts.join(String.fromCharCode(10)));
});

// Starts a fetch; its end calls mt_fetch_done(id, ...) on the main thread.
EM_JS(void, mt_fetch_start, (int id, const char* url, const char* headerJson, const char* user,
                             const char* password, int timeoutMs, int maxBytes), {
    const headers = JSON.parse(UTF8ToString(headerJson));
    const name = UTF8ToString(user), secret = UTF8ToString(password);
    if (name || secret) {
        // btoa accepts only characters up to 255, so the pair is first turned into UTF-8 bytes and
        // each byte into one character. A user name with "é" goes in as C3 A9, and one with "€",
        // which btoa would otherwise throw on, works too.
        const bytes = new TextEncoder().encode(name + ":" + secret);
        headers.push(["Authorization", "Basic " + btoa(String.fromCharCode.apply(null, bytes))]);
    }
    const abort = new AbortController();
    Module.mtFetches = Module.mtFetches || {};
    Module.mtFetches[id] = abort;
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; abort.abort(); }, timeoutMs);
    const tooLarge = "answer larger than the limit of " + maxBytes + " bytes";
    const done = (status, body, error) => {
        clearTimeout(timer);
        if (!Module.mtFetches[id]) return;
        delete Module.mtFetches[id];
        const size = body ? body.length : 0;
        const data = size ? _malloc(size) : 0;
        if (size) HEAPU8.set(body, data);
        const why = stringToNewUTF8(error);
        _mt_fetch_done(id, status, data, size, why);
        if (data) _free(data);
        _free(why);
    };
    fetch(UTF8ToString(url), {method: "GET", headers, redirect: "manual", credentials: "omit",
                              cache: "no-store", signal: abort.signal})
        .then(async (answer) => {
            if (answer.type === "opaqueredirect") return done(0, null, "redirected; redirects are not followed");
            if (Number(answer.headers.get("Content-Length") || 0) > maxBytes) {
                // A declared length refuses the answer before its body is read. A missing header
                // counts as 0 and passes, and with a compressed answer the header gives the
                // compressed size, so the read loop below still counts for itself.
                abort.abort();
                return done(0, null, tooLarge);
            }
            const reader = answer.body.getReader();
            const parts = [];
            let total = 0;
            for (;;) {
                // Renamed to end because done is already the function that reports the result.
                const {done: end, value} = await reader.read();
                if (end) break;
                total += value.length;
                // Checked before the chunk is kept, so no more than maxBytes is ever gathered.
                // With a limit of 10, chunks of 6 and 4 pass, while 6 and 5 make 11 and end the
                // transfer.
                if (total > maxBytes) {
                    abort.abort();
                    return done(0, null, tooLarge);
                }
                parts.push(value);
            }
            const body = new Uint8Array(total);
            let at = 0;
            for (const part of parts) { body.set(part, at); at += part.length; }
            done(answer.status, body, "");
        })
        .catch((error) => done(0, null, timedOut ? "no answer within " + timeoutMs + " ms"
                                                 : String((error && error.message) || error || "failed")));
});

// The entry is deleted before the abort, and the order matters: the abort rejects the fetch, whose
// done() then finds no entry and returns without calling into C++. A timeout aborts with the entry
// still present, so that one is reported. An id that has already finished is ignored.
EM_JS(void, mt_fetch_cancel, (int id), {
    const abort = Module.mtFetches && Module.mtFetches[id];
    if (!abort) return;
    delete Module.mtFetches[id];
    abort.abort();
});
// clang-format on

namespace engine {

namespace {

// EM_JS passes numbers and pointers, so the headers cross as one JSON text: an array of [name,
// value] arrays. Unlike an object it keeps repeated names and their order, and mt_fetch_start can
// push the Authorization pair onto it before fetch takes it as it is.
std::string headersAsJson(const HttpRequest& request) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        // Read as unsigned, so the bytes of UTF-8 text from 0x80 up don't turn negative and land
        // in the control character branch.
        for (unsigned char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                static const char* kHex = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out + "\"";
    };
    std::string json = "[";
    for (const auto& [name, value] : request.headers) {
        // Longer than the opening bracket means a pair is already there.
        if (json.size() > 1) json += ',';
        json += '[' + quoted(name) + ',' + quoted(value) + ']';
    }
    return json + "]";
}

class FetchTransport;
// The page calls back through a plain C function that carries only an id, so this pointer leads it
// to the object. It names the transport constructed last, and is null when that one is gone.
FetchTransport* theTransport = nullptr;

class FetchTransport final : public HttpTransport {
public:
    FetchTransport() { theTransport = this; }
    ~FetchTransport() override {
        // Cancelled fetches report nothing back, so the Finished functions still held here are
        // destroyed without being called.
        for (const auto& [id, transfer] : transfers_) mt_fetch_cancel(id);
        // A newer transport may have registered itself meanwhile; its pointer must stay.
        if (theTransport == this) theTransport = nullptr;
    }

    void start(HttpTransfer transfer, Finished finished) override {
        int id = nextId_++;
        const HttpRequest& request = transfer.request;
        // The pointers need to live only for this call, since the script copies every string
        // before it returns. A timeout of zero or less becomes 1 ms, and the size limit is capped
        // at the largest int, the type the script receives.
        mt_fetch_start(id, transfer.url.c_str(), headersAsJson(request).c_str(), request.userName.c_str(),
                       request.password.c_str(),
                       static_cast<int>(std::max<long long>(1, request.timeout.count())),
                       static_cast<int>(std::min<std::size_t>(request.maxResponseBytes, 0x7fffffff)));
        // The page holds the credentials only as long as the request; so do we.
        std::fill(transfer.request.password.begin(), transfer.request.password.end(), '\0');
        // Storing the entry after the start is early enough: the page reports a result from a
        // later turn of its event loop, never from inside mt_fetch_start.
        transfers_[id] = {std::move(transfer.state), std::move(finished)};
    }

    std::size_t inFlightCount() const override { return transfers_.size(); }

    void finish(int id, int status, const char* data, int size, const char* error) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) return;
        // Taken out of the map before finished is called, so inFlightCount no longer counts it and
        // the call may start further transfers without disturbing an iterator in use.
        Pending pending = std::move(it->second);
        transfers_.erase(it);
        if (pending.state->cancelled) return;
        HttpResponse response;
        // An empty error text is the sign of success, so a 404 with its body also counts as
        // succeeded.
        if (error[0] == '\0') {
            response.succeeded = true;
            response.statusCode = status;
            // The script frees data when this call returns, hence the copy; for an empty body it
            // passes a null pointer and size 0.
            response.body.assign(data ? data : "", static_cast<std::size_t>(size));
        } else {
            response.error = error;
        }
        pending.finished(std::move(response));
    }

private:
    // The shared state keeps the cancelled flag readable after the caller's handle is gone.
    struct Pending {
        std::shared_ptr<const HttpRequestState> state;
        Finished finished;
    };

    int nextId_ = 1;
    std::map<int, Pending> transfers_;
};

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(const std::string& text) {
    char* raw = mt_fetch_parse_url(text.c_str());
    std::string lines = raw;
    // The script allocated the text with malloc, so it is freed here, once copied.
    std::free(raw);
    if (lines.empty()) return std::nullopt;
    std::string field[7];
    size_t at = 0;
    // Six fields end at a newline and the seventh takes the rest. The browser's parser drops or
    // encodes newlines in a URL, so none can shift the fields.
    for (int i = 0; i < 7; ++i) {
        size_t end = i < 6 ? lines.find('\n', at) : lines.size();
        if (end == std::string::npos) return std::nullopt;
        field[i] = lines.substr(at, end - at);
        at = end + 1;
    }
    HttpUrl url;
    url.scheme = field[0];
    url.host = field[1];
    // Also empty when the URL names its scheme's default port, such as 443 with https, because the
    // browser drops it.
    url.port = field[2];
    url.path = field[3].empty() ? "/" : field[3];
    url.hasCredentials = field[4] == "1";
    url.hasQuery = field[5] == "1";
    url.withoutQuery = field[6];
    return url;
}

// Works byte by byte, so "é" becomes %C3%A9 and a space %20, not "+". The reserve covers the worst
// case of three characters a byte.
std::string HttpUrl::escape(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::unique_ptr<HttpTransport> HttpTransport::create() {
    return std::make_unique<FetchTransport>();
}

}  // namespace engine

// Where the page's fetch ends, on the main thread.
extern "C" EMSCRIPTEN_KEEPALIVE void mt_fetch_done(int id, int status, const char* data, int size,
                                                   const char* error) {
    // A result that arrives when no transport is registered is dropped.
    if (engine::theTransport) engine::theTransport->finish(id, status, data, size, error);
}
