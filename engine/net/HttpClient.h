// The HTTP client: requests run on one worker thread (libcurl), answers come back on the main
// thread through the director's task queue, so callers never see another thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpRequestHandle.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    // Runs a task on the main thread; by default Director::postToMainThread, looked up at each
    // answer, so the director may only be reset (tests) while no request is in flight.
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    // The process's client, made on first use (main thread).
    static HttpClient& getInstance();
    // Stops the worker and drops unanswered requests without calling them back; at exit.
    static void destroyInstance();

    explicit HttpClient(MainThreadPoster post = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Main thread only. The callback runs once on the main thread, with the answer or the error,
    // unless the handle is cancelled or dropped first. A request that cannot be sent (a bad URL,
    // credentials that would travel in the clear) fails the same way, through the callback.
    [[nodiscard]] HttpRequestHandle send(HttpRequest request, Callback callback);

    // Requests handed to the worker and not yet finished there.
    std::size_t inFlightCount() const;

    // The URL as logs show it: scheme, host, port and path, with the query's keys but never its
    // values, and never credentials.
    static std::string describeForLog(const HttpRequest& request);

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
