// Touch routing: the order of a beginning touch is computed from the running scene's tree each time,
// so z-order changes, hidden nodes and stacked dialogs need no bookkeeping of their own.
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"

namespace engine {

namespace {

// One walk of the running scene from the top-most drawn node down, sorting the scene-graph listeners
// into the plain list or the group of the nearest owning node.
struct SceneWalk {
    // Both references point at locals of orderForBegan(), so a walk must not outlive that call.
    const std::unordered_map<Node*, std::vector<TouchListener*>>& sceneListeners;
    const std::unordered_set<Node*>& owners;
    // Listeners inside an owned subtree, keyed by the nearest owner and kept in the order they
    // were met.
    std::unordered_map<Node*, std::vector<RefPtr<TouchListener>>> groups;
    // Listeners under no owner, top-most first.
    std::vector<RefPtr<TouchListener>> plain;
    // 0 is the top-most owner. An owner missing from the map was not reached by the walk, and
    // orderForBegan() relies on that to drop its listeners.
    std::unordered_map<Node*, int> ownerRank;
    int nextRank = 0;

    void emit(Node* owner, TouchListener* listener) {
        (owner ? groups[owner] : plain).push_back(RefPtr<TouchListener>(listener));
    }

    // Called twice for a node, once for each value of intercepting, so each of its listeners is
    // emitted in exactly one of the two passes.
    void emitNode(Node* node, Node* owner, bool intercepting) {
        auto found = sceneListeners.find(node);
        if (found == sceneListeners.end()) return;
        for (TouchListener* listener : found->second)
            if (listener->isInterceptsSubtree() == intercepting) emit(owner, listener);
    }

    void visit(Node* node, Node* owner) {
        // Returning here skips the whole subtree, so a hidden ancestor silences everything below
        // it.
        if (!node->isVisible() || !node->isRunning()) return;
        // Replaced before anything is emitted, so the node's own scene-graph listeners join its
        // own group, and a nested owner takes over from the outer one.
        if (owners.count(node)) owner = node;
        // Intercepting listeners go ahead of all the node's children, even those drawn on top of
        // it.
        emitNode(node, owner, true);
        // Drawing order is: children below zero, the node, the other children. Walk it backwards.
        const auto& children = node->getChildren();
        // Both loops share i, which counts on the children being sorted by z-order. With −1, 0 and
        // 2, the first loop visits 2 and 0, then the node has its turn, and the second loop visits
        // −1.
        size_t i = children.size();
        while (i > 0 && children[i - 1]->getLocalZOrder() >= 0) visit(children[--i].get(), owner);
        // Ranked after the children in front, so an owner among those gets a lower rank than this
        // node.
        if (owners.count(node)) ownerRank[node] = nextRank++;
        emitNode(node, owner, false);
        while (i > 0) visit(children[--i].get(), owner);
    }
};

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Others may still hold these listeners. Clearing the fields drops the node pointer and lets
    // them be registered again.
    for (auto& listener : listeners_) {
        listener->registered_ = false;
        listener->target_ = nullptr;
    }
}

void EventDispatcher::addListener(RefPtr<TouchListener> listener, Node* target) {
    if (!listener || !target) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    // The registration data lives in the listener itself, so it can hold only one registration at
    // a time.
    if (listener->registered_) {
        log("EventDispatcher: the listener is already registered");
        return;
    }
    listener->registered_ = true;
    listener->target_ = target;
    // The listener may have had a fixed priority in an earlier registration, so both fields are
    // reset.
    listener->fixedPriority_ = false;
    listener->priority_ = 0;
    // The counter only grows, so a listener that is removed and added again goes behind the
    // others.
    listener->orderAdded_ = nextOrder_++;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::addListenerWithFixedPriority(RefPtr<TouchListener> listener, int priority,
                                                   Node* target) {
    if (!listener) return;
    if (listener->registered_) {
        log("EventDispatcher: the listener is already registered");
        return;
    }
    listener->registered_ = true;
    // Null is allowed here: the listener then owns no subtree and does not depend on the scene.
    listener->target_ = target;
    listener->fixedPriority_ = true;
    listener->priority_ = priority;
    listener->orderAdded_ = nextOrder_++;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::setPriority(TouchListener* listener, int priority) {
    if (!listener || !hasListener(listener)) {
        log("EventDispatcher: cannot set the priority of a listener that is not registered");
        return;
    }
    // target_ stays as it is, so a former scene-graph listener becomes the owner of its node's
    // subtree from the next beginning touch on.
    listener->fixedPriority_ = true;
    listener->priority_ = priority;
}

void EventDispatcher::unregister(TouchListener* listener) {
    RefPtr<TouchListener> keep(listener);  // the vectors below may hold the last reference
    // dispatchTouchBegan() may be looping over its own copy of the listeners, and this flag is
    // what makes it pass over the removed one.
    listener->registered_ = false;
    listener->target_ = nullptr;
    // Dropping the claims also stops a deliver() in progress, which looks at the live claimants
    // before each call.
    for (auto& [id, active] : touches_)
        std::erase_if(active.claimants, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    std::erase_if(listeners_, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeListener(TouchListener* listener) {
    if (listener && hasListener(listener)) unregister(listener);
}

void EventDispatcher::removeListenersForTarget(Node* target) {
    if (!target) return;
    // Collected first, because unregister() erases from listeners_ and would upset a loop running
    // over it.
    std::vector<RefPtr<TouchListener>> doomed;
    for (auto& listener : listeners_)
        if (listener->target_ == target) doomed.push_back(listener);
    for (auto& listener : doomed) unregister(listener.get());
}

void EventDispatcher::removeAllListeners() {
    // A copy for the same reason: unregister() shrinks listeners_ while this loop runs.
    std::vector<RefPtr<TouchListener>> doomed = listeners_;
    for (auto& listener : doomed) unregister(listener.get());
}

bool EventDispatcher::hasListener(const TouchListener* listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
}

bool EventDispatcher::isTouchDown(int id) const {
    return touches_.count(id) != 0;
}

// Sorts the listeners into scene-graph and fixed ones, lets the walk order the former and rank the
// owners, then merges the two. The result holds its own references, so callbacks may add or remove
// listeners while it is being worked through.
std::vector<RefPtr<TouchListener>> EventDispatcher::orderForBegan() const {
    std::unordered_map<Node*, std::vector<TouchListener*>> sceneListeners;
    std::unordered_set<Node*> owners;
    std::vector<TouchListener*> fixed;
    for (const auto& listener : listeners_) {
        // A disabled fixed listener is left out of owners too, so the buttons in its subtree are
        // offered the touch as if it were not there.
        if (!listener->enabled_) continue;
        if (listener->fixedPriority_) {
            fixed.push_back(listener.get());
            // The owners must be complete before the walk starts, since it groups by them as it
            // goes.
            if (listener->target_) owners.insert(listener->target_);
        } else {
            sceneListeners[listener->target_].push_back(listener.get());
        }
    }

    SceneWalk walk{sceneListeners, owners, {}, {}, {}, 0};
    // Without a running scene nothing is reached, and only fixed listeners without a node are
    // left.
    if (Scene* scene = Director::getInstance()->getRunningScene()) walk.visit(scene, nullptr);

    // A tied listener whose node the walk did not reach is hidden or out of the running scene.
    std::erase_if(fixed, [&](TouchListener* l) { return l->target_ && !walk.ownerRank.count(l->target_); });
    // Compares priority, then tied before untied, then the owner's rank, then age. The erase above
    // left only tied listeners that have a rank, so the lookups in ownerRank never add an entry.
    std::stable_sort(fixed.begin(), fixed.end(), [&](TouchListener* a, TouchListener* b) {
        if (a->priority_ != b->priority_) return a->priority_ < b->priority_;
        bool aTied = a->target_ != nullptr, bTied = b->target_ != nullptr;
        if (aTied != bTied) return aTied;
        if (aTied && a->target_ != b->target_) return walk.ownerRank[a->target_] < walk.ownerRank[b->target_];
        return a->orderAdded_ < b->orderAdded_;
    });

    std::vector<RefPtr<TouchListener>> order;
    order.reserve(listeners_.size());
    // Puts the owner's group in front of the owner itself, so a dialog's buttons are asked before
    // its swallowing backdrop.
    auto appendFixed = [&](TouchListener* listener) {
        if (Node* owner = listener->target_) {
            auto group = walk.groups.find(owner);
            if (group != walk.groups.end()) {
                order.insert(order.end(), group->second.begin(), group->second.end());
                walk.groups.erase(group);  // only before the owner's first fixed listener
            }
        }
        order.push_back(RefPtr<TouchListener>(listener));
    };
    // The list is sorted, so one split point is enough: with −129, −1, 0 and 5 it falls before 0,
    // and the plain listeners go in there.
    auto firstNonNegative =
        std::find_if(fixed.begin(), fixed.end(), [](TouchListener* l) { return l->priority_ >= 0; });
    std::for_each(fixed.begin(), firstNonNegative, appendFixed);
    order.insert(order.end(), walk.plain.begin(), walk.plain.end());
    std::for_each(firstNonNegative, fixed.end(), appendFixed);
    return order;
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 designPoint) {
    if (!enabled_) return;
    if (touches_.count(id)) dispatchTouchCancelled(id);

    RefPtr<Touch> touch = Touch::create(id, designPoint);
    // Entered before the first callback, so that a callback can already end or cancel the touch.
    touches_[id].touch = touch;
    for (const auto& listener : orderForBegan()) {
        // Checked again for each listener, because an earlier callback may have removed or
        // disabled it since the order was made.
        if (!listener->registered_ || !listener->enabled_ || !listener->onTouchBegan) continue;
        bool claimed = listener->onTouchBegan(touch.get());
        // The callback may have ended this touch or removed the listener.
        auto active = touches_.find(id);
        // The id alone is not enough: a callback may have ended this touch and begun another with
        // the same id. That newer touch has had its own dispatch, so this one stops.
        if (active == touches_.end() || active->second.touch != touch) return;
        if (!claimed || !listener->registered_) continue;
        // Claims are recorded only after the callback returns, so a takeOverTouch() from inside a
        // listener's own onTouchBegan does nothing.
        active->second.claimants.push_back(listener);
        // Only a listener that claimed the touch gets here, so one that declined never blocks
        // those behind it.
        if (listener->swallowTouches_) break;
    }
    // Nobody wants it: forget it, so a stray end does nothing.
    auto active = touches_.find(id);
    if (active != touches_.end() && active->second.touch == touch && active->second.claimants.empty())
        touches_.erase(active);
}

void EventDispatcher::deliver(int id, Phase phase, const Vec2* designPoint) {
    if (!enabled_) return;
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    // Keeps the touch alive when a callback erases its entry from the map.
    RefPtr<Touch> touch = found->second.touch;
    if (designPoint) touch->moveTo(*designPoint);
    // Works on a copy, since callbacks may change the live list through unregister() or
    // takeOverTouch().
    std::vector<RefPtr<TouchListener>> claimants = found->second.claimants;

    // True while this same touch is still down and the listener still among its claimants. It is
    // asked before each call because any earlier callback may have changed either.
    auto stillClaims = [&](TouchListener* listener) {
        auto active = touches_.find(id);
        if (active == touches_.end() || active->second.touch != touch) return false;
        const auto& live = active->second.claimants;
        return std::any_of(live.begin(), live.end(),
                           [&](const RefPtr<TouchListener>& l) { return l == listener; });
    };
    for (const auto& listener : claimants) {
        if (!stillClaims(listener.get()) || !listener->enabled_) continue;
        // Only running is checked, not visibility: a node hidden in the middle of a touch still
        // hears the rest of it.
        if (listener->target_ && !listener->target_->isRunning()) continue;
        const auto& callback = phase == Phase::Moved   ? listener->onTouchMoved
                               : phase == Phase::Ended ? listener->onTouchEnded
                                                       : listener->onTouchCancelled;
        if (callback) callback(touch.get());
    }
    if (phase == Phase::Moved) return;
    auto active = touches_.find(id);
    // Erased after the callbacks, so isTouchDown() is still true inside them. Comparing the touch
    // spares a new one that a callback began under the same id.
    if (active != touches_.end() && active->second.touch == touch) touches_.erase(active);
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 designPoint) {
    deliver(id, Phase::Moved, &designPoint);
}

void EventDispatcher::dispatchTouchEnded(int id, Vec2 designPoint) {
    deliver(id, Phase::Ended, &designPoint);
}

void EventDispatcher::dispatchTouchCancelled(int id) {
    deliver(id, Phase::Cancelled, nullptr);
}

void EventDispatcher::cancelAllTouches() {
    // Ids are copied first, because each cancel erases its entry from touches_.
    std::vector<int> ids;
    for (const auto& [id, active] : touches_) ids.push_back(id);
    for (int id : ids) dispatchTouchCancelled(id);
}

void EventDispatcher::takeOverTouch(TouchListener* listener, Touch* touch) {
    if (!listener || !touch) return;
    auto found = touches_.find(touch->getId());
    // Refuses a touch that is over, even if its id is in use again by another finger.
    if (found == touches_.end() || found->second.touch.get() != touch) return;
    auto& live = found->second.claimants;
    if (std::none_of(live.begin(), live.end(), [&](const RefPtr<TouchListener>& l) { return l == listener; }))
        return;
    std::vector<RefPtr<TouchListener>> others;
    for (auto& l : live)
        if (l != listener) others.push_back(l);
    // The claim is settled before the others are told, so anything their callbacks set off already
    // finds listener as the only claimant.
    live = {RefPtr<TouchListener>(listener)};
    // One of the callbacks may end the touch and so drop the map's reference to it.
    RefPtr<Touch> keep(touch);
    // An earlier callback in this loop may have removed or disabled a later listener.
    for (const auto& other : others)
        if (other->registered_ && other->enabled_ && other->onTouchCancelled) other->onTouchCancelled(touch);
}

}  // namespace engine
