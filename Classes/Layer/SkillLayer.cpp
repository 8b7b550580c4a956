// The skill cut-in: its scene file gives the flash and the rays, this adds the character's picture
// and the slide, the pulse, and the layer's own removal.
#include "Layer/SkillLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/EaseActions.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"

namespace {

constexpr float kPulse = 0.1f;
constexpr float kPulseScale = 1.15f;
constexpr float kHold = 0.5f;
constexpr float kLeave = 0.2f;

}  // namespace

engine::RefPtr<SkillLayer> SkillLayerCreator::createLayer(std::string picture) {
    engine::RefPtr<SkillLayer> layer =
        common::readSceneFile<SkillLayer>("SkillLayer", "ccbi/SkillLayer.ccbi");
    // The reader has said what is wrong with the file; the picture still shows without the flash.
    if (!layer) layer = SkillLayer::create();
    layer->setPicture(picture);
    return layer;
}

engine::RefPtr<SkillLayer> SkillLayer::create() {
    return engine::makeRef<SkillLayer>();
}

void SkillLayer::onEnter() {
    Layer::onEnter();
    if (picture) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 rest(win.width * 0.5f, win.height);

    picture = engine::Sprite::create(pictureFile);
    picture->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    // In from the right edge while it swells, so the cut-in reads as a swipe across the top.
    picture->setPosition(rest.x + win.width, rest.y);
    addChild(picture, 1);
    picture->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseOut::create(engine::MoveTo::create(kPulse, rest), 2.0f),
                              engine::ScaleTo::create(kPulse, kPulseScale)),
        engine::ScaleTo::create(kPulse, 1.0f), engine::DelayTime::create(kHold),
        engine::Spawn::create(
            engine::EaseIn::create(engine::MoveBy::create(kLeave, engine::Vec2(-win.width, 0)), 2.0f),
            engine::FadeOut::create(kLeave))));
    runAction(engine::Sequence::create(engine::DelayTime::create(kLifetime), engine::RemoveSelf::create()));
}
