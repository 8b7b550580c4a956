// A picture button that reports every phase of a touch to its listener (began, moved, ended,
// cancelled). Page buttons act on the end; a button that is disabled lets touches through.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Touch;
class TouchListener;

class Button : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    // Local: a picture file through the search paths; Plist: a frame of a loaded atlas.
    enum class TextureResType { Local, Plist };
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static RefPtr<Button> create();
    static RefPtr<Button> create(const std::string& normal, const std::string& pressed = "",
                                 const std::string& disabled = "",
                                 TextureResType type = TextureResType::Local);
    Button();

    // The button takes the normal picture's size. An empty name clears the picture (pressed and
    // disabled then fall back on the normal one). False, the picture kept, when it cannot be found.
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    // The picture names last loaded (empty when none).
    const std::string& getNormalTextureName() const { return pictures_[kNormal].name; }
    Sprite* getNormalRenderer() const { return pictures_[kNormal].sprite.get(); }

    // A disabled button shows its disabled picture (or the normal one) and claims no touch.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }

    // Whether a touch this button claims is kept from the listeners below it (default true).
    void setSwallowTouches(bool swallow);

    void addTouchEventListener(TouchEventCallback callback) { touchEvent_ = std::move(callback); }
    // The callback's name when a scene file or its owner named it (the QA driver's "press").
    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }

    void onEnter() override;
    void onExit() override;

private:
    static constexpr size_t kNormal = 0, kPressed = 1, kDisabled = 2;
    struct Picture {
        std::string name;
        RefPtr<Sprite> sprite;
    };

    bool load(size_t which, const std::string& name, TextureResType type);
    void refreshLook();
    void fire(TouchEventType type);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    Picture pictures_[3];
    bool enabled_ = true;
    bool highlighted_ = false;
    TouchEventCallback touchEvent_;
    std::string callbackName_;
    RefPtr<TouchListener> listener_;
};

}  // namespace engine
