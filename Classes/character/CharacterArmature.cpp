// The shared armature of the battle figures: naming, playing, the level-up flash, and timed work
// that ends with the figure.
#include "character/CharacterArmature.h"

#include "common/ResourcePaths.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/Sprite.h"

bool CharacterArmature::init() {
    return true;
}

// An empty name returns before Armature::init, so the bones already built stay as they are. A name
// that isn't registered is only logged: nothing is returned or thrown, so a caller that needs the
// outcome has to look at getArmatureName(), as loadArmature does.
void CharacterArmature::setAnimeName(const std::string& name) {
    if (name.empty()) return;
    if (!Armature::init(name)) engine::log("armature \"%s\" is not loaded", name.c_str());
}

void CharacterArmature::play(const std::string& name) {
    getAnimation()->play(name, -1, -1);
}

bool CharacterArmature::isAnimationPlaying() {
    return getAnimation()->isPlaying();
}

// The check runs when the delay ends, not when the call is made, and it runs once: if a movement
// is still playing then, nothing brings the figure back later. Each call adds its own sequence, so
// hits at 0 s and 0.3 s with a delay of 0.5 check at 0.5 s and 0.8 s. The callback uses this,
// which is why onExit stops the actions.
void CharacterArmature::returnToStandAfter(float delay) {
    auto back = engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([this] {
                                             if (!isAnimationPlaying()) play("stand");
                                         }));
    runAction(back);
}

void CharacterArmature::strengthAnime() {
    // The sheet has to be in the frame cache before the sprite below asks for its frame by name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kCommonsPlist,
                                                                     resources::kCommonsTexture);
    auto effect = engine::Sprite::createWithSpriteFrameName("effect.png");
    // Starts invisible so the first fade has something to do. The flash lasts 0.1 + 0.3 + 0.1 =
    // 0.5 s, then RemoveSelf takes the sprite off, so repeated level-ups don't pile up children.
    effect->setOpacity(0);
    effect->setScale(2.1f);
    addChild(effect, 99);
    effect->runAction(
        engine::Sequence::create(engine::FadeTo::create(0.1f, 255), engine::RotateBy::create(0.3f, 350),
                                 engine::FadeTo::create(0.1f, 0), engine::RemoveSelf::create()));
}

void CharacterArmature::onEnter() {
    Armature::onEnter();
}

void CharacterArmature::onExit() {
    // Pending returns to "stand" and bumps belong to the figure on the field only.
    stopAllActions();
    Armature::onExit();
}

// The layout's y counts up from the bottom of a screen 1136 high, so 1136 - y is the distance from
// the top. For y = 770 that is 366: a window 1136 high gives 770, one 1280 high gives 914.
float CharacterArmature::layoutY(float y) {
    return engine::Director::getInstance()->getWinSize().height - (1136.0f - y);
}

engine::Vec2 CharacterArmature::layoutPosition(const engine::ValueMap& row) {
    const engine::ValueMap& position = engine::valueAt(row, "position").asValueMap();
    const float x = static_cast<float>(engine::valueAt(position, "x").asInt());
    const float y = static_cast<float>(engine::valueAt(position, "y").asInt());
    return engine::Vec2(x, layoutY(y));
}

bool CharacterArmature::loadArmature(const engine::ValueMap& row) {
    const std::string file = engine::valueAt(row, "jsonFilePath").asString();
    const std::string name = engine::valueAt(row, "animationName").asString();
    // The file must be registered before setAnimeName looks the name up. A row without a file
    // skips this step and relies on the armature having been registered earlier.
    if (!file.empty() && !engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) return false;
    setAnimeName(name);
    return !getArmatureName().empty();
}
