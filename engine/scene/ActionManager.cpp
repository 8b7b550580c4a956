// The per-frame stepping of actions. Removal during an update only empties slots; the lists are
// compacted once the update is over, so callbacks may stop anything, their own action included.
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Element {
    Node* target = nullptr;  // null once the element is detached
    std::vector<RefPtr<Action>> actions;
    size_t live = 0;
    bool paused = false;
    bool hasHoles = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        auto owned = std::make_unique<Element>();
        element = owned.get();
        element->target = target;
        element->paused = paused;
        elements_.push_back(std::move(owned));
        byTarget_.emplace(target, element);
    }
    element->actions.push_back(action);
    ++element->live;
    action->startWithTarget(target);
}

void ActionManager::detach(Element* element) {
    byTarget_.erase(element->target);
    element->target = nullptr;
    // Stop and release outside the element: a stopped action's captures may release nodes that
    // come back here to remove their own actions.
    auto actions = std::move(element->actions);
    element->actions.clear();
    element->live = 0;
    needsCompaction_ = true;
    for (auto& action : actions) {
        if (action) action->stop();
    }
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getTarget());
    if (!element) return;
    for (auto& slot : element->actions) {
        if (slot.get() == action) {
            RefPtr<Action> keep = std::move(slot);
            slot = nullptr;
            --element->live;
            element->hasHoles = needsCompaction_ = true;
            keep->stop();
            break;
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) {
            removeAction(slot.get());
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    std::vector<RefPtr<Action>> matching;
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) matching.push_back(slot);
    }
    for (auto& action : matching) removeAction(action.get());
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* element = find(target)) detach(element);
}

void ActionManager::removeAllActions() {
    // Compaction waits until the walk is over: detaching may re-enter through dying nodes.
    bool outer = !updating_;
    updating_ = true;
    for (size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i]->target) detach(elements_[i].get());
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (auto& slot : element->actions) {
        if (slot && slot->getTag() == tag) return slot.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    return element ? element->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t total = 0;
    for (auto& [target, element] : byTarget_) total += element->live;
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
        Element* element = elements_[i].get();
        if (!element->target || element->paused || element->live == 0) continue;
        // The node may lose its last owner in one of its own callbacks; it dies after its turn.
        RefPtr<Node> keepTarget(element->target);
        const size_t actionCount = element->actions.size();
        for (size_t j = 0; j < actionCount && element->target && !element->paused; ++j) {
            RefPtr<Action> action = element->actions[j];
            if (!action) continue;
            double delta = dt;
            action->step(delta);
            if (element->target && element->actions[j] == action && action->isDone()) {
                element->actions[j] = nullptr;
                --element->live;
                element->hasHoles = needsCompaction_ = true;
                action->stop();
            }
        }
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

void ActionManager::compact() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    std::vector<std::unique_ptr<Element>> dropped;
    for (auto& element : elements_) {
        if (element->target && element->live == 0) {
            byTarget_.erase(element->target);
            element->target = nullptr;
        }
        if (!element->target) {
            dropped.push_back(std::move(element));
            continue;
        }
        if (element->hasHoles) {
            std::erase(element->actions, nullptr);
            element->hasHoles = false;
        }
    }
    std::erase(elements_, nullptr);
    // Releasing the last actions may destroy nodes, which call back into this manager.
    dropped.clear();
}

}  // namespace engine
