// A layer takes the window's size when it is made, and follows it when the window is resized.
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return makeRef<Layer>();
}

Layer::Layer() {
    ignoreAnchor_ = true;
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::getInstance()->getWinSize());
    follow_.fillsParent = true;
}

}  // namespace engine
