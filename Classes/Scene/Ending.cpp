// The touch listener is fixed-priority and tied to this layer, so it is heard only while the
// ending shows, and a touch before the texts have played is left alone.
#include "Scene/Ending.h"

#include "Scene/BattleScene.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scenefile/TimelineManager.h"

engine::RefPtr<engine::Scene> Ending::createScene(bool) {
    auto scene = engine::Scene::create();
    scene->setName(kSceneName);
    // The argument of createScene is left unnamed because it changes nothing here. kTag goes on
    // whichever layer is used, the read one or the bare one, so a lookup by tag finds the ending
    // either way.
    engine::RefPtr<Ending> layer = common::readSceneFile<Ending>("Ending", kSceneFile);
    // The reader has said what is wrong with the file; the layer then takes a tap at once.
    if (!layer) layer = create();
    scene->addChild(layer, 0, kTag);
    return scene;
}

engine::RefPtr<Ending> Ending::create() {
    auto layer = engine::makeRef<Ending>();
    Ending* self = layer.get();
    // The last slot, for a cancelled touch, stays empty: such a touch does not leave the ending,
    // and touchReady stays true for the next tap.
    layer->touchListener =
        engine::TouchListener::create(self, &Ending::onTouchBegan, nullptr, &Ending::onTouchEnded, nullptr);
    layer->touchListener->setSwallowTouches(true);
    engine::Director::getInstance()->getEventDispatcher().addListenerWithFixedPriority(layer->touchListener,
                                                                                       kTouchPriority, self);
    return layer;
}

bool Ending::onAssignMember(engine::Ref*, const std::string& name, engine::Node* node) {
    return bindMember(name, node,
                      {{"label1", &label1}, {"label2", &label2}, {"label3", &label3}, {"label4", &label4}});
}

// Counts from 1. The result is null for any other number, and also for a label the scene file did
// not bind through onAssignMember, so callers test it.
engine::Label* Ending::getLabel(int number) const {
    switch (number) {
        case 1:
            return label1.get();
        case 2:
            return label2.get();
        case 3:
            return label3.get();
        case 4:
            return label4.get();
        default:
            return nullptr;
    }
}

void Ending::onEnter() {
    Layer::onEnter();
    common::Sounds::playMusic("ending");
    for (int i = 1; i <= 4; ++i) {
        if (engine::Label* label = getLabel(i)) {
            label->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Top);
            label->setScale(0.6f);
        }
    }
    // Without this the tap would never be accepted, since completedAnimationSequenceNamed opens
    // the gate only for kTimeline.
    if (!timelineManager || !timelineManager->hasSequenceNamed(kTimeline)) {
        engine::log("%s: no timeline \"%s\"; the ending waits for a tap", kSceneFile, kTimeline);
        touchReady = true;
    }
}

void Ending::onExit() {
    engine::EventDispatcher& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (dispatcher.hasListener(touchListener.get())) dispatcher.removeListener(touchListener.get());
    Layer::onExit();
}

void Ending::completedAnimationSequenceNamed(const std::string& name) {
    if (name == kTimeline) touchReady = true;
}

bool Ending::onTouchBegan(engine::Touch*) {
    // A refused touch never reaches onTouchEnded, so a finger put down before the timeline ends
    // cannot start the battle when it is lifted.
    return touchReady;
}

void Ending::onTouchEnded(engine::Touch*) {
    // Closed before the scene is replaced, so a further tap during the change cannot build a
    // second battle.
    touchReady = false;
    engine::Director::getInstance()->replaceScene(createBattleScene());
}
