// Stepping of the action base classes: time is consumed up to the end and the rest handed back.
#include "engine/scene/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(double& delta) {
    if (done_) return;
    double remaining = duration_ - elapsed_;
    if (delta + kTimeEpsilon >= remaining) {
        delta = std::max(0.0, delta - remaining);
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return;
    }
    elapsed_ += delta;
    delta = 0;
    update(static_cast<float>(elapsed_ / duration_));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(double&) {
    if (done_) return;
    done_ = true;
    execute();
}

}  // namespace engine
