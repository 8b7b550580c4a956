// The top HUD's read-outs: the HP gauge and value, the stage's counter, coins, dia and stage, and
// the buttons it starts with.
#include "BattleFixture.h"
#include "common/CommFunc.h"
#include "common/PointManager.h"

namespace battletest {
namespace {

// Known values are put into the battle state or the player data, and the labels, gauge and buttons
// are read back. A changed value does not show by itself, so the tests call the matching refresh,
// such as setEnemyHp or setEnemyKillCountLabel; minusEnemyHp and addCoin change the value and its
// display together.
TEST_F(BattleTest, HpGaugeShowsWhatIsLeft) {
    runBattle();
    struct Case {
        double hp, max;
        float percent;
        const char* text;
    };
    // A full gauge stands at 99.9, not 100. The text drops the fraction, so 0.6 HP reads "0" while
    // the gauge still shows 0.3.
    for (const Case c : {Case{200, 200, 99.9f, "200"}, Case{100, 200, 50, "100"}, Case{0.6, 200, 0.3f, "0"},
                         Case{0, 200, 0, "0"}}) {
        game_->getState().setGroupHp(c.hp, c.max);
        top().setEnemyHp();
        EXPECT_NEAR(top().getHpGauge()->getPercentage(), c.percent, 1e-4) << c.hp;
        EXPECT_EQ(top().getHpLabel()->getString(), c.text) << c.hp;
    }
    // A hit of 8 on 5 HP stops at 0 and also starts the group's death.
    game_->getState().setGroupHp(5, 200);
    top().minusEnemyHp(8);
    EXPECT_EQ(game_->getState().getEnemyHp(), 0) << "never below 0";
    EXPECT_EQ(top().getHpLabel()->getString(), "0");
    EXPECT_TRUE(game_->isEnemyDying());
}

TEST_F(BattleTest, CountersWalletsAndStage) {
    for (int i = 1; i < 7; ++i) data().nextStage();
    common::PointManager::setAddPoint(3);
    runBattle();
    advance(0.1f);
    EXPECT_EQ(top().getStageLabel()->getString(), "STG 7");
    EXPECT_EQ(top().getDiaLabel()->getString(), "3個");
    // The counter names the group being fought, so no kills yet reads as 1.
    EXPECT_EQ(top().getEnemyCountLabel()->getString(), "1 / 10");
    EXPECT_FALSE(top().getRevenge()->isVisible());
    EXPECT_FALSE(top().getEscape()->isVisible());

    top().addCoin(1234);
    EXPECT_EQ(data().getCoin(), 1234u);
    EXPECT_EQ(data().getTotalCoinCount(), 1234u);
    EXPECT_EQ(top().getCoinLabel()->getString(), common::CommFunc::numberFormatMeisu(1234ULL, "個"));
    advance(0.2f);
    EXPECT_NEAR(top().getCoinLabel()->getScale(), 0.85f, 0.01f) << "the coins pulse";
    advance(0.25f);
    EXPECT_FLOAT_EQ(top().getCoinLabel()->getScale(), 0.55f);

    // Twelve kills are stored as 10, and the label stays at "10 / 10" too.
    for (int i = 0; i < 12; ++i) data().addStageEnemyKill();
    top().setEnemyKillCountLabel();
    EXPECT_EQ(data().getStageEnemyKillCount(), 10);
    EXPECT_EQ(top().getEnemyCountLabel()->getString(), "10 / 10");
}

TEST_F(BattleTest, ReturningToAStageWhoseBossWasEscapedOffersRevenge) {
    // Nine kills stored before the battle is built are what an escaped boss leaves behind.
    for (int i = 0; i < 9; ++i) data().addStageEnemyKill();
    runBattle();
    EXPECT_TRUE(top().getRevenge()->isVisible());
    EXPECT_FALSE(top().getEscape()->isVisible());
    EXPECT_FALSE(game_->isBossFight()) << "a normal group stands until the player calls the boss";
    top().onRevenge(nullptr);
    EXPECT_TRUE(game_->isBossFight());
    EXPECT_FALSE(top().getRevenge()->isVisible());
    EXPECT_TRUE(top().getEscape()->isVisible());
}

}  // namespace
}  // namespace battletest
