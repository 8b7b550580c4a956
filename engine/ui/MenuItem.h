// An entry of a Menu: the menu tracks the finger and tells its item when it is selected,
// unselected and activated (the touch ended on it).
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = {});
    MenuItem();

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The scene file's callback name, kept for the QA driver's "press" and the scene dump.
    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }

protected:
    bool selected_ = false;
    bool enabled_ = true;

private:
    Callback callback_;
    std::string callbackName_;
};

}  // namespace engine
