// A scene takes the window's size when it is made.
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
}

}  // namespace engine
