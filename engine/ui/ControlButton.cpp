// The push button: one background child per state, shown one at a time, and a title label.
#include "engine/ui/ControlButton.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"
#include "engine/ui/HitTest.h"

namespace engine {

namespace {

// Turns setter calls and touches into one visible background and a title colour. Changes to size
// or children run through layoutChildren, changes of state or colour through refreshLook, which
// asks getState what to show. The touch listener is made in the constructor, registered in onEnter
// and removed in onExit. A touch that begins on the enabled button highlights it, moves keep the
// highlight in step with the finger, and an end inside runs the callback.
constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 1;
constexpr Color3B kHighlightTint{200, 200, 200};

// The enum's order is the index into backgrounds_ and titleColors_: Normal 0, Highlighted 1,
// Disabled 2. Reordering State would also move the default grey title off the disabled state.
size_t slot(ControlButton::State state) {
    return static_cast<size_t>(state);
}

}  // namespace

RefPtr<ControlButton> ControlButton::create() {
    return makeRef<ControlButton>();
}

RefPtr<ControlButton> ControlButton::create(RefPtr<Sprite> background) {
    RefPtr<ControlButton> button = create();
    button->setBackgroundSpriteForState(std::move(background), State::Normal);
    return button;
}

RefPtr<ControlButton> ControlButton::create(const std::string& title, RefPtr<Sprite> background) {
    RefPtr<ControlButton> button = create(std::move(background));
    button->setTitle(title);
    return button;
}

ControlButton::ControlButton() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_ = TouchListener::create(this, &ControlButton::onTouchBegan, &ControlButton::onTouchMoved,
                                      &ControlButton::onTouchEnded, &ControlButton::onTouchCancelled);
    listener_->setSwallowTouches(true);
}

void ControlButton::onEnter() {
    Node::onEnter();
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    // The check keeps the listener from being added a second time when it is still registered.
    if (!listener_->isRegistered()) dispatcher.addListener(listener_, this);
}

void ControlButton::onExit() {
    Director::getInstance()->getEventDispatcher().removeListener(listener_.get());
    // Without this, a button taken off the scene in mid-press could come back still highlighted.
    setHighlighted(false);
    Node::onExit();
}

// ---- looks ------------------------------------------------------------------------------------

void ControlButton::setBackgroundSpriteForState(RefPtr<Sprite> sprite, State state) {
    // A reference into the array, so the old sprite is detached while held still points at it and
    // the assignment then fills the slot. A null sprite just empties the state.
    RefPtr<Sprite>& held = backgrounds_[slot(state)];
    if (held) removeChild(held.get());
    held = std::move(sprite);
    if (held) {
        held->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(held, kBackgroundZ);
    }
    // Layout comes first because the normal background may set the button's size; refreshLook then
    // hides the new sprite if its state is not the current one.
    layoutChildren();
    refreshLook();
}

bool ControlButton::setBackgroundForState(const std::string& picture, State state) {
    RefPtr<Sprite> sprite = Sprite::create();
    // The picture is tried on a loose sprite, so a failure returns before the state's old
    // background is touched.
    if (!sprite->setTexture(picture)) return false;
    setBackgroundSpriteForState(sprite, state);
    return true;
}

Sprite* ControlButton::getBackgroundSpriteForState(State state) const {
    return backgrounds_[slot(state)].get();
}

Sprite* ControlButton::getBackgroundSprite() const {
    Sprite* own = backgrounds_[slot(getState())].get();
    // Null when neither the state nor Normal has a background; refreshLook then hides whatever
    // other backgrounds there are.
    return own ? own : backgrounds_[slot(State::Normal)].get();
}

void ControlButton::setTitle(const std::string& title) {
    // The label is made on the first call, so getTitleLabel gives null until then.
    if (!title_) {
        title_ = Label::createWithBMFont(Label::kSystemFontFile, "", TextHAlignment::Center);
        title_->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(title_, kTitleZ);
    }
    title_->setString(title);
    layoutChildren();
    refreshLook();
}

void ControlButton::setTitleColor(const Color3B& color, State state) {
    titleColors_[slot(state)] = color;
    refreshLook();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferredSize_ = size;
    layoutChildren();
}

void ControlButton::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    refreshLook();
}

void ControlButton::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The size passed in lasts only without a preferred size and a normal background; otherwise
    // layoutChildren replaces it.
    layoutChildren();
}

void ControlButton::layoutChildren() {
    Size size = preferredSize_;
    // Both sides must be positive for the preferred size to count: 100 x 0 is treated as none.
    if (size.width <= 0 || size.height <= 0) {
        if (Sprite* normal = backgrounds_[slot(State::Normal)].get())
            size = normal->getContentSize();
        else
            size = getContentSize();
    }
    // Calls Node's version by name, since the override above calls layoutChildren and would
    // recurse without end.
    Node::setContentSize(size);
    Vec2 centre(size.width / 2, size.height / 2);
    bool stretch = preferredSize_.width > 0 && preferredSize_.height > 0;
    for (auto& background : backgrounds_) {
        if (!background) continue;
        background->setPosition(centre);
        Size own = background->getContentSize();
        // A picture 60 wide in a button 120 wide gets scale 2; the test on own avoids dividing by
        // zero.
        if (stretch && own.width > 0 && own.height > 0) {
            background->setScaleX(size.width / own.width);
            background->setScaleY(size.height / own.height);
        }
    }
    if (title_) title_->setPosition(centre);
}

void ControlButton::refreshLook() {
    State state = getState();
    Sprite* shown = getBackgroundSprite();
    for (auto& background : backgrounds_)
        if (background) background->setVisible(background.get() == shown);
    if (Sprite* normal = backgrounds_[slot(State::Normal)].get()) {
        // Starts from white each time so an earlier tint does not linger. The normal picture is
        // tinted only while it stands in for a state without its own.
        Color3B tint = Color3B::WHITE;
        if (shown == normal && state == State::Highlighted) tint = kHighlightTint;
        if (shown == normal && state == State::Disabled) tint = disabledColor_;
        normal->setColor(tint);
    }
    if (title_) title_->setColor(titleColors_[slot(state)]);
}

// ---- state ------------------------------------------------------------------------------------

ControlButton::State ControlButton::getState() const {
    // Disabled wins over highlighted.
    if (!enabled_) return State::Disabled;
    return highlighted_ ? State::Highlighted : State::Normal;
}

void ControlButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Dropped here so that enabling the button again does not bring back an old press.
    if (!enabled) highlighted_ = false;
    refreshLook();
}

void ControlButton::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    refreshLook();
}

// ---- touches ----------------------------------------------------------------------------------

bool ControlButton::onTouchBegan(Touch* touch) {
    if (!enabled_ || !hitTest(*this, touch->getLocation())) return false;
    setHighlighted(true);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    // The touch stays claimed when it slides off, so the highlight goes out and returns if the
    // finger comes back.
    setHighlighted(enabled_ && hitTest(*this, touch->getLocation()));
}

void ControlButton::onTouchEnded(Touch* touch) {
    RefPtr<ControlButton> keep(this);  // the callback may close the dialog that holds this button
    // Tested again at the end, so a button disabled in mid-press does not fire.
    bool inside = enabled_ && hitTest(*this, touch->getLocation());
    setHighlighted(false);
    if (!inside || !touchUpInside_) return;
    Callback callback = touchUpInside_;  // the callback may replace itself
    callback(this);
}

void ControlButton::onTouchCancelled(Touch*) {
    setHighlighted(false);
}

}  // namespace engine
