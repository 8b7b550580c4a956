// Offscreen pictures of the battle, for looking at: a normal fight, a critical hit, a boss fight
// with its timer, and the whole party on a later stage. They go to MT_SCREENSHOT_DIR when it is
// set (docs/screenshots/ keeps the ones we looked at), else beside the build.
#include "BattleFixture.h"
#include "Layer/TextBox.h"
#include "tests/support/Screenshots.h"

namespace battletest {
namespace {

class BattleScreenshotTest : public testsupport::Screenshots<BattleTest> {
protected:
    void SetUp() override {
        Screenshots::SetUp();
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
    }
    // Taps at ten a second for seconds.
    void tapFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            tapField();
            advance(0.1f);
        }
    }
};

TEST_F(BattleScreenshotTest, NormalFight) {
    for (int i = 0; i < 3; ++i) data().addStageEnemyKill();
    data().addCoin(1234);
    runBattle();
    game_->getRules().criticalRate = 0;
    advance(1.0f);
    tapFor(0.75f);
    shoot("battle_fight.png");
}

TEST_F(BattleScreenshotTest, CriticalHit) {
    for (int i = 1; i < 11; ++i) data().nextStage();  // stage 11: enough HP to take a big hit
    data().setPower(1, 150);
    runBattle();
    game_->getRules().criticalRate = 0;
    advance(1.0f);
    tapFor(0.3f);
    game_->getRules().criticalRate = 1;
    game_->getRules().allCritical = true;
    tapField();
    advance(0.04f);
    shoot("battle_critical_shake.png");  // the screen at the far end of its shake
    advance(0.16f);
    shoot("battle_critical.png");  // the big label at full strength
}

TEST_F(BattleScreenshotTest, BossFightWithItsTimer) {
    for (int i = 1; i < 10; ++i) data().nextStage();  // stage 10: chapter 2's boss and one fellow
    for (int i = 0; i < 9; ++i) data().addStageEnemyKill();
    runBattle();
    game_->getRules().criticalRate = 0;
    game_->removeEnemies();
    game_->setBossAppearance(true);
    game_->createBossEnemy();
    game_->showBossAlert(1);
    advance(0.25f);
    shoot("battle_boss_alert.png");
    advance(8.0f);
    tapFor(0.6f);
    shoot("battle_boss_timer.png");
}

TEST_F(BattleScreenshotTest, WholeParty) {
    for (int i = 1; i < 40; ++i) data().nextStage();  // stage 40: six fellows, chapter 8's twin bosses
    for (int i = 0; i < 9; ++i) data().addStageEnemyKill();
    runBattle();
    game_->getRules().criticalRate = 0;
    game_->removeEnemies();
    game_->setBossAppearance(true);
    game_->createBossEnemy();
    game_->showBossAlert(1);
    advance(4.0f);
    tapFor(0.5f);
    shoot("battle_party_twin_bosses.png");
}

}  // namespace
}  // namespace battletest
