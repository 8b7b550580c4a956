// The image menu item: one of its images shown at a time.
#include "engine/ui/MenuItemSprite.h"

namespace engine {

namespace {

// Keeps one child node per state and shows the one that fits. setImage() is the single way into
// the slots, while the overrides of selected(), unselected() and setEnabled() let the base class
// change its flag first and then call updateImagesVisibility(), which reads it.
constexpr int kImageZ = -1;

}  // namespace

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              RefPtr<Node> disabled, Callback callback) {
    RefPtr<MenuItemSprite> item = makeRef<MenuItemSprite>();
    item->setNormalImage(std::move(normal));
    item->setSelectedImage(std::move(selected));
    item->setDisabledImage(std::move(disabled));
    item->setCallback(std::move(callback));
    return item;
}

void MenuItemSprite::setImage(size_t which, RefPtr<Node> image) {
    if (images_[which] == image) return;
    if (images_[which]) removeChild(images_[which].get());
    images_[which] = std::move(image);
    if (Node* added = images_[which].get()) {
        // The node may still hang under another parent, so it is detached before being added here;
        // the slot's reference keeps it alive in between.
        if (added->getParent()) added->removeFromParent(false);
        added->setAnchorPoint(Vec2(0, 0));
        added->setPosition(0, 0);
        addChild(images_[which], kImageZ);
        // The normal image alone sets the item's size, so a larger selected image does not widen
        // the touch area.
        if (which == kNormal) setContentSize(added->getContentSize());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(RefPtr<Node> image) {
    setImage(kNormal, std::move(image));
}

void MenuItemSprite::setSelectedImage(RefPtr<Node> image) {
    setImage(kSelected, std::move(image));
}

void MenuItemSprite::setDisabledImage(RefPtr<Node> image) {
    setImage(kDisabled, std::move(image));
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = images_[kNormal].get();
    // A state without its own image keeps the normal one, and a disabled item ignores its selected
    // flag.
    if (!enabled_ && images_[kDisabled]) shown = images_[kDisabled].get();
    if (enabled_ && selected_ && images_[kSelected]) shown = images_[kSelected].get();
    for (auto& image : images_)
        if (image) image->setVisible(image.get() == shown);
}

}  // namespace engine
