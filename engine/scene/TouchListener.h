// A one-touch-at-a-time listener: each finger is offered to it separately. Returning true from
// onTouchBegan claims the touch, and only a claimant hears that touch's moves, end or cancellation.
#pragma once

#include <functional>
#include <type_traits>

#include "engine/base/Ref.h"

namespace engine {

class Node;
class Touch;

class TouchListener : public Ref {
public:
    static RefPtr<TouchListener> create();
    // A listener whose callbacks are handler's member functions; a null one stays unset.
    template <class Handler>
    static RefPtr<TouchListener> create(Handler* handler,
                                        std::type_identity_t<bool (Handler::*)(Touch*)> began,
                                        std::type_identity_t<void (Handler::*)(Touch*)> moved,
                                        std::type_identity_t<void (Handler::*)(Touch*)> ended,
                                        std::type_identity_t<void (Handler::*)(Touch*)> cancelled) {
        RefPtr<TouchListener> listener = create();
        if (began)
            listener->onTouchBegan = [handler, began](Touch* touch) { return (handler->*began)(touch); };
        if (moved) listener->onTouchMoved = [handler, moved](Touch* touch) { (handler->*moved)(touch); };
        if (ended) listener->onTouchEnded = [handler, ended](Touch* touch) { (handler->*ended)(touch); };
        if (cancelled)
            listener->onTouchCancelled = [handler, cancelled](Touch* touch) { (handler->*cancelled)(touch); };
        return listener;
    }

    // An unset onTouchBegan claims nothing.
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    // A swallowing listener that claims a touch keeps its beginning from every listener after it.
    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }

    // A disabled listener is offered nothing and hears nothing, claimed touches included.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Scene-graph listeners only: offer touches to this listener before the listeners of its node's
    // subtree instead of after them, so a container (a scroll view) sees the touches its children
    // claim and can take one over with EventDispatcher::takeOverTouch.
    void setInterceptsSubtree(bool intercepts) { interceptsSubtree_ = intercepts; }
    bool isInterceptsSubtree() const { return interceptsSubtree_; }

    // Set by the dispatcher.
    bool isRegistered() const { return registered_; }
    Node* getTarget() const { return target_; }
    bool isFixedPriority() const { return fixedPriority_; }
    int getPriority() const { return priority_; }

private:
    friend class EventDispatcher;
    TouchListener() = default;

    bool swallowTouches_ = false;
    bool enabled_ = true;
    bool interceptsSubtree_ = false;

    bool registered_ = false;
    Node* target_ = nullptr;
    bool fixedPriority_ = false;
    int priority_ = 0;
    unsigned long long orderAdded_ = 0;
};

}  // namespace engine
