// A menu item whose images are pictures named by file or atlas frame.
#pragma once

#include <string>

#include "engine/gfx/SpriteFrame.h"
#include "engine/ui/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // Each name is a picture file or a frame of a loaded atlas; an empty name gives no image.
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected = "",
                                        const std::string& disabled = "", Callback callback = {});
    MenuItemImage() = default;

    void setNormalSpriteFrame(RefPtr<SpriteFrame> frame);
};

}  // namespace engine
