// The under menu's skill buttons and special attack: a skill in every character's button, which
// buttons show, firing a skill with its cut-in, and the gauge that kills fill for the party's strike.
#include <algorithm>

#include "Layer/SkillLayer.h"
#include "Layer/UnderMenu.h"
#include "character/Skill.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/DataManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kSpAttackKills = 20;

// Skills 1 and 4 strike the group on the field: while it dies, or while the battle is held, the
// hit would be dropped and the recovery spent for nothing.
bool strikesTheGroup(int skillId) {
    return skillId == 1 || skillId == 4;
}

common::DataManager& data() {
    return *common::DataManager::getInstance();
}

Skill* skillOf(engine::Node* button) {
    return button ? button->getChildByName<Skill>(Skill::kName) : nullptr;
}

// A button gets its character's skill once, covering the button.
void addSkill(engine::Node* button, const engine::ValueMap& row) {
    if (!button || row.empty() || skillOf(button)) return;
    engine::RefPtr<Skill> skill = Skill::create(row);
    if (!skill) return;
    skill->setContentSize(button->getContentSize());
    button->addChild(skill);
}

}  // namespace

// ---- skill buttons -----------------------------------------------------------------------------

void UnderMenu::initSkill() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kCommonsPlist,
                                                                     resources::kCommonsTexture);
    Battle* game = battle;
    if (!skillCharacters || !game) return;
    addSkill(skillCharacters->getChildByTag(common::BattleRules::kHeroId),
             game->getRules().getCharaInfo(common::BattleRules::kHeroId));
    for (const engine::Value& value : game->getRules().fellowInfos) {
        const engine::ValueMap& row = value.asValueMap();
        addSkill(skillCharacters->getChildByTag(engine::valueAt(row, "id").asInt()), row);
    }
    setSkillVisible();
}

void UnderMenu::setSkillVisible() {
    if (!skillCharacters) return;
    const int stage = data().getStage();
    for (const auto& button : skillCharacters->getChildren()) {
        Skill* skill = skillOf(button.get());
        if (!skill) continue;
        const engine::Value& appearStage = engine::valueAt(skill->getCharaInfo(), "appearStage");
        if (!appearStage.isNull()) button->setVisible(stage >= appearStage.asInt());
    }
}

Skill* UnderMenu::getSkill(int id) const {
    return skillCharacters ? skillOf(skillCharacters->getChildByTag(id)) : nullptr;
}

void UnderMenu::onSkill(engine::Ref* sender) {
    // Skills wait while a page is open over the field.
    if (underLayerBase && underLayerBase->getTag() != 0) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    Skill* skill = skillOf(button);
    if (skill && strikesTheGroup(button->getTag()) && !canStrike()) return;
    if (skill && skill->isReady()) {
        common::Sounds::playEffect("skill");
        if (battle) {
            const engine::ValueMap row = battle->getRules().getCharaInfo(button->getTag());
            if (engine::Node* layer = battle->getDamageLayer())
                layer->addChild(
                    SkillLayerCreator::createLayer(engine::valueAt(row, "skillLayerImgPath").asString()));
        }
        skill->startSkill();
    }
    if (tutorialArrowSkill && tutorialArrowSkill->isVisible()) tutorialArrowSkill->setVisible(false);
}

bool UnderMenu::hasSkillToRecover() const {
    if (!skillCharacters) return false;
    for (const auto& button : skillCharacters->getChildren())
        if (Skill* skill = skillOf(button.get()); skill && skill->isRecovering()) return true;
    return false;
}

void UnderMenu::fullRecoverySkill() {
    if (!skillCharacters) return;
    for (const auto& button : skillCharacters->getChildren())
        if (Skill* skill = skillOf(button.get())) skill->fullRecovery();
}

// ---- the special attack ------------------------------------------------------------------------

void UnderMenu::addSpAttackEnemy() {
    const int n = data().getSpAttackEnemyCount();
    if (n > kSpAttackKills - 2 && spAttackBtn) spAttackBtn->setVisible(true);
    data().setSpAttackEnemyCount(n >= kSpAttackKills ? kSpAttackKills : n + 1);
    setSpAttack();
}

void UnderMenu::setSpAttack() {
    const int n = data().getSpAttackEnemyCount();
    Battle* game = battle;
    const bool fellowOnField = game && !game->getFellowIds().empty();
    if (spAttackBtn) spAttackBtn->setVisible(n >= kSpAttackKills && fellowOnField);
    if (spGauge) spGauge->setPercentage(static_cast<float>(n) / kSpAttackKills * 100.0f);
}

bool UnderMenu::canStrike() const {
    return battle && !battle->isEnemyDying() && !battle->isBattlePaused();
}

void UnderMenu::onSpAttack(engine::Ref*) {
    // The gauge and the button stay for a moment the strike can land.
    if (!canStrike()) return;
    common::Sounds::playEffect("skill");
    if (spAttackBtn) spAttackBtn->setVisible(false);
    data().setSpAttackEnemyCount(0);
    setSpAttack();

    Battle* game = battle;
    if (!game) return;
    const std::vector<int> ids = game->getFellowIds();
    game->showSpAttack(ids);

    // The whole party strikes: the hero's power twenty times over for each member, the hero included.
    const auto members = static_cast<long double>(ids.size());
    const long double damage =
        static_cast<long double>(data().getPower(common::BattleRules::kHeroId, 1)) * (2 * members + 2) * 10;
    auto* director = engine::Director::getInstance();
    game->showDamageSpLabel(damage, director->getWinSize().height * 0.6f,
                            director->getVisibleSize().width * 0.5f, 3.0f);
}
