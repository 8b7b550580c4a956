// The picture hangs from the top edge, so a taller screen shows more of the bottom, not a gap above.
#include "Scene/SplashScene.h"

#include "Scene/Loading.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

engine::RefPtr<engine::Scene> SplashScene::scene() {
    auto scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

engine::RefPtr<SplashScene> SplashScene::create() {
    auto layer = engine::makeRef<SplashScene>();
    auto picture = engine::Sprite::create(kPicture);
    const engine::Size size = layer->getContentSize();
    // Centred and covering the screen at any height (a tall phone crops its sides a little).
    picture->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    picture->setParentFollow({.x = 0.5f, .y = 0.5f, .cover = 1});
    picture->setScale(picture->coverScale(size));
    layer->addChild(picture);
    return layer;
}

void SplashScene::onEnter() {
    Layer::onEnter();
    if (getParent()) getParent()->setName(kSceneName);
    scheduleOnce([this](float dt) { sceneChange(dt); }, kShowSeconds, "SplashScene::sceneChange");
}

void SplashScene::sceneChange(float) {
    engine::Director::getInstance()->replaceScene(Loading::createScene());
}
