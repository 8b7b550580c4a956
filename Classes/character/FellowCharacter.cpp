// A fellow: built from its row, dressed for its evolution (bones that appear only later hidden),
// and an attack every "attackInterval" seconds worth that many seconds of its power.
#include "character/FellowCharacter.h"

#include <algorithm>

#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/Sounds.h"

engine::RefPtr<FellowCharacter> FellowCharacter::create(const engine::ValueMap& row, bool attack,
                                                        Battle* battle) {
    auto fellow = engine::makeRef<FellowCharacter>();
    if (!fellow->initWithRow(row, attack)) return nullptr;
    // Set only after initWithRow may have scheduled the attacks. That order works because
    // updatePlayAttack reads battle when the timer fires, not when it is scheduled.
    fellow->battle = battle;
    return fellow;
}

bool FellowCharacter::initWithRow(const engine::ValueMap& row, bool attack) {
    if (!CharacterArmature::init() || row.empty()) return false;
    charaInfo = row;
    loadArmature(row);
    // Needs both steps above: getId() reads the id from charaInfo, and the parts are applied to
    // the bones loadArmature built.
    setCurrentEvo();
    setPosition(layoutPosition(row));
    setScale(0.4f);
    play("stand");
    if (attack) scheduleAttack(getAttackInterval());
    return true;
}

int FellowCharacter::getId() const {
    return engine::valueAt(charaInfo, "id").asInt();
}

float FellowCharacter::getAttackInterval() const {
    return std::max(kMinAttackInterval,
                    static_cast<float>(common::BattleRules::getAttackInterval(charaInfo)));
}

void FellowCharacter::scheduleAttack(float interval) {
    // The real interval, not its whole part: 0.5 s would otherwise become every frame.
    schedule([this](float dt) { updatePlayAttack(dt); }, std::max(kMinAttackInterval, interval),
             kAttackScheduleKey);
}

void FellowCharacter::setCurrentEvo() {
    currentEvoInfo.clear();
    const int evoNo = common::DataManager::getInstance()->getEvolutionNo(getId());
    currentEvoInfo = common::BattleRules::getCurrentEvolution(charaInfo, evoNo);
    // With no evolution to show, the bones keep the look they have.
    if (currentEvoInfo.empty()) return;
    for (const engine::Value& part : engine::valueAt(currentEvoInfo, "parts").asValueVector()) {
        const engine::ValueMap& map = part.asValueMap();
        engine::Bone* bone = getBone(engine::valueAt(map, "key").asString());
        if (!bone) continue;
        const std::string path = engine::valueAt(map, "path").asString();
        // "opacity0" is a marker in the data, not a picture: it hides the bone. The other branch
        // sets the opacity back to 255, so a bone hidden by one evolution shows again once a later
        // one gives it a picture. Bones that aren't listed are left untouched.
        if (path == "opacity0") {
            bone->setOpacity(0);
        } else {
            bone->setOpacity(255);
            bone->changeDisplayByName(path, true);
        }
    }
}

// The motion, the return to "stand" and the sound run for every figure with a schedule; only the
// damage needs a battle.
void FellowCharacter::updatePlayAttack(float) {
    play("attack");
    returnToStandAfter(static_cast<float>(engine::valueAt(charaInfo, "attackDelay").asDouble()));
    common::Sounds::playSE(engine::valueAt(charaInfo, "attackSe").asString().c_str());

    if (!battle) return;
    const double power = common::DataManager::getInstance()->getPower(
        getId(), engine::valueAt(charaInfo, "defaultPower").asInt());
    // One hit stands for the whole interval, so the damage per second doesn't depend on how often
    // the fellow strikes. With a power of 40, an interval of 0.5 and a rate of 2, a hit is worth
    // 40 * 0.5 * 2 = 40, and two hits a second make 80, the power times the rate. The power is
    // converted to a whole number before it is multiplied, so the product itself may have a
    // fraction.
    const double damage = static_cast<double>(common::CommFunc::toUnsigned64(power)) *
                          common::BattleRules::getAttackInterval(charaInfo) *
                          battle->getRules().fellowPowerRate;
    battle->showDamageLabel(static_cast<long double>(damage), getPositionY());
}

void FellowCharacter::onEnter() {
    CharacterArmature::onEnter();
    // Asked for on entry, ahead of the first attack that plays it.
    common::Sounds::preloadSe(engine::valueAt(charaInfo, "attackSe").asString().c_str());
}
