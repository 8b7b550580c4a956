// The menu's touch tracking over its items.
#include "engine/ui/Menu.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"
#include "engine/ui/HitTest.h"

namespace engine {

// Turns a touch into a choice among the child items: began, moved and ended each look up the item
// under the point with itemAt(), and select() hands the selection over. selectedItem_ links the
// phases and is cleared when the touch ends or is cancelled, or when the menu leaves the scene.
RefPtr<Menu> Menu::create() {
    return makeRef<Menu>();
}

Menu::Menu() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    listener_ = TouchListener::create(this, &Menu::onTouchBegan, &Menu::onTouchMoved, &Menu::onTouchEnded,
                                      &Menu::onTouchCancelled);
    listener_->setSwallowTouches(true);
}

void Menu::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher().addListener(listener_, this);
}

void Menu::onExit() {
    Director::getInstance()->getEventDispatcher().removeListener(listener_.get());
    select(nullptr);
    Node::onExit();
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& children = getChildren();
    // Goes backwards, so of two overlapping items the later child wins. A disabled item is passed
    // over and does not hide one beneath it.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && hitTest(*item, worldPoint)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    // Moves within one item stop here, so selected() is called once per entry.
    if (selectedItem_.get() == item) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_ || selectedItem_) return false;  // one finger at a time
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    select(itemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    RefPtr<Menu> keep(this);
    select(itemAt(touch->getLocation()));
    // Holds the item on its own, because select(nullptr) drops the menu's reference and unselects
    // it before its callback runs.
    RefPtr<MenuItem> item = selectedItem_;
    select(nullptr);
    // An item taken out of the menu mid-touch does not fire.
    if (item && item->getParent() == this) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    select(nullptr);
}

}  // namespace engine
