// The battle's loop: a normal group on the field, its death, the payment 0.7 seconds later, the
// stage's ten kills, and the hand-over to the boss.
#include <string>
#include <utility>

#include "Dialog/VideoDialog.h"
#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"
#include "Scene/MainGame.h"
#include "bridge/AdManager.h"
#include "bridge/Ext.h"
#include "bridge/MyUnityAds.h"
#include "character/EnemyCharacter.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"

namespace {

// Runs the cycle from one enemy group to the next. createEnemies puts one or two enemies on the
// field as a single group in state; deadEnemies closes that group and leaves its payment waiting
// in a tagged action on this node; afterDeath pays, then brings either the next group or the boss.
// While that action waits, settleDeath can run it early and removeEnemies can discard it.
common::DataManager& data() {
    return *common::DataManager::getInstance();
}

}  // namespace

void MainGame::addEnemy(engine::RefPtr<EnemyCharacter> enemy, int zOrder) {
    if (!enemy) return;
    enemies.push_back(enemy);
    enemiesNode->addChild(enemy, zOrder);
}

// The state comes first: setEnemyHp is given no value, so the group it draws has to be started
// already.
void MainGame::startEnemyGroup(double hp, const std::string& name) {
    state.startGroup(hp, name);
    if (topMenu) {
        topMenu->setEnemyHp();
        topMenu->setEnemyName(name);
    }
}

void MainGame::createEnemies() {
    // Runs before the row is looked up, so the boss flag is cleared even when no enemy can be
    // made.
    setBossAppearance(false);
    const engine::ValueMap row = state.rules().chooseNormalEnemy();
    if (row.empty()) {
        engine::log("MainGame::createEnemies: %s has no normal enemy",
                    common::BattleRules::kEnemyCharacterFile);
        return;
    }
    auto it = row.find("name");
    std::string name = it == row.end() ? std::string() : it->second.asString();
    const int count = common::CommFunc::execProbability(50) ? 2 : 1;
    if (count == 2) name += " x2";

    const float height = screenHeight();
    for (int i = 0; i < count; ++i) {
        auto enemy = EnemyCharacter::create(row, true);
        if (!enemy) continue;
        // The first enemy stands in front with z order 1; the second gets z order 0 and stands 15
        // further right and 100 higher in y.
        if (i == 0) {
            enemy->setPosition(130, height - 366);
            addEnemy(enemy, 1);
        } else {
            enemy->setPosition(145, height - 266);
            addEnemy(enemy, 0);
        }
    }
    // The pair is one group with one hp value: the count changes the name and the sprites, not the
    // hp passed here.
    startEnemyGroup(state.rules().getEnemyHp(), name);
}

void MainGame::deadEnemies() {
    // When killGroup refuses, nothing below runs: no kill is counted and no payment is scheduled.
    if (!state.killGroup()) return;
    removeDeadEnemies();
    // The boss's clock stops with the boss: a time-out now would contradict the win.
    if (state.isBossFight()) state.standBossClock();
    {
        common::DataManager::Transaction transaction;
        data().addTotalKillCount();
        data().setEnemyKillTime();
        if (underMenu) underMenu->addSpAttackEnemy();
    }
    // The 0.7 seconds outlast the 0.5 that removeDeadEnemies gives the bodies, so these have left
    // the field before the next group is added.
    auto afterDeathAction = engine::Sequence::create(engine::DelayTime::create(0.7f),
                                                     engine::CallFunc::create([this] { afterDeath(); }));
    afterDeathAction->setTag(kAfterDeathActionTag);
    runAction(afterDeathAction);
}

void MainGame::settleDeath() {
    if (!getActionByTag(kAfterDeathActionTag)) return;
    // Stopped before the direct call, so the same death cannot be paid a second time when the
    // delay runs out.
    stopActionByTag(kAfterDeathActionTag);
    afterDeath();
}

void MainGame::removeDeadEnemies() {
    state.endGroup();
    const auto dying = enemies;
    for (const auto& enemy : dying) {
        enemy->play("dead");
        // Has to come before runAction, or it would also stop the delayed removal and leave the
        // body on the field.
        enemy->stopAllActions();
        enemy->setOpacity(150);
        enemy->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.5f), engine::RemoveSelf::create()));
    }
    // The list empties at once although the bodies stay for half a second, so the next group never
    // shares it with them.
    enemies.clear();
}

void MainGame::removeEnemies() {
    // Discards the waiting payment along with the action; a kill that must still be paid needs
    // settleDeath first.
    stopActionByTag(kAfterDeathActionTag);
    state.dropBossAfterDeath();
    state.endGroup();
    const auto removed = enemies;
    for (const auto& enemy : removed) {
        enemy->setOpacity(0);
        enemy->stopAllActions();
        enemy->removeFromParent();
    }
    enemies.clear();
}

void MainGame::afterDeath() {
    // Coin and boss flag are read before the writes below, which move the kill count or the stage
    // on.
    const unsigned long long coin = state.rules().getCoinFromEnemy();
    const bool boss = state.isBossFight();
    {
        // The kill's payment, its count toward the stage and (for a boss) the stage advance are
        // one write: a crash leaves all of it or none.
        common::DataManager::Transaction transaction;
        if (boss) {
            defeatBoss(coin);
        } else {
            common::BattleState::payCoins(
                common::CommFunc::toUnsigned64(static_cast<double>(coin) * state.rules().coinRate));
            data().addStageEnemyKill();
        }
    }
    refreshCoins();
    if (topMenu) topMenu->setEnemyKillCountLabel();
    // Tests for equality, so the fourth kill no longer matches; deadEnemies has already counted
    // this one.
    if (!boss && data().getTotalKillCount() == 3) showTutorialDialog("tutorial_3");
    if (!boss) offerRewardVideo();
    if (state.getLastBossIndex() != 0) return;
    // The ninth normal kill has just raised the count to 9, so the boss comes as the stage's
    // tenth.
    if (data().getStageEnemyKillCount() == 9 || state.takeBossAfterDeath())
        appearanceBoss();
    else
        createEnemies();
}

// After a normal kill from stage 6 on, now and then: a video for a dia (never right before the boss).
void MainGame::offerRewardVideo() {
    if (data().getStage() < 6 || data().getStageEnemyKillCount() == 9) return;
    if (!common::CommFunc::execProbability(Ads::AdManager::getFrequency(Ads::AdManager::kMovieEnemyKill)))
        return;
    if (!overlayLayer || overlayLayer->getChildByName(VideoDialog::kName) || !MyUnityAds::canShowVideo())
        return;
    if (engine::RefPtr<VideoDialog> dialog = VideoDialogCreator::createLayer()) {
        dialog->setName(VideoDialog::kName);
        dialog->show(*this);
    }
}

void MainGame::nextStage() {
    data().nextStage();
    if (topMenu) topMenu->setStageLabel();
    if (underMenu) underMenu->setSkillVisible();
    const int stage = data().getStage();
    // Reads the stage after the advance: going from 4 to 5 sends "5", going from 5 to 6 sends
    // nothing.
    if (stage % 5 == 0) Ext::GoogleAnalytics::trackEvent("Stage", "play", std::to_string(stage).c_str(), 0);
}

void MainGame::setBossAppearance(bool appearance) {
    state.setBossFight(appearance);
    if (!appearance) showWaitingMessages();
    if (!topMenu) return;
    // Below nine kills both buttons are hidden. From nine on exactly one shows: escape while the
    // boss is on the field, revenge while it is not.
    if (data().getStageEnemyKillCount() < 9) {
        topMenu->setRevengeVisible(false);
        topMenu->setEscapeVisible(false);
    } else {
        topMenu->setRevengeVisible(!appearance);
        topMenu->setEscapeVisible(appearance);
    }
}
