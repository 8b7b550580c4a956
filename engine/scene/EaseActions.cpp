// The easing curves. Each maps 0 to 0 and 1 to 1; back and elastic pass beyond 1 on the way.
#include "engine/scene/EaseActions.h"

#include <cmath>
#include <numbers>

namespace engine {

// The base is built before inner_, so the duration is read while inner still holds its pointer. A
// null action gives a duration of 0.
ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // An inner action without a target has been stopped already or was never started, so it isn't
    // stopped again.
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (inner_ && target_) inner_->update(ease(t));
}

namespace {

RefPtr<ActionInterval> cloneInner(const RefPtr<ActionInterval>& inner) {
    // clone() hands back a plain Action, which is cast to the type the wrappers take. inner isn't
    // checked here: create() refuses a null action.
    return refCast<ActionInterval>(inner->clone());
}
}  // namespace

RefPtr<EaseIn> EaseIn::create(RefPtr<ActionInterval> action, float rate) {
    if (!action) return nullptr;
    return RefPtr<EaseIn>(new EaseIn(std::move(action), rate));
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

RefPtr<Action> EaseIn::clone() const {
    return create(cloneInner(inner_), rate_);
}

RefPtr<EaseOut> EaseOut::create(RefPtr<ActionInterval> action, float rate) {
    if (!action) return nullptr;
    return RefPtr<EaseOut>(new EaseOut(std::move(action), rate));
}

float EaseOut::ease(float t) const {
    // A rate of zero or less falls back to the straight line, which also avoids dividing by zero.
    // With rate 2, 0.25 becomes 0.5.
    return rate_ > 0 ? std::pow(t, 1.0f / rate_) : t;
}

RefPtr<Action> EaseOut::clone() const {
    return create(cloneInner(inner_), rate_);
}

RefPtr<EaseInOut> EaseInOut::create(RefPtr<ActionInterval> action, float rate) {
    if (!action) return nullptr;
    return RefPtr<EaseInOut>(new EaseInOut(std::move(action), rate));
}

float EaseInOut::ease(float t) const {
    // Doubling splits the curve at the middle: the second half mirrors the first. With rate 2,
    // 0.25 gives 0.125 and 0.75 gives 0.875.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

RefPtr<Action> EaseInOut::clone() const {
    return create(cloneInner(inner_), rate_);
}

RefPtr<EaseBackOut> EaseBackOut::create(RefPtr<ActionInterval> action) {
    if (!action) return nullptr;
    return RefPtr<EaseBackOut>(new EaseBackOut(std::move(action)));
}

float EaseBackOut::ease(float t) const {
    constexpr float kOvershoot = 1.70158f;
    // Shifted to run from −1 to 0, so the cubic term vanishes at the end. Halfway, t is −0.5 and
    // the result about 1.088.
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

RefPtr<Action> EaseBackOut::clone() const {
    return create(cloneInner(inner_));
}

RefPtr<EaseElasticOut> EaseElasticOut::create(RefPtr<ActionInterval> action, float period) {
    if (!action) return nullptr;
    return RefPtr<EaseElasticOut>(new EaseElasticOut(std::move(action), period));
}

float EaseElasticOut::ease(float t) const {
    // The ends are returned exactly, because the decaying sine has not quite died out at 1. With
    // period 0.3, the curve peaks near 1.35 around t = 0.15.
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * std::numbers::pi_v<float> / period_) + 1;
}

RefPtr<Action> EaseElasticOut::clone() const {
    return create(cloneInner(inner_), period_);
}

}  // namespace engine
