// The scene graph's node: a tree of reference-counted nodes with transform, colour, lifecycle,
// actions and schedules. Everything on screen is a Node.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Renderer;

// Nodes always live in a RefPtr (create() or makeRef): the frame's actions and schedules hold the
// node they run on for the length of each call.
class Node : public Ref {
public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;

    // ---- tree -------------------------------------------------------------------------------
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int localZOrder);
    void addChild(RefPtr<Node> child, int localZOrder, int tag);
    void addChild(RefPtr<Node> child, int localZOrder, const std::string& name);

    // cleanup stops the child's actions and schedules (and its subtree's).
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);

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
    // Children in drawing order: local z-order, then order of insertion. Copy the list before
    // changing the tree while walking it.
    const std::vector<RefPtr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // ---- geometry ---------------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Anchor in unit coordinates of the content size; (0.5, 0.5) by default for sprites.
    void setAnchorPoint(Vec2 anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // Scenes and layers place their origin at their position whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    // ---- following the window ----------------------------------------------------------------
    // How the node keeps its place when its parent's size changes (a window resized): its position
    // moves by (x, y) times the parent's change (0: its distance to the left or bottom edge stays,
    // 1: to the right or top edge, 0.5: it stays centred); fillsParent grows its size by the change
    // (layers and scenes do); cover > 0 scales it to cover the whole parent times cover (a background
    // picture; a little more than 1 leaves room to pan it).
    // A node without a size of its own (a group) passes the change on to its children whole.
    struct ParentFollow {
        float x = 0, y = 0;
        bool fillsParent = false;
        float cover = 0;
    };
    void setParentFollow(const ParentFollow& follow) { follow_ = follow; }
    const ParentFollow& getParentFollow() const { return follow_; }
    // The parent's size has changed by delta and is now parentSize: the node follows its rule, then
    // its children follow its own change.
    virtual void parentResized(Vec2 delta, const Size& parentSize);
    // The scale at which the node covers an area of that size (cover).
    float coverScale(const Size& area) const;

    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // ---- colour: opacity 0–255 and a tint, multiplied down the tree when cascading --------------
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Called by the parent when its displayed colour or opacity changes.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Hook for nodes that bake the displayed colour into their vertices.
    virtual void updateColor() {}

    // ---- transforms ---------------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // ---- lifecycle ------------------------------------------------------------------------------
    // onEnter when the node joins a running scene; onEnterTransitionDidFinish once it is showing;
    // onExitTransitionDidStart before it leaves; onExit when it has left. Overrides call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this subtree's actions and schedules for good.
    virtual void cleanup();

    // ---- actions --------------------------------------------------------------------------------
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- schedules ------------------------------------------------------------------------------
    // update(dt) every frame; schedules by key with an interval (0 = every frame), a repeat count
    // (kRepeatForever or n extra runs after the first) and a delay. Paused while the node is not running.
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    using ScheduleCallback = std::function<void(float dt)>;
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(ScheduleCallback callback, float interval, const std::string& key);
    void schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(ScheduleCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Holds or lets go of this node's actions and schedules (onEnter and onExit call these).
    void pause();
    void resume();

    // ---- drawing ------------------------------------------------------------------------------
    // visit draws this subtree: children with z < 0, then the node itself, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Submits this node's own quads; the transform maps content coordinates to the design screen.
    virtual void draw(Renderer& renderer, const AffineTransform& transform) {}

    // Nodes alive in the process (leak checks in long runs).
    static size_t getLiveNodeCount();

protected:
    void sortChildrenIfNeeded() const;
    void updateCascadeOpacity();
    void updateCascadeColor();
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<RefPtr<Node>> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    int tag_ = -1;
    std::string name_;
    unsigned orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    ParentFollow follow_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    bool running_ = false;
    bool transitionFinished_ = false;

    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
};

// One whole frame of a tree: begins the renderer's frame, visits root with the identity transform,
// ends the frame. viewport is the output rectangle (pixels) that shows designSize.
void drawFrame(Renderer& renderer, Node& root, const Color4B& clear, const Rect& viewport,
               const Size& designSize);

}  // namespace engine
