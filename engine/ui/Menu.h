// A container of menu items that tracks one finger: the item under it is selected, and the item
// under it when the touch ends is activated.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class Touch;
class TouchListener;

class Menu : public Node {
public:
    static RefPtr<Menu> create();
    Menu();

    // A disabled menu claims no touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The item being pressed, if any.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void onEnter() override;
    void onExit() override;

private:
    // The top-most visible, enabled item child under the point.
    MenuItem* itemAt(Vec2 worldPoint) const;
    void select(MenuItem* item);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;
    RefPtr<TouchListener> listener_;
};

}  // namespace engine
