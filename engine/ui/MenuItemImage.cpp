// Picture menu items: sprites made from file or frame names.
#include "engine/ui/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {

namespace {

// Turns picture names and sprite frames into the image nodes that MenuItemSprite shows, with an
// empty name or a null frame giving a null image rather than an empty sprite.
RefPtr<Node> pictureOrNothing(const std::string& name) {
    if (name.empty()) return nullptr;
    return RefPtr<Node>(Sprite::create(name));
}

RefPtr<Node> frameOrNothing(RefPtr<SpriteFrame> frame) {
    if (!frame) return nullptr;
    return RefPtr<Node>(Sprite::createWithSpriteFrame(std::move(frame)));
}

}  // namespace

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, Callback callback) {
    RefPtr<MenuItemImage> item = makeRef<MenuItemImage>();
    item->setNormalImage(pictureOrNothing(normal));
    item->setSelectedImage(pictureOrNothing(selected));
    item->setDisabledImage(pictureOrNothing(disabled));
    item->setCallback(std::move(callback));
    return item;
}

// Replaces the normal image alone; the selected and disabled images from create stay. A null frame
// is passed on as a null image.
void MenuItemImage::setNormalSpriteFrame(RefPtr<SpriteFrame> frame) {
    setNormalImage(frameOrNothing(frame));
}

}  // namespace engine
