// A menu item drawn by up to three nodes: normal, selected and disabled images. The normal image
// can be replaced at any time (the under menu swaps its tab pictures this way).
#pragma once

#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected = nullptr,
                                         RefPtr<Node> disabled = nullptr, Callback callback = {});
    MenuItemSprite() = default;

    // The item takes the normal image's size. Images sit at the item's origin, anchored bottom-left.
    void setNormalImage(RefPtr<Node> image);
    void setSelectedImage(RefPtr<Node> image);
    void setDisabledImage(RefPtr<Node> image);
    Node* getNormalImage() const { return images_[kNormal].get(); }
    Node* getSelectedImage() const { return images_[kSelected].get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    static constexpr size_t kNormal = 0, kSelected = 1, kDisabled = 2;
    void setImage(size_t which, RefPtr<Node> image);
    void updateImagesVisibility();

    RefPtr<Node> images_[3];
};

}  // namespace engine
