// Base classes of timed work on a node. The ActionManager steps every action once a frame with the
// frame's time; an action uses what it needs and leaves the rest in the delta, so chained actions
// lose nothing and a chain of instants finishes in the frame it is reached.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Finish times within this margin count as reached: float durations summed from float frames
    // would otherwise leave a step of a few nanoseconds for the next frame.
    static constexpr double kTimeEpsilon = 1e-6;

    // Binds the action to its node and rewinds it; runAction calls it.
    virtual void startWithTarget(Node* target);
    // Unbinds the action; called when it finishes or is removed. A composite checks getTarget()
    // after each part to see whether a callback stopped it.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by up to delta seconds; what the action does not need is left in delta.
    virtual void step(double& delta) = 0;
    // A fresh, unstarted copy (an action runs on one node at a time).
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;  // not owned: the node's destruction removes its actions
    int tag_ = kInvalidTag;
};

// An action with a known length.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_ = 0;
};

// An action spread over its duration: update(t) sets the target's state at progress t in [0, 1].
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(double& delta) override;
    virtual void update(float t) = 0;

protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once and takes no time.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(double& delta) override;
    virtual void execute() = 0;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool done_ = false;
};

}  // namespace engine
