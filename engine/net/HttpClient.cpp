// The HTTP client's rules, the same on every platform: what may be sent, what the log may show, and
// answers delivered on the main thread. The sending itself is the platform's HttpTransport.
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/net/HttpTransport.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Only literal loopback addresses and "localhost" (which the resolvers map to loopback):
// a name like "127.example.com" is anybody's host.
bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

struct Prepared {
    std::string url;
    std::string error;
    bool loopback = false;
};

// The URL that goes on the wire, or why the request must not be sent.
Prepared prepare(const HttpRequest& request) {
    // The checks run from syntax to policy, and the first failure wins. Its text reaches both the
    // log and the caller, so it quotes at most the scheme or the host, never a credential or a
    // query value.
    std::optional<HttpUrl> url = HttpUrl::parse(request.url);
    if (!url) return {{}, "malformed URL"};
    if (url->scheme != "http" && url->scheme != "https")
        return {{}, "unsupported scheme \"" + url->scheme + "\" (http or https only)"};
    if (url->hasCredentials) return {{}, "the URL carries credentials; pass them as userName and password"};
    if (url->hasQuery) return {{}, "the URL carries a query; pass its parameters as query pairs"};
    bool hasCredentials = !request.userName.empty() || !request.password.empty();
    // Either part alone counts as a credential. Plain http is accepted with them only for
    // loopback, where the request does not leave the machine.
    if (hasCredentials && url->scheme == "http" && !isLoopbackHost(url->host))
        return {{}, "refusing to send credentials over plain http to " + url->host + "; use https"};

    std::string query;
    for (const auto& [key, value] : request.query) {
        if (!query.empty()) query += '&';
        // Both sides are escaped so that an & or = inside a value cannot be read as a separator.
        // Pairs a,1 and b,2 give a=1&b=2.
        query += HttpUrl::escape(key) + '=' + HttpUrl::escape(value);
    }
    std::string full = url->withoutQuery;
    if (!query.empty()) full += '?' + query;
    return {full, {}, isLoopbackHost(url->host)};
}

std::unique_ptr<HttpClient>& instanceSlot() {
    static std::unique_ptr<HttpClient> instance;
    return instance;
}

}  // namespace

// The text is built from the parsed parts, not by editing the raw URL, so whatever is not added
// here, such as credentials in the URL, stays out of the log.
std::string HttpClient::describeForLog(const HttpRequest& request) {
    std::optional<HttpUrl> url = HttpUrl::parse(request.url);
    if (!url) return "(malformed URL)";
    std::string text = url->scheme + "://" + url->host;
    if (!url->port.empty()) text += ':' + url->port;
    text += url->path;
    char separator = '?';
    for (const auto& entry : request.query) {
        text += separator + entry.first + "=…";
        separator = '&';
    }
    return text;
}

std::vector<std::string> HttpClient::credentialForms(const std::string& userName,
                                                     const std::string& password) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string pair = userName + ":" + password;
    std::string base64;
    // Each round packs three bytes into 24 bits and emits four 6-bit letters, with = for bytes
    // past the end: "a:b" gives YTpi and "a:" gives YTo=. The casts to unsigned char keep bytes
    // above 127 from sign-extending into the other bits.
    for (std::size_t i = 0; i < pair.size(); i += 3) {
        uint32_t bits = static_cast<unsigned char>(pair[i]) << 16;
        if (i + 1 < pair.size()) bits |= static_cast<unsigned char>(pair[i + 1]) << 8;
        if (i + 2 < pair.size()) bits |= static_cast<unsigned char>(pair[i + 2]);
        base64 += kAlphabet[(bits >> 18) & 63];
        base64 += kAlphabet[(bits >> 12) & 63];
        base64 += i + 1 < pair.size() ? kAlphabet[(bits >> 6) & 63] : '=';
        base64 += i + 2 < pair.size() ? kAlphabet[bits & 63] : '=';
    }
    if (userName.empty() && password.empty()) return {};
    // The encoded pair first: the plain parts may be inside it.
    return {base64, password, userName};
}

std::string HttpClient::redactForLog(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        // An empty secret would match at every position.
        if (secret.empty()) continue;
        // The search resumes after the three stars just written, so a secret that is itself made
        // of stars cannot match its own replacement forever.
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    // "Authorization: Basic …", "authorization=…", "\"Authorization\":\"…\"": the value to the end of
    // its line or quote goes, whatever its scheme.
    static const std::string kHeader = "authorization";
    // The header is searched in a lowercase copy while the cuts are made in text. Offsets found in
    // one must hold in the other, so each replacement below is applied to both.
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t at = lower.find(kHeader); at != std::string::npos; at = lower.find(kHeader, at + 1)) {
        std::size_t start = at + kHeader.size();
        while (start < text.size() && std::strchr(" \t\"':=", text[start]) && text[start] != '\0') ++start;
        // Spaces do not end the value, so "Authorization: Basic abc" becomes "Authorization: ***",
        // scheme included. The separate test for a zero byte is needed because strchr also matches
        // the terminator of its list.
        std::size_t end = start;
        while (end < text.size() && !std::strchr("\r\n\"'<&,;}", text[end]) && text[end] != '\0') ++end;
        if (end == start) continue;
        text.replace(start, end - start, "***");
        lower.replace(start, end - start, "***");
    }
    return text;
}

HttpClient& HttpClient::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<HttpClient>();
    return *slot;
}

HttpClient::HttpClient(MainThreadPoster post) : post_(std::move(post)) {
    if (!post_)
        post_ = [](std::function<void()> task) {
            Director::getInstance()->postToMainThread(std::move(task));
        };
    transport_ = HttpTransport::create();
}

// Defined here because the header only declares HttpTransport, and unique_ptr needs the complete
// type to delete it.
HttpClient::~HttpClient() = default;

std::size_t HttpClient::inFlightCount() const {
    return transport_->inFlightCount();
}

HttpRequestHandle HttpClient::send(HttpRequest request, Callback callback) {
    auto state = std::make_shared<HttpRequestState>();
    state->callback = std::move(callback);
    // The handle shares the state with the pending answer, and is made before the state is moved
    // away on the error path.
    HttpRequestHandle handle(state);

    Prepared prepared = prepare(request);
    std::string logUrl = describeForLog(request);
    if (!prepared.error.empty()) {
        log("HttpClient: GET %s not sent: %s", logUrl.c_str(), prepared.error.c_str());
        HttpResponse response;
        response.error = prepared.error;
        // Even an immediate refusal goes through the poster instead of calling back directly, so
        // with the default poster it arrives by the same route as a real answer.
        deliver(std::move(state), std::move(response));
        return handle;
    }

    // Worked out before the request is moved into the transfer, as the failure log needs them
    // later to blank any echo in the error text.
    std::vector<std::string> secrets = credentialForms(request.userName, request.password);
    HttpTransfer transfer{std::move(request), std::move(prepared.url), prepared.loopback, state};
    transport_->start(std::move(transfer), [this, state, logUrl, secrets](HttpResponse response) {
        if (!response.succeeded)
            log("HttpClient: GET %s failed: %s", logUrl.c_str(),
                redactForLog(response.error, secrets).c_str());
        deliver(state, std::move(response));
    });
    return handle;
}

void HttpClient::deliver(std::shared_ptr<HttpRequestState> state, HttpResponse response) {
    post_([state = std::move(state), response = std::move(response)] {
        // Tested when the task runs, not when it is posted, so a cancel made while the answer
        // waits in the queue still stops the callback.
        if (state->cancelled || state->delivered) return;
        state->delivered = true;
        // The callback is moved out and the slot cleared before the call, so what it captured is
        // released when this task ends, even if a handle keeps the state alive.
        auto callback = std::move(state->callback);
        state->callback = nullptr;
        if (callback) callback(response);
    });
}

}  // namespace engine
