// The hand-over waits for the scene file's own timeline; a file without it hands over at once.
#include "Scene/Loading.h"

#include "Scene/BattleScene.h"
#include "Scene/Opening.h"
#include "Scene/SaveNotice.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/TimelineManager.h"

engine::RefPtr<engine::Scene> Loading::createScene() {
    auto scene = engine::Scene::create();
    engine::RefPtr<Loading> layer = common::readSceneFile<Loading>("Loading", kSceneFile);
    // The reader has said what is wrong with the file; the game still goes on.
    if (!layer) layer = create();
    scene->addChild(layer);
    return scene;
}

engine::RefPtr<Loading> Loading::create() {
    return engine::makeRef<Loading>();
}

Loading::~Loading() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kAtlas);
}

void Loading::onEnter() {
    Layer::onEnter();
    if (getParent()) getParent()->setName(kSceneName);
    if (!timelineManager || !timelineManager->hasSequenceNamed(kTimeline)) {
        engine::log("%s: no timeline \"%s\"; the loading scene hands over at once", kSceneFile, kTimeline);
        scheduleOnce([this](float) { changeScene(); }, 0, "Loading::changeScene");
    }
}

void Loading::completedAnimationSequenceNamed(const std::string& name) {
    if (name == kTimeline) changeScene();
}

void Loading::changeScene() {
    // Before the opening is chosen: a restored backup decides it.
    if (!saveNoticeShown) {
        saveNoticeShown = true;
        if (SaveNotice::show(*this, [this] { changeScene(); })) return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (common::DataManager::getInstance()->getTotalTapCount() > 0)
        director->replaceScene(createBattleScene());
    else
        director->replaceScene(Opening::createScene(true));
}
