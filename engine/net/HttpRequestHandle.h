// The caller's hold on a request in flight. Dropping it (or calling cancel) guarantees that the
// callback never runs, so an owner that goes away never gets called back into freed memory.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "engine/net/HttpResponse.h"

namespace engine {

// Shared between the handle, the worker and the delivery on the main thread. The callback is
// touched on the main thread only: set by send, cleared by cancel, taken by the delivery.
struct HttpRequestState {
    std::atomic<bool> cancelled{false};
    bool delivered = false;
    std::function<void(const HttpResponse&)> callback;
};

class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    explicit HttpRequestHandle(std::shared_ptr<HttpRequestState> state) : state_(std::move(state)) {}
    HttpRequestHandle(HttpRequestHandle&& other) noexcept = default;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;
    // Cancels: a handle that goes out of scope takes its callback with it.
    ~HttpRequestHandle();

    // Main thread only. The transfer is aborted soon after; the callback is released at once.
    void cancel();
    // Lets the request run to its end with nobody holding it; for callbacks that own what they
    // use (a free function, captured shared state).
    void detach() { state_.reset(); }
    // Neither cancelled nor answered yet.
    bool isPending() const;

private:
    std::shared_ptr<HttpRequestState> state_;
};

}  // namespace engine
