// The scene graph's node: tree bookkeeping, transforms, colour cascade and the lifecycle, with
// actions and schedules delegated to the director's managers.
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/gfx/Renderer.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// Raised by the constructor and lowered by the destructor, so it covers each node whether or not
// it is in a tree.
size_t liveNodes = 0;
// Source of orderOfArrival_. It is shared by all parents and grows with each successful add, so a
// node that is removed and added again goes behind its siblings of equal z-order.
unsigned nextArrival = 0;

// Scales one 0–255 channel by another. The product is computed as int, so it cannot overflow, and
// the division truncates: 128 * 128 / 255 gives 64. A factor of 255 leaves the other value
// unchanged.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(a * b / 255);
}
}  // namespace

RefPtr<Node> Node::create() {
    return makeRef<Node>();
}

Node::Node() {
    ++liveNodes;
}

// The managers know the node by its address and scheduled callbacks capture a raw this, so their
// entries must go before the memory does. A child with another owner outlives this node, so its
// parent_ is cleared rather than left dangling.
Node::~Node() {
    Director* director = Director::getInstance();
    director->getActionManager().removeAllActionsFromTarget(this);
    director->getScheduler().unscheduleAllForTarget(this);
    director->getEventDispatcher().removeListenersForTarget(this);
    for (auto& child : children_) child->parent_ = nullptr;
    --liveNodes;
}

size_t Node::getLiveNodeCount() {
    return liveNodes;
}

// ---- tree -----------------------------------------------------------------------------------

void Node::addChild(RefPtr<Node> child) {
    if (child) addChild(child, child->localZOrder_);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, int tag) {
    // Set before the child is attached, so an onEnter handler run by the add already sees the tag.
    if (child) child->tag_ = tag;
    addChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder) {
    if (!child) return;
    // A node has at most one parent: it must be removed from the old one before it is added here.
    // A refused child leaves both trees as they were.
    if (child->parent_ || child.get() == this) {
        log("Node::addChild: the node already has a parent (tag %d, name \"%s\")", child->tag_,
            child->name_.c_str());
        return;
    }
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++nextArrival;
    child->parent_ = this;
    children_.push_back(child);
    // Sorting waits until something needs the order, so adding many children in a row costs one
    // sort.
    childrenDirty_ = true;

    // The inherited opacity and tint are pushed down before onEnter, so enter handlers see the
    // final displayed values.
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    // Brings a late child up to the state this node has already reached. Its onEnter may remove it
    // again, hence the parent check before the second call.
    if (running_) {
        child->onEnter();
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

// Takes the child out of the running state and unlinks it, but leaves its entry in children_ for
// the caller to erase. The exit handlers and cleanup run while parent_ is still set, so they can
// reach the parent.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // A handler may already have removed the child or moved it to another parent; in that case its
    // new state is left alone.
    if (child->parent_ == this) {
        child->parent_ = nullptr;
        // Takes this node's factor out again: a child of opacity 200 under a parent at 128 showed
        // 100, and goes back to 200.
        if (cascadeOpacity_) child->updateDisplayedOpacity(255);
        if (cascadeColor_) child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // The erase below may drop the last reference held by the tree, and the child is still read
    // after its handlers have run.
    RefPtr<Node> keep(child);
    detachChild(child, cleanup);
    // Looked up only after detachChild, because handlers can change children_ and invalidate an
    // earlier iterator.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == nullptr) children_.erase(it);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The copy keeps the walk valid and the children alive while exit handlers change children_.
    auto old = children_;
    for (auto& child : old) {
        if (child->parent_ == this) detachChild(child.get(), cleanup);
    }
    // A child that an exit handler added back (or anew) stays.
    std::erase_if(children_, [this](const RefPtr<Node>& child) { return child->parent_ != this; });
}

void Node::removeFromParent(bool cleanup) {
    // If the parent held the last reference, the node is destroyed before this returns, so a
    // caller that goes on using it needs a RefPtr of its own.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes the result definite when tags repeat: the match drawn first wins. Only
    // direct children are searched, and the pointer returned does not own the node.
    sortChildrenIfNeeded();
    for (auto& child : children_) {
        if (child->tag_ == tag) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    sortChildrenIfNeeded();
    for (auto& child : children_) {
        if (child->name_ == name) return child.get();
    }
    return nullptr;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // orderOfArrival_ is kept, so among siblings of the new z-order the node takes its place by
    // when it was added, not by when its z changed.
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // std::sort is not stable, so the arrival number has to break ties. Children with (z, arrival)
    // of (0, 1), (-1, 2) and (0, 3) end up as arrivals 2, 1, 3.
    std::sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// ---- geometry -------------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    // The matrix is rebuilt on the next getNodeToParentTransform; each setter that feeds it must
    // set this flag or the node keeps its old placement.
    transformDirty_ = true;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    // An anchor of (0.5, 0.5) on a 200 x 100 node gives (100, 50).
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor in points depends on the size. Children are not told of the change here; only
    // parentResized passes one down.
    transformDirty_ = true;
}

// When the parent grows from 960 to 1136 wide, delta.x is 176: a node with follow_.x of 0.5 moves
// right by 88, and one that fills its parent becomes 176 wider. A node with a fixed size of its
// own ends the walk, since nothing changed for its children.
void Node::parentResized(Vec2 delta, const Size& parentSize) {
    if (delta.x == 0 && delta.y == 0) return;
    setPosition(position_.x + follow_.x * delta.x, position_.y + follow_.y * delta.y);
    if (follow_.cover > 0) setScale(coverScale(parentSize) * follow_.cover);
    Vec2 own;
    // Decided before the size is changed below, because a filling node that started at zero size
    // has one afterwards.
    const bool group = contentSize_.width == 0 && contentSize_.height == 0;
    if (follow_.fillsParent) {
        own = delta;
        setContentSize({contentSize_.width + delta.x, contentSize_.height + delta.y});
    } else if (group) {
        own = delta;
    }
    if (own.x == 0 && own.y == 0) return;
    // Children of a group are treated as if they stood directly in the group's parent, so they get
    // that parent's size; otherwise they get this node's new size.
    const Size passed = group && !follow_.fillsParent ? parentSize : contentSize_;
    // A copy: a child may rebuild its own children while it follows.
    const std::vector<RefPtr<Node>> children = children_;
    for (const auto& child : children) child->parentResized(own, passed);
}

float Node::coverScale(const Size& area) const {
    // Without a positive width and height there is no ratio to take, so the current scale is
    // returned.
    if (!(contentSize_.width > 0 && contentSize_.height > 0)) return scaleX_;
    // The larger ratio covers both sides: 500 x 400 content over a 1000 x 600 area has ratios 2
    // and 1.5, and scale 2 gives 1000 x 800. The smaller one would leave a gap.
    return std::max(area.width / contentSize_.width, area.height / contentSize_.height);
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// ---- colour ---------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    // The displayed value set here is provisional; the next call replaces it with the product of
    // this opacity and the parent's.
    realOpacity_ = displayedOpacity_ = opacity;
    updateCascadeOpacity();
}

void Node::setColor(const Color3B& color) {
    realColor_ = displayedColor_ = color;
    updateCascadeColor();
}

void Node::updateCascadeOpacity() {
    // A parent that does not cascade counts as 255, the neutral factor.
    uint8_t parentOpacity = parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateCascadeColor() {
    Color3B parentColor = parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Computed from realOpacity_ each time, so repeated updates do not fade the node further. With
    // a parent at 128, a child of 128 shows 64, and a cascading child hands 64 on to its own
    // children.
    displayedOpacity_ = multiply(realOpacity_, parentOpacity);
    updateColor();
    if (cascadeOpacity_) {
        for (auto& child : children_) child->updateDisplayedOpacity(displayedOpacity_);
    }
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled on its own: (255, 128, 0) under a parent of (128, 128, 128) shows
    // (128, 64, 0).
    displayedColor_ = {multiply(realColor_.r, parentColor.r), multiply(realColor_.g, parentColor.g),
                       multiply(realColor_.b, parentColor.b)};
    updateColor();
    if (cascadeColor_) {
        for (auto& child : children_) child->updateDisplayedColor(displayedColor_);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled) return;
    cascadeOpacity_ = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        // Children drop the inherited factor and show their own opacity; this node's displayed
        // value does not change.
        for (auto& child : children_) child->updateDisplayedOpacity(255);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled) return;
    cascadeColor_ = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        for (auto& child : children_) child->updateDisplayedColor(Color3B::WHITE);
    }
}

// ---- transforms -----------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    Vec2 anchor = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Adding the anchor here cancels its subtraction below, so the unscaled, unrotated node has
    // its origin at its position. Scale and rotation still pivot on the anchor: a 200-wide node at
    // x 0, anchored at 0.5 and scaled by 2, gets tx = 100 - 200 = -100.
    if (ignoreAnchor_) {
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise degrees: a positive angle turns +y towards +x.
    float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cosine = rotation_ == 0 ? 1.0f : std::cos(radians);
    float sine = rotation_ == 0 ? 0.0f : std::sin(radians);
    AffineTransform t;
    t.a = cosine * scaleX_;
    t.b = -sine * scaleX_;
    t.c = sine * scaleY_;
    t.d = cosine * scaleY_;
    // The anchor lands on the position.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The parent's matrix goes on the left, so the node's own transform is applied first and the
    // root's last. The result is not cached; each call walks up to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    // Rotation can make any corner the extreme one, so all four are transformed. A 100 x 50 node
    // turned by 90 degrees has a box about 50 wide and 100 high. Children that stick out are not
    // counted.
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}), t.apply({0, contentSize_.height}),
                       t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- lifecycle ------------------------------------------------------------------------------
// Each step walks a copy of the children: a handler may add or remove nodes anywhere in the tree.
// A node removed before its turn is skipped; one added meanwhile was already brought up to date
// by addChild.

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are walked, so a child added by a handler is entered at once by
    // addChild; the running_ check below keeps a child from being entered twice.
    running_ = true;
    resume();
    auto children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that children added by the handlers below get both enter calls from addChild;
    // they are not in the copied list.
    transitionFinished_ = true;
    auto children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    auto children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Cleared before the children are walked, so a node added here by an exit handler is not
    // entered.
    running_ = false;
    transitionFinished_ = false;
    pause();
    auto children = children_;
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

// Also drops the event listeners. The subtree stays linked and can be added again, but without its
// old actions and schedules; removing with cleanup false keeps them paused until the next onEnter
// resumes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher().removeListenersForTarget(this);
    auto children = children_;
    for (auto& child : children) child->cleanup();
}

// Affects this node alone. Whole subtrees pause and resume because onExit and onEnter reach each
// child in turn.
void Node::pause() {
    Director* director = Director::getInstance();
    director->getActionManager().pauseTarget(this);
    director->getScheduler().pauseTarget(this);
}

void Node::resume() {
    Director* director = Director::getInstance();
    director->getActionManager().resumeTarget(this);
    director->getScheduler().resumeTarget(this);
}

// ---- actions --------------------------------------------------------------------------------

Action* Node::runAction(RefPtr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    // On a node that is not running the action is added paused, and resume in onEnter starts it.
    // The raw pointer is taken beforehand because the move empties action.
    Director::getInstance()->getActionManager().addAction(std::move(action), this, !running_);
    return raw;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone. The target is read through the pointer,
    // so it must be null or still alive.
    if (action && action->getTarget() == this)
        Director::getInstance()->getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

// ---- schedules ------------------------------------------------------------------------------

// Each call holds the node, so a callback that drops the node's last owner finishes first.
void Node::scheduleUpdate() {
    Director::getInstance()->getScheduler().scheduleUpdate(
        [this](float dt) {
            RefPtr<Node> keep(this);
            update(dt);
        },
        this, !running_);
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler().unscheduleUpdate(this);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (!callback) return;
    Director::getInstance()->getScheduler().schedule(
        [this, callback = std::move(callback)](float dt) {
            RefPtr<Node> keep(this);
            callback(dt);
        },
        this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // No extra runs after the first, so the callback fires once when the delay is over.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance()->getScheduler().unscheduleAllForTarget(this);
}

// ---- drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    AffineTransform world = parentTransform * getNodeToParentTransform();
    sortChildrenIfNeeded();
    size_t i = 0;
    // The list is sorted, so the negative z-orders come first and i carries over to the second
    // loop. With z-orders -1, 0 and 2, the first child is drawn, then this node, then the other
    // two on top.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        // Keeps the child alive if its visit removes it from the tree. Indexing, with the size
        // read again at each step, stays valid when the list changes.
        RefPtr<Node> child = children_[i];
        child->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < children_.size(); ++i) {
        RefPtr<Node> child = children_[i];
        child->visit(renderer, world);
    }
}

void drawFrame(Renderer& renderer, Node& root, const Color4B& clear, const Rect& viewport,
               const Size& designSize) {
    renderer.beginFrame(clear, viewport, designSize);
    // With the identity as its parent transform, root's position is measured directly in design
    // coordinates.
    root.visit(renderer, AffineTransform::identity());
    renderer.endFrame();
}

}  // namespace engine
