// Scrolling: the drag follows the finger, the release velocity comes from the last tenth of a
// second of the drag on the director's clock, and the coast and spring-back run in update(dt).
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"
#include "engine/ui/HitTest.h"

namespace engine {

namespace {

// Moves an inner container behind a fixed window. Children added to the view go into the
// container, so scrolling only means changing the container's position between lowerLimit and
// upperLimit. A touch is tracked from its start and becomes a drag past a threshold; moveBy then
// shifts the container while recent_ collects timed positions. The release turns those into
// velocity_, which update spends as a coast before it springs an over-pulled container back.
// Changing the view or container size puts the top in view again.
constexpr double kVelocityWindow = 0.1;  // seconds of drag that set the release velocity
constexpr float kFriction = 3;           // per second: the coast loses 95 % of its speed in a second
constexpr float kOutsideBrake = 20;      // per second, past an end
constexpr float kSpring = 12;            // per second: the spring-back's rate
constexpr float kStopSpeed = 5;          // points per second
constexpr float kOverPullResistance = 0.5f;
constexpr float kSettleDistance = 0.5f;  // points from an end where the spring-back snaps

float component(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void setComponent(Vec2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

}  // namespace

RefPtr<ScrollView> ScrollView::create() {
    return makeRef<ScrollView>();
}

RefPtr<ScrollView> ScrollView::create(const Size& viewSize) {
    RefPtr<ScrollView> view = create();
    view->setContentSize(viewSize);
    return view;
}

ScrollView::ScrollView() {
    container_ = Node::create();
    container_->setAnchorPoint(Vec2(0, 0));
    // Node's addChild by name: the view's own overload would try to put the container inside
    // itself.
    Node::addChild(container_, 0);

    // Two listeners share the window: this one follows the finger and asks for the touch only once
    // it is a drag, while blockListener_ swallows touches that land in the window and does nothing
    // else with them.
    scrollListener_ = TouchListener::create();
    scrollListener_->setInterceptsSubtree(true);
    scrollListener_->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    scrollListener_->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    scrollListener_->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    scrollListener_->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };

    blockListener_ = TouchListener::create();
    blockListener_->setSwallowTouches(true);
    blockListener_->onTouchBegan = [this](Touch* touch) { return hitTest(*this, touch->getLocation()); };
}

void ScrollView::onEnter() {
    Node::onEnter();
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    if (!scrollListener_->isRegistered()) dispatcher.addListener(scrollListener_, this);
    if (!blockListener_->isRegistered()) dispatcher.addListener(blockListener_, this);
    // Coasting and spring-back happen in update, so they need the per-frame call.
    scheduleUpdate();
}

void ScrollView::onExit() {
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher.removeListener(scrollListener_.get());
    dispatcher.removeListener(blockListener_.get());
    // A tracking_ left true would make onTouchBegan refuse every touch after the view is entered
    // again.
    tracking_ = dragging_ = false;
    recent_.clear();
    Node::onExit();
}

// ---- geometry ---------------------------------------------------------------------------------

void ScrollView::setContentSize(const Size& viewSize) {
    Node::setContentSize(viewSize);
    // The limits depend on the window's size, so the position is set again after it changes.
    jumpToTop();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The size goes first because both limits are worked out from it. With a window 300 high and a
    // container 1000 high, y becomes -700.
    container_->setContentSize(size);
    velocity_ = Vec2();
    container_->setPosition(Vec2(upperLimit().x, lowerLimit().y));  // top-left edge in view
}

Size ScrollView::getInnerContainerSize() const {
    return container_->getContentSize();
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return container_->getPosition();
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
    // Callers cannot place the container past an end; only drags and coasts, which set the
    // position directly, can do that.
    container_->setPosition(clampToLimits(position));
}

void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, lowerLimit().y));
}

void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, upperLimit().y));
}

// The container's y runs from (view − inner) height, its top edge at the window's top, up to 0, its
// bottom edge at the window's bottom; x from (view − inner) width up to 0. A container smaller than
// the window has one position: top-left.
Vec2 ScrollView::lowerLimit() const {
    Size view = getContentSize(), inner = getInnerContainerSize();
    // With a window 200 high and a container 500 high, y runs from -300 to 0. At a container
    // height of 150 both limits are 50, which keeps its top at the window's top.
    return Vec2(std::min(0.f, view.width - inner.width), view.height - inner.height);
}

Vec2 ScrollView::upperLimit() const {
    Size view = getContentSize(), inner = getInnerContainerSize();
    return Vec2(0, std::max(0.f, view.height - inner.height));
}

Vec2 ScrollView::clampToLimits(Vec2 position) const {
    // std::clamp needs lo <= hi, which both limit methods guarantee for any pair of sizes.
    Vec2 lo = lowerLimit(), hi = upperLimit();
    return Vec2(std::clamp(position.x, lo.x, hi.x), std::clamp(position.y, lo.y, hi.y));
}

bool ScrollView::isAutoScrolling() const {
    if (dragging_) return false;
    // The exact comparison works because update sets the position to the limit itself when the
    // spring-back ends.
    return velocity_ != Vec2() || clampToLimits(getInnerContainerPosition()) != getInnerContainerPosition();
}

// ---- children ---------------------------------------------------------------------------------

void ScrollView::addChild(RefPtr<Node> child) {
    container_->addChild(std::move(child));
}

void ScrollView::addChild(RefPtr<Node> child, int localZOrder) {
    container_->addChild(std::move(child), localZOrder);
}

void ScrollView::addChild(RefPtr<Node> child, int localZOrder, int tag) {
    container_->addChild(std::move(child), localZOrder, tag);
}

void ScrollView::addChild(RefPtr<Node> child, int localZOrder, const std::string& name) {
    container_->addChild(std::move(child), localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Ignores null and nodes that are not in the container, so the container itself cannot be
    // removed this way.
    if (child && child->getParent() == container_.get()) container_->removeChild(child, cleanup);
}

void ScrollView::removeChildByTag(int tag, bool cleanup) {
    container_->removeChildByTag(tag, cleanup);
}

void ScrollView::removeChildByName(const std::string& name, bool cleanup) {
    container_->removeChildByName(name, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) {
    container_->removeAllChildren(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const {
    return container_->getChildByTag(tag);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return container_->getChildByName(name);
}

const std::vector<RefPtr<Node>>& ScrollView::getChildren() const {
    return container_->getChildren();
}

size_t ScrollView::getChildrenCount() const {
    return container_->getChildrenCount();
}

// ---- dragging ---------------------------------------------------------------------------------

void ScrollView::moveBy(Vec2 delta) {
    if (!scrollsX()) delta.x = 0;
    if (!scrollsY()) delta.y = 0;
    Vec2 position = getInnerContainerPosition();
    Vec2 lo = lowerLimit(), hi = upperLimit();
    for (int axis = 0; axis < 2; ++axis) {
        float p = component(position, axis), d = component(delta, axis);
        float low = component(lo, axis), high = component(hi, axis);
        // Past an end the container follows the finger at half speed, or not at all without bounce.
        bool outward = (p <= low && d < 0) || (p >= high && d > 0);
        // Judged from the position before the move: at the end, a pull of 10 moves 5, but a step
        // that crosses the end from inside counts in full.
        if (outward) d *= bounce_ ? kOverPullResistance : 0;
        p += d;
        // Catches the step that starts inside and would cross an end.
        if (!bounce_) p = std::clamp(p, low, high);
        setComponent(position, axis, p);
    }
    // Set directly, since setInnerContainerPosition would clamp the over-pull away.
    container_->setPosition(position);
}

void ScrollView::rememberPosition() {
    double now = Director::getInstance()->getTotalTime();
    // Samples older than the window are then dropped from the front, though the newest always
    // stays.
    recent_.push_back({now, getInnerContainerPosition()});
    while (recent_.size() > 1 && now - recent_.front().time > kVelocityWindow) recent_.pop_front();
}

Vec2 ScrollView::releaseVelocity() const {
    if (recent_.size() < 2) return Vec2();
    double elapsed = recent_.back().time - recent_.front().time;
    // Moves that all came within one frame carry no speed.
    if (elapsed <= 1e-6) return Vec2();
    // Average over the kept samples: 30 points in 0.06 s gives 500 points per second.
    Vec2 travelled = recent_.back().position - recent_.front().position;
    return travelled / static_cast<float>(elapsed);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (tracking_ || !hitTest(*this, touch->getLocation())) return false;  // one finger at a time
    // tracking_ means a finger is down on the view, dragging_ that it has also moved past the
    // threshold.
    tracking_ = true;
    dragging_ = false;
    velocity_ = Vec2();  // a touch stops a coast
    recent_.clear();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!dragging_) {
        Vec2 moved = touch->getLocation() - touch->getStartLocation();
        // Only movement along the scroll direction counts, so a sideways swipe does not start a
        // drag in a vertical view.
        float distance = direction_ == Direction::Vertical     ? std::abs(moved.y)
                         : direction_ == Direction::Horizontal ? std::abs(moved.x)
                                                               : moved.length();
        if (distance <= kDragThreshold) return;
        dragging_ = true;
        // Samples the position before the catch-up move, giving the velocity its starting point.
        rememberPosition();
        // Reached once per drag, because dragging_ is already set; a tap within the threshold
        // never asks for the touch.
        Director::getInstance()->getEventDispatcher().takeOverTouch(scrollListener_.get(), touch);
        // Catch up with the finger from where it started, so the content stays under it.
        moveBy(moved);
    } else {
        moveBy(touch->getDelta());
    }
    rememberPosition();
}

void ScrollView::onTouchEnded(Touch*) {
    if (dragging_) {
        // A last sample at release time pushes out old ones. If the finger rested for half a
        // second before lifting, only this sample is left and the velocity is zero.
        rememberPosition();
        if (inertia_) velocity_ = releaseVelocity();
        if (!scrollsX()) velocity_.x = 0;
        if (!scrollsY()) velocity_.y = 0;
    }
    tracking_ = dragging_ = false;
    recent_.clear();
}

void ScrollView::onTouchCancelled(Touch*) {
    // velocity_ is still zero from onTouchBegan, so a cancelled drag does not coast; update only
    // springs it back if it is past an end.
    tracking_ = dragging_ = false;
    recent_.clear();
}

// ---- coasting and springing back --------------------------------------------------------------

void ScrollView::update(float dt) {
    // While dragging, the finger alone sets the position. A finger that is down but not yet
    // dragging does not stop a spring-back.
    if (dragging_ || dt <= 0) return;
    Vec2 position = getInnerContainerPosition();
    Vec2 lo = lowerLimit(), hi = upperLimit();
    for (int axis = 0; axis < 2; ++axis) {
        float p = component(position, axis), v = component(velocity_, axis);
        float low = component(lo, axis), high = component(hi, axis);
        bool outside = p < low || p > high;
        if (v != 0) {
            p += v * dt;
            // The exponential makes the loss of speed independent of the frame rate. At 1/60 s a
            // step keeps about 95 % of the speed inside the limits and about 72 % outside.
            v *= std::exp(-(outside ? kOutsideBrake : kFriction) * dt);
            // The decay alone would never reach zero, and the spring-back below waits for exactly
            // zero.
            if (std::abs(v) < kStopSpeed) v = 0;
            if (!bounce_ && (p < low || p > high)) {
                p = std::clamp(p, low, high);
                v = 0;
            }
        } else if (outside) {
            float target = std::clamp(p, low, high);
            // Covers a fixed share of the remaining distance: at 1/60 s about 18 %, so 40 points
            // past an end shrink to about 33 in one step.
            p += (target - p) * (1 - std::exp(-kSpring * dt));
            // Each step leaves a remainder, so the snap is what finishes the movement.
            if (std::abs(target - p) < kSettleDistance) p = target;
        }
        setComponent(position, axis, p);
        setComponent(velocity_, axis, v);
    }
    container_->setPosition(position);
}

// ---- drawing ----------------------------------------------------------------------------------

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    if (!clipping_) return Node::visit(renderer, parentTransform);
    AffineTransform world = parentTransform * getNodeToParentTransform();
    const Size& size = getContentSize();
    // All four corners are needed because a rotated view can have its extremes at any of them. The
    // clip is their upright bounding box, so for a rotated view it is larger than the window.
    Vec2 corners[4] = {world.apply(Vec2(0, 0)), world.apply(Vec2(size.width, 0)),
                       world.apply(Vec2(0, size.height)), world.apply(Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    renderer.pushClip(Rect(minX, minY, maxX - minX, maxY - minY));
    // Takes parentTransform, as in the unclipped case above; world serves only to find the clip.
    Node::visit(renderer, parentTransform);
    // Must match the pushClip, or the clip would stay on for whatever is drawn next.
    renderer.popClip();
}

}  // namespace engine
