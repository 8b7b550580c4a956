// A scrolling window onto a larger inner container: the finger drags it, it coasts on after a
// flick and springs back when pulled past an end, and what lies outside the window is clipped.
// A tap reaches the buttons inside; once a touch moves far enough to be a drag, the scroll view
// takes it over and the buttons hear it cancelled.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Touch;
class TouchListener;

class ScrollView : public Node {
public:
    enum class Direction { Vertical, Horizontal, Both };
    // How far (points) a touch must move before it is a drag rather than a tap.
    static constexpr float kDragThreshold = 10;

    static RefPtr<ScrollView> create();
    static RefPtr<ScrollView> create(const Size& viewSize);
    ScrollView();

    // ---- geometry -------------------------------------------------------------------------------
    // The window is the node's content size.
    void setContentSize(const Size& viewSize) override;
    void setViewSize(const Size& viewSize) { setContentSize(viewSize); }
    Size getViewSize() const { return getContentSize(); }
    // The scrolled area. Setting it shows its top (and left) edge. An inner container smaller than the
    // window stays put with its top at the window's top.
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return container_.get(); }
    // The inner container's position in the window (y ≤ 0 once scrolled down from the top edge).
    void setInnerContainerPosition(Vec2 position);
    Vec2 getInnerContainerPosition() const;
    void jumpToTop();
    void jumpToBottom();

    // ---- behaviour ------------------------------------------------------------------------------
    void setDirection(Direction direction) { direction_ = direction; }
    // Bouncing lets a drag pull past an end (with resistance) and springs back on release.
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingToBounds() const { return clipping_; }
    // A finger is dragging the container.
    bool isDragging() const { return dragging_; }
    // Coasting or springing back.
    bool isAutoScrolling() const;

    // ---- children: they live in the inner container ---------------------------------------------
    // Reach a scroll view as ScrollView (getChildByName<ScrollView>) to use these: the Node versions
    // see only the inner container.
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int localZOrder);
    void addChild(RefPtr<Node> child, int localZOrder, int tag);
    void addChild(RefPtr<Node> child, int localZOrder, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

private:
    struct Sample {
        double time;
        Vec2 position;
    };

    bool scrollsX() const { return direction_ != Direction::Vertical; }
    bool scrollsY() const { return direction_ != Direction::Horizontal; }
    // The range of the container's position on each axis.
    Vec2 lowerLimit() const;
    Vec2 upperLimit() const;
    Vec2 clampToLimits(Vec2 position) const;
    void moveBy(Vec2 delta);
    void rememberPosition();
    Vec2 releaseVelocity() const;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    RefPtr<Node> container_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;
    bool inertia_ = true;
    bool clipping_ = true;

    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 velocity_;
    std::deque<Sample> recent_;  // container positions of the last moments of a drag

    RefPtr<TouchListener> scrollListener_;  // sees touches before the children
    RefPtr<TouchListener> blockListener_;   // keeps touches inside the window from what lies below
};

}  // namespace engine
