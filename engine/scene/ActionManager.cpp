// The per-frame stepping of actions. Removal only empties slots (the actions themselves are released
// at once); the lists are compacted after an update, so callbacks may stop anything, their own
// action included, and tearing down a large tree stays linear.
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        index_.emplace(target, elements_.size());
        element = &elements_.emplace_back();
        element->target = target;
        element->paused = paused;
    }
    element->actions.push_back(action);
    ++element->live;
    action->startWithTarget(target);
}

void ActionManager::detach(size_t index) {
    Element& element = elements_[index];
    index_.erase(element.target);
    element.target = nullptr;
    element.live = 0;
    ++deadElements_;
    // Stopped and released outside the element: a stopped action's captures may release nodes that
    // come back here to remove their own actions (and may grow elements_).
    auto actions = std::move(element.actions);
    element.actions.clear();
    for (auto& action : actions) {
        if (action) action->stop();
    }
}

void ActionManager::removeSlot(Element& element, size_t slot) {
    RefPtr<Action> action = std::move(element.actions[slot]);
    element.actions[slot] = nullptr;
    --element.live;
    if (!element.hasHoles) {
        element.hasHoles = true;
        holey_.push_back(static_cast<size_t>(&element - elements_.data()));
    }
    action->stop();
    // action is released last, after the bookkeeping.
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getTarget());
    if (!element) return;
    for (size_t slot = 0; slot < element->actions.size(); ++slot) {
        if (element->actions[slot].get() == action) {
            removeSlot(*element, slot);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t slot = 0; slot < element->actions.size(); ++slot) {
        if (element->actions[slot] && element->actions[slot]->getTag() == tag) {
            removeSlot(*element, slot);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = index_.find(target);
    if (it != index_.end()) detach(it->second);
}

void ActionManager::removeAllActions() {
    // Compaction waits until the walk is over: detaching may re-enter through dying nodes.
    bool outer = !updating_;
    updating_ = true;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].target) detach(i);
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) return slot.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    return element ? element->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t total = 0;
    for (auto& [target, index] : index_) total += elements_[index].live;
    return total;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    bool outer = !updating_;
    updating_ = true;
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        // Re-read by index after every step: a callback may add elements and move the vector.
        if (!elements_[i].target || elements_[i].paused || elements_[i].live == 0) continue;
        // The node may lose its last owner in one of its own callbacks; it dies after its turn.
        RefPtr<Node> keepTarget(elements_[i].target);
        const size_t actionCount = elements_[i].actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            Element& element = elements_[i];
            if (!element.target || element.paused) break;
            RefPtr<Action> action = element.actions[j];
            if (!action) continue;
            double delta = dt;
            action->step(delta);
            Element& after = elements_[i];
            if (after.target && after.actions[j] == action && action->isDone()) removeSlot(after, j);
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

void ActionManager::compact() {
    for (size_t index : holey_) {
        Element& element = elements_[index];
        if (element.target && element.hasHoles) std::erase(element.actions, nullptr);
        element.hasHoles = false;
        if (element.target && element.live == 0) {
            index_.erase(element.target);
            element.target = nullptr;
            ++deadElements_;
        }
    }
    holey_.clear();
    // Closing up moves elements and renumbers the index, so wait until a good share is dead.
    if (deadElements_ == 0 || deadElements_ * 4 < elements_.size()) return;
    size_t kept = 0;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (!elements_[i].target) continue;
        if (kept != i) {
            elements_[kept] = std::move(elements_[i]);
            index_[elements_[kept].target] = kept;
        }
        ++kept;
    }
    elements_.resize(kept);
    deadElements_ = 0;
}

}  // namespace engine
