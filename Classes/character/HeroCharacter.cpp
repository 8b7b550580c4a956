// The hero: built from "gameInfos/MainCharacter.plist", dressed for its evolution, and one attack
// motion per accepted tap whose damage goes through the battle's damage label.
#include "character/HeroCharacter.h"

#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/Sounds.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"

engine::RefPtr<HeroCharacter> HeroCharacter::create(Battle* battle) {
    // When the file yields an empty map, initWithRow refuses it and the result is null, so callers
    // must check.
    return createWithRow(
        engine::FileUtils::getInstance()->getValueMapFromFile(common::BattleRules::kMainCharacterFile),
        battle);
}

engine::RefPtr<HeroCharacter> HeroCharacter::createWithRow(const engine::ValueMap& row, Battle* battle) {
    auto hero = engine::makeRef<HeroCharacter>();
    if (!hero->initWithRow(row)) return nullptr;
    hero->battle = battle;
    return hero;
}

bool HeroCharacter::initWithRow(const engine::ValueMap& row) {
    if (!CharacterArmature::init() || row.empty()) return false;
    charaInfo = row;
    loadArmature(row);
    play("stand");
    setScale(0.4f);
    setPosition(layoutPosition(row));
    // Comes after loadArmature and after charaInfo is set, since it needs the bones and the row's
    // id.
    setCurrentEvo();
    return true;
}

void HeroCharacter::setCurrentEvo() {
    currentEvoInfo.clear();
    const int evoNo =
        common::DataManager::getInstance()->getEvolutionNo(engine::valueAt(charaInfo, "id").asInt());
    currentEvoInfo = common::BattleRules::getCurrentEvolution(charaInfo, evoNo);
    if (currentEvoInfo.empty()) return;
    // Only the pictures change here. Unlike in FellowCharacter, "opacity0" has no special meaning
    // and no bone's opacity is touched, so the hero's rows must name real displays.
    for (const engine::Value& part : engine::valueAt(currentEvoInfo, "parts").asValueVector()) {
        const engine::ValueMap& map = part.asValueMap();
        if (engine::Bone* bone = getBone(engine::valueAt(map, "key").asString()))
            bone->changeDisplayByName(engine::valueAt(map, "path").asString(), true);
    }
}

void HeroCharacter::playAttack() {
    const engine::ValueVector& motions = engine::valueAt(currentEvoInfo, "attack_motions").asValueVector();
    // An evolution without "attack_motions" plays no motion and leaves attackMotionIndex as it
    // was, but the tap still sounds and deals its damage.
    if (!motions.empty()) {
        const uint32_t draw = engine::Director::getInstance()->getRandom().next32();
        // The remainder keeps the index between 0 and size - 1: a draw of 7 with 3 motions picks
        // index 1.
        attackMotionIndex = static_cast<int>(draw % motions.size());
        play(motions[attackMotionIndex].asString());
    }
    returnToStandAfter(0.5f);
    common::Sounds::playSE(engine::valueAt(charaInfo, "attackSe").asString().c_str());

    const int id = engine::valueAt(charaInfo, "id").asInt();
    // Without a battle the rate is neutral, and the damage worked out below is shown nowhere.
    const double rate = battle ? battle->getRules().heroDamageRate : 1.0;
    const double power =
        common::DataManager::getInstance()->getPower(id, engine::valueAt(charaInfo, "defaultPower").asInt());
    // The rate is applied before the conversion to a whole number, so a fraction it produces is
    // settled here and the label receives a whole value. A fellow's damage does it the other way
    // round, converting the power first.
    const auto damage = common::CommFunc::toUnsigned64(power * rate);
    // The label starts 100 above the figure's own y, where a fellow's starts level with it.
    if (battle) battle->showDamageLabel(static_cast<long double>(damage), getPositionY() + 100);
}

void HeroCharacter::onEnter() {
    CharacterArmature::onEnter();
    common::Sounds::preloadSe(engine::valueAt(charaInfo, "attackSe").asString().c_str());
}
