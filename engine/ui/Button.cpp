// The picture button: a child sprite per loaded picture, one shown at a time.
#include "engine/ui/Button.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"
#include "engine/ui/HitTest.h"

namespace engine {

namespace {

// Holds up to three child sprites and drives them from two flags, enabled and highlighted. The
// touch handlers set the highlight, refreshLook() turns both flags into a visible sprite and a
// tint, and fire() then reports the phase, so a callback already sees the button in its new look.
// The touch listener is made once in the constructor, registered by onEnter() and removed by
// onExit().
constexpr int kPictureZ = -1;
constexpr Color3B kPressedTint{200, 200, 200};

}  // namespace

RefPtr<Button> Button::create() {
    return makeRef<Button>();
}

RefPtr<Button> Button::create(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, TextureResType type) {
    RefPtr<Button> button = create();
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

Button::Button() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_ = TouchListener::create(this, &Button::onTouchBegan, &Button::onTouchMoved,
                                      &Button::onTouchEnded, &Button::onTouchCancelled);
    listener_->setSwallowTouches(true);
}

void Button::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher().addListener(listener_, this);
}

void Button::onExit() {
    Director::getInstance()->getEventDispatcher().removeListener(listener_.get());
    // A button that leaves the scene in the middle of a touch drops its highlight here, so it does
    // not come back looking pressed.
    highlighted_ = false;
    refreshLook();
    Node::onExit();
}

void Button::setSwallowTouches(bool swallow) {
    listener_->setSwallowTouches(swallow);
}

bool Button::load(size_t which, const std::string& name, TextureResType type) {
    Picture& picture = pictures_[which];
    if (name.empty()) {
        if (picture.sprite) removeChild(picture.sprite.get());
        picture = {};
        refreshLook();
        return true;
    }
    // A sprite already held is reloaded in place. A new one joins the children only once its
    // picture has loaded, so a failed first load leaves no empty child behind.
    RefPtr<Sprite> sprite = picture.sprite ? picture.sprite : Sprite::create();
    bool loaded = type == TextureResType::Plist ? sprite->setSpriteFrame(name) : sprite->setTexture(name);
    if (!loaded) return false;
    picture.name = name;
    if (!picture.sprite) {
        picture.sprite = sprite;
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(sprite, kPictureZ);
    }
    // Only the normal picture sets the size, but every held sprite is centred again because the
    // size may have changed. A 100 x 40 normal picture puts them all at (50, 20), even a larger
    // pressed one.
    if (which == kNormal) Node::setContentSize(sprite->getContentSize());
    const Size& size = getContentSize();
    for (auto& each : pictures_)
        if (each.sprite) each.sprite->setPosition(size.width / 2, size.height / 2);
    refreshLook();
    return true;
}

bool Button::loadTextureNormal(const std::string& name, TextureResType type) {
    return load(kNormal, name, type);
}

bool Button::loadTexturePressed(const std::string& name, TextureResType type) {
    return load(kPressed, name, type);
}

bool Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    return load(kDisabled, name, type);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) highlighted_ = false;
    refreshLook();
}

void Button::refreshLook() {
    Sprite* normal = pictures_[kNormal].sprite.get();
    Sprite* shown = normal;
    // The two tests exclude each other through enabled_, so a disabled button never shows its
    // pressed picture. With neither a normal picture nor one for the state, shown stays null and
    // every sprite is hidden.
    if (!enabled_ && pictures_[kDisabled].sprite) shown = pictures_[kDisabled].sprite.get();
    if (enabled_ && highlighted_ && pictures_[kPressed].sprite) shown = pictures_[kPressed].sprite.get();
    for (auto& picture : pictures_)
        if (picture.sprite) picture.sprite->setVisible(picture.sprite.get() == shown);
    // The tint stands in for a missing pressed picture. Once another sprite is shown or the press
    // is over, the normal one goes back to white.
    if (normal) normal->setColor(shown == normal && enabled_ && highlighted_ ? kPressedTint : Color3B::WHITE);
}

void Button::fire(TouchEventType type) {
    if (!touchEvent_) return;
    RefPtr<Button> keep(this);                  // the handler may remove this button
    TouchEventCallback callback = touchEvent_;  // or replace itself
    callback(this, type);
}

bool Button::onTouchBegan(Touch* touch) {
    if (!enabled_ || !hitTest(*this, touch->getLocation())) return false;
    highlighted_ = true;
    refreshLook();
    fire(TouchEventType::Began);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    // Sliding off the button clears the highlight and sliding back restores it; Moved is fired
    // either way.
    highlighted_ = enabled_ && hitTest(*this, touch->getLocation());
    refreshLook();
    fire(TouchEventType::Moved);
}

void Button::onTouchEnded(Touch* touch) {
    // A button disabled during the touch counts as outside, so its release is reported as
    // Canceled.
    bool inside = enabled_ && hitTest(*this, touch->getLocation());
    highlighted_ = false;
    refreshLook();
    fire(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Button::onTouchCancelled(Touch*) {
    highlighted_ = false;
    refreshLook();
    fire(TouchEventType::Canceled);
}

}  // namespace engine
