// Runs every node's actions once a frame. It does not own the nodes: a node's clean-up or
// destruction removes its actions, so no action outlives its node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on target; a paused target's actions wait for resumeTarget.
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Every running action of every node (leak checks in long runs).
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action of every unpaused target by dt. Actions added during the update start
    // stepping in the next frame; actions and nodes removed during it are skipped safely.
    void update(float dt);

private:
    // One node's actions. Elements sit side by side so the frame's walk reads memory in order.
    struct Element {
        Node* target = nullptr;  // null once detached
        std::vector<RefPtr<Action>> actions;
        uint32_t live = 0;
        bool paused = false;
        bool hasHoles = false;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void detach(size_t index);
    void removeSlot(Element& element, size_t slot);
    void compact();

    std::vector<Element> elements_;  // in order of each target's first action
    std::unordered_map<const Node*, size_t> index_;
    std::vector<size_t> holey_;  // elements with emptied slots
    size_t deadElements_ = 0;
    bool updating_ = false;
};

}  // namespace engine
