// Instant actions: each does its one thing when its turn comes.
#include "engine/scene/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    return RefPtr<CallFunc>(new CallFunc(std::move(function)));
}

void CallFunc::execute() {
    // An empty function is allowed and makes the action do nothing.
    if (function_) function_();
}

RefPtr<Action> CallFunc::clone() const {
    // The function is copied with its captures, so values captured by copy are separate in the
    // clone, while captured pointers still lead to the same objects.
    return create(function_);
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    return RefPtr<CallFuncN>(new CallFuncN(std::move(function)));
}

void CallFuncN::execute() {
    // Does nothing without a target, so the function never receives a null node.
    if (function_ && target_) function_(target_);
}

RefPtr<Action> CallFuncN::clone() const {
    return create(function_);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return RefPtr<RemoveSelf>(new RemoveSelf(cleanup));
}

void RemoveSelf::execute() {
    // Nothing is read after this call, because the clean-up may stop this very action.
    if (target_) target_->removeFromParent(cleanup_);
}

RefPtr<Action> RemoveSelf::clone() const {
    return create(cleanup_);
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}

void Show::execute() {
    if (target_) target_->setVisible(true);
}

RefPtr<Action> Show::clone() const {
    return create();
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}

void Hide::execute() {
    if (target_) target_->setVisible(false);
}

RefPtr<Action> Hide::clone() const {
    return create();
}

RefPtr<Place> Place::create(Vec2 position) {
    return RefPtr<Place>(new Place(position));
}

void Place::execute() {
    // Sets the position outright, so running it again gives the same place.
    if (target_) target_->setPosition(position_);
}

RefPtr<Action> Place::clone() const {
    return create(position_);
}

}  // namespace engine
