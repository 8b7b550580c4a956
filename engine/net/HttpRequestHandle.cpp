// Cancellation of requests in flight; see HttpRequestHandle.h.
#include "engine/net/HttpRequestHandle.h"

namespace engine {

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

HttpRequestHandle::~HttpRequestHandle() {
    cancel();
}

void HttpRequestHandle::cancel() {
    if (!state_) return;
    state_->cancelled = true;
    // Released here, on the main thread, so nothing the callback captured dies on the worker.
    state_->callback = nullptr;
    state_.reset();
}

bool HttpRequestHandle::isPending() const {
    return state_ && !state_->cancelled && !state_->delivered;
}

}  // namespace engine
