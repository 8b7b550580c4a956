// The seam between the HTTP client and the platform's way of sending. One back-end file per platform
// (CurlTransport.cpp on the desktop) defines the URL parser, the escaping and the transport; the rules
// of what may be sent and the delivery on the main thread are HttpClient's, the same on every platform.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

namespace engine {

// A URL as the platform's parser splits it.
struct HttpUrl {
    std::string scheme;  // lower case
    std::string host;    // an IPv6 address in brackets
    std::string port;    // empty when the URL gives none
    std::string path;    // "/" at least
    bool hasCredentials = false;
    bool hasQuery = false;
    // scheme://host[:port]path as it goes on the wire: no credentials, query or fragment.
    std::string withoutQuery;

    // nullopt when text is not a URL.
    static std::optional<HttpUrl> parse(const std::string& text);
    // Percent-encodes every byte but letters, digits and -._~, with upper-case hex digits.
    static std::string escape(const std::string& text);
};

// One request, checked and ready to go.
struct HttpTransfer {
    HttpRequest request;
    // The URL with its escaped query.
    std::string url;
    // To this machine: never through a proxy from the environment.
    bool loopback = false;
    // Once cancelled, the transfer stops soon and finishes with nothing.
    std::shared_ptr<const HttpRequestState> state;
};

class HttpTransport {
public:
    // The answer or the error, once per transfer that was not cancelled; on any thread.
    using Finished = std::function<void(HttpResponse response)>;

    // The platform's transport.
    static std::unique_ptr<HttpTransport> create();

    virtual ~HttpTransport() = default;
    // Main thread only; returns at once.
    virtual void start(HttpTransfer transfer, Finished finished) = 0;
    // Transfers started and not yet finished or dropped.
    virtual std::size_t inFlightCount() const = 0;
};

}  // namespace engine
