// The HTTP client: requests go out through the platform's transport (libcurl on a worker thread on
// the desktop), answers come back on the main thread through the director's task queue, so callers
// never see another thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class HttpTransport;

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Runs a task on the main thread; by default Director::postToMainThread, looked up at each
    // answer, so the director may only be reset (tests) while no request is in flight.
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    // The process's client, made on first use (main thread).
    static HttpClient& getInstance();

    explicit HttpClient(MainThreadPoster post = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread only. The callback runs once on the main thread, with the answer or the error,
    // unless the handle is cancelled or dropped first. A request that cannot be sent (a bad URL,
    // credentials that would travel in the clear) fails the same way, through the callback.
    [[nodiscard]] HttpRequestHandle send(HttpRequest request, Callback callback);

    // Requests handed to the transport and not yet finished there.
    std::size_t inFlightCount() const;

    // The URL as logs show it: scheme, host, port and path, with the query's keys but never its
    // values, and never credentials.
    static std::string describeForLog(const HttpRequest& request);
    // Every form a request's credentials take on the wire: the user, the password, and the base64
    // of "user:password" that the Authorization header carries.
    static std::vector<std::string> credentialForms(const std::string& userName, const std::string& password);
    // text as a log may show it: each non-empty secret blanked to "***", and the value of any
    // Authorization header (echoed back by a server, or in an error) cut to "***".
    static std::string redactForLog(std::string text, const std::vector<std::string>& secrets);

private:
    void deliver(std::shared_ptr<HttpRequestState> state, HttpResponse response);

    MainThreadPoster post_;
    // Last, so it stops calling back before anything else goes.
    std::unique_ptr<HttpTransport> transport_;
};

}  // namespace engine
