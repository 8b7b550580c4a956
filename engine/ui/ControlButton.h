// A push button drawn from a background picture per state with a title on top. It fires its
// touch-up-inside callback when a touch that began on it ends on it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Touch;
class TouchListener;

class ControlButton : public Node {
public:
    enum class State { Normal, Highlighted, Disabled };
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<ControlButton> create();
    // The background's size becomes the button's size.
    static RefPtr<ControlButton> create(RefPtr<Sprite> background);
    static RefPtr<ControlButton> create(const std::string& title, RefPtr<Sprite> background);
    ControlButton();

    // ---- looks ------------------------------------------------------------------------------------
    // The background of a state. A state without one shows the normal background: highlighted it is
    // darkened, disabled it is tinted with the disabled colour.
    void setBackgroundSpriteForState(RefPtr<Sprite> sprite, State state);
    // A frame of a loaded atlas or a picture file; false (the state left as it was) when neither exists.
    bool setBackgroundForState(const std::string& picture, State state);
    Sprite* getBackgroundSpriteForState(State state) const;
    // The background shown now.
    Sprite* getBackgroundSprite() const;

    void setTitle(const std::string& title);
    Label* getTitleLabel() const { return title_.get(); }
    void setTitleColor(const Color3B& color, State state = State::Normal);

    // With a preferred size the backgrounds are stretched to it; otherwise the button takes the
    // normal background's size.
    void setPreferredSize(const Size& size);
    void setDisabledColor(const Color3B& color);

    // ---- state ------------------------------------------------------------------------------------
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    State getState() const;

    void setTouchUpInsideCallback(Callback callback) { touchUpInside_ = std::move(callback); }
    // The scene file's callback name, kept for the QA driver's "press" and the scene dump.
    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }

    void onEnter() override;
    void onExit() override;
    void setContentSize(const Size& size) override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void setHighlighted(bool highlighted);
    void refreshLook();
    void layoutChildren();

    RefPtr<Sprite> backgrounds_[3];
    RefPtr<Label> title_;
    Color3B titleColors_[3] = {Color3B::WHITE, Color3B::WHITE, Color3B::GRAY};
    Color3B disabledColor_ = Color3B::GRAY;
    Size preferredSize_;
    bool enabled_ = true;
    bool highlighted_ = false;
    Callback touchUpInside_;
    std::string callbackName_;
    RefPtr<TouchListener> listener_;
};

}  // namespace engine
