// Actions that happen at once: calls, removal of the node, showing and hiding, placing.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    void execute() override;
    RefPtr<Action> clone() const override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

// A call that receives the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
    void execute() override;
    RefPtr<Action> clone() const override;

private:
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}
    std::function<void(Node*)> function_;
};

// Removes the node from its parent (with clean-up by default, which stops its other actions).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    void execute() override;
    RefPtr<Action> clone() const override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void execute() override;
    RefPtr<Action> clone() const override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void execute() override;
    RefPtr<Action> clone() const override;

private:
    Hide() = default;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 position);
    void execute() override;
    RefPtr<Action> clone() const override;

private:
    explicit Place(Vec2 position) : position_(position) {}
    Vec2 position_;
};

}  // namespace engine
