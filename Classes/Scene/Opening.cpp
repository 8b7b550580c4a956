// The story's text cards and their timing live in the scene file; this layer starts the music and
// leaves for the battle when the file's timeline ends.
#include "Scene/Opening.h"

#include "Scene/BattleScene.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/TimelineManager.h"

engine::RefPtr<engine::Scene> Opening::createScene(bool) {
    auto scene = engine::Scene::create();
    scene->setName(kSceneName);
    engine::RefPtr<Opening> layer = common::readSceneFile<Opening>("Opening", kSceneFile);
    // The reader has said what is wrong with the file; the layer then leaves for the battle at once.
    if (!layer) layer = create();
    scene->addChild(layer, 0, kTag);
    return scene;
}

engine::RefPtr<Opening> Opening::create() {
    return engine::makeRef<Opening>();
}

bool Opening::onAssignMember(engine::Ref*, const std::string& name, engine::Node* node) {
    return bindMember(name, node, {{"label1", &label1}});
}

void Opening::onEnter() {
    Layer::onEnter();
    scheduleOnce([](float) { common::Sounds::playMusic("opening"); }, kMusicDelay, "Opening::music");
    if (label1) {
        label1->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Top);
        label1->setScale(0.6f);
    }
    if (!timelineManager || !timelineManager->hasSequenceNamed(kTimeline)) {
        engine::log("%s: no timeline \"%s\"; the opening leaves for the battle at once", kSceneFile,
                    kTimeline);
        scheduleOnce([](float) { engine::Director::getInstance()->replaceScene(createBattleScene()); }, 0,
                     "Opening::leave");
    }
}

void Opening::completedAnimationSequenceNamed(const std::string& name) {
    if (name == kTimeline) engine::Director::getInstance()->replaceScene(createBattleScene());
}
