// Easing wrappers: they run an interval action along a curve instead of a straight line
// (pop-ins overshoot with back and elastic curves).
#pragma once

#include "engine/scene/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The curve: progress in, eased progress out (0 → 0, 1 → 1).
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    RefPtr<ActionInterval> inner_;
};

// Slow start: t^rate.
class EaseIn : public ActionEase {
public:
    static RefPtr<EaseIn> create(RefPtr<ActionInterval> action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    EaseIn(RefPtr<ActionInterval> action, float rate) : ActionEase(std::move(action)), rate_(rate) {}
    float rate_;
};

// Slow end: t^(1/rate).
class EaseOut : public ActionEase {
public:
    static RefPtr<EaseOut> create(RefPtr<ActionInterval> action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    EaseOut(RefPtr<ActionInterval> action, float rate) : ActionEase(std::move(action)), rate_(rate) {}
    float rate_;
};

class EaseInOut : public ActionEase {
public:
    static RefPtr<EaseInOut> create(RefPtr<ActionInterval> action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    EaseInOut(RefPtr<ActionInterval> action, float rate) : ActionEase(std::move(action)), rate_(rate) {}
    float rate_;
};

// Overshoots a little past the end and settles back.
class EaseBackOut : public ActionEase {
public:
    static RefPtr<EaseBackOut> create(RefPtr<ActionInterval> action);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    explicit EaseBackOut(RefPtr<ActionInterval> action) : ActionEase(std::move(action)) {}
};

// Springs past the end and wobbles to rest; period in units of the duration.
class EaseElasticOut : public ActionEase {
public:
    static RefPtr<EaseElasticOut> create(RefPtr<ActionInterval> action, float period = 0.3f);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

private:
    EaseElasticOut(RefPtr<ActionInterval> action, float period)
        : ActionEase(std::move(action)), period_(period > 0 ? period : 0.3f) {}
    float period_;
};

}  // namespace engine
