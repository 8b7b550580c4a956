// A scene takes the window's size when it is made, and follows it when the window is resized.
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return makeRef<Scene>();
}

Scene::Scene() {
    ignoreAnchor_ = true;
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::getInstance()->getWinSize());
    follow_.fillsParent = true;
}

}  // namespace engine
