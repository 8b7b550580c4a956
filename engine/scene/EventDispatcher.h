// Routes touches to listeners in priority order. The desktop program and the QA driver feed it
// touches in design points (Director::convertToGL turns window pixels into them).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;
class Touch;
class TouchListener;

// The order in which a beginning touch is offered:
//   1. fixed priorities below zero, lowest first;
//   2. scene-graph listeners, from the top-most drawn node of the running scene down (the reverse of
//      drawing order: z-order, then insertion, across the whole tree);
//   3. fixed priorities of zero and above, lowest first.
// Equal fixed priorities: listeners tied to a node first, top-most node first; then the rest in the
// order they were added.
//
// Modal rule: a fixed-priority listener tied to a node (a dialog's backdrop at −129) owns that node's
// subtree. The scene-graph listeners inside the subtree are offered the touch just before the owner,
// in their scene-graph order, instead of in step 2; a listener under several owners goes with the
// nearest one. So a dialog's own buttons still work while the dialog swallows every other touch, and
// of two stacked dialogs at the same priority the one on top, with its buttons, is served first.
//
// A listener tied to a node is skipped while that node is not running or is hidden (itself or by an
// ancestor). Listeners may be added and removed from inside any callback: a removed listener hears
// nothing more, and one added during a dispatch takes part from the next touch on.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Scene-graph priority of target; the listener goes away with the node.
    void addListener(RefPtr<TouchListener> listener, Node* target);
    // Fixed priority; with a target it also owns the target's subtree (see above) and goes away with it.
    void addListenerWithFixedPriority(RefPtr<TouchListener> listener, int priority, Node* target = nullptr);
    // Gives a registered listener a fixed priority; a scene-graph listener keeps its node as its target.
    void setPriority(TouchListener* listener, int priority);

    // A removed listener that had claimed touches hears nothing more of them.
    void removeListener(TouchListener* listener);
    // Every listener whose target is this node (not its children's). Node calls it when it is cleaned up.
    void removeListenersForTarget(Node* target);
    void removeAllListeners();
    bool hasListener(const TouchListener* listener) const;

    // A disabled dispatcher drops every touch event it is given.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // id tells fingers apart. A beginning for an id already down cancels the old touch first; a move,
    // end or cancel for an id that is not down is ignored.
    void dispatchTouchBegan(int id, Vec2 designPoint);
    void dispatchTouchMoved(int id, Vec2 designPoint);
    void dispatchTouchEnded(int id, Vec2 designPoint);
    void dispatchTouchCancelled(int id);
    // Cancels every touch in progress (the application going to the background).
    void cancelAllTouches();
    bool isTouchDown(int id) const;

    // listener, a claimant of touch, takes it over: every other claimant hears it cancelled, and
    // listener alone hears the rest. A scroll view does this when a tap turns into a drag.
    void takeOverTouch(TouchListener* listener, Touch* touch);

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<TouchListener>> claimants;
    };
    enum class Phase { Moved, Ended, Cancelled };

    std::vector<RefPtr<TouchListener>> orderForBegan() const;
    void deliver(int id, Phase phase, const Vec2* designPoint);
    void unregister(TouchListener* listener);

    std::vector<RefPtr<TouchListener>> listeners_;
    std::map<int, ActiveTouch> touches_;
    bool enabled_ = true;
    unsigned long long nextOrder_ = 0;
};

}  // namespace engine
