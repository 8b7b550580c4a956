// The special attack: the gauge that every kill fills, the button that shows once it is full and
// a fellow is there to join in, the party's strike and its cut-in, played once per full gauge.
#include "SkillFixture.h"

namespace skilltest {
namespace {

class SpAttackTest : public SkillTest {
protected:
    // One tap kills the group on the field; the next comes 0.7 s later.
    void killGroup() {
        data().setPower(1, 1e15);
        ASSERT_FALSE(game_->isEnemyDying());
        tapField();
        ASSERT_TRUE(game_->isEnemyDying());
        advance(0.8f);
    }
    ControlButton& button() { return *under().getSpAttackBtn(); }
    float gauge() { return under().getSpGauge()->getPercentage(); }
};

TEST_F(SpAttackTest, GaugeFillsWithKillsAndTheStrikeFiresOnce) {
    runBattle(11);  // two fellows on the field
    ASSERT_EQ(game_->getFellowIds(), (std::vector<int>{2, 3}));
    EXPECT_EQ(gauge(), 0);
    killGroup();
    EXPECT_EQ(data().getSpAttackEnemyCount(), 1);
    EXPECT_NEAR(gauge(), 5, 0.01);
    for (int kill = 2; kill <= 19; ++kill) under().addSpAttackEnemy();
    EXPECT_FALSE(button().isVisible());
    EXPECT_NEAR(gauge(), 95, 0.01);
    killGroup();
    EXPECT_EQ(data().getSpAttackEnemyCount(), 20);
    EXPECT_EQ(gauge(), 100);
    EXPECT_TRUE(button().isVisible());

    data().setPower(1, 100);
    steadyEnemy();
    game_->getRules().fellowPowerRate = 0;  // only the strike counts
    tapNode(&button());
    EXPECT_DOUBLE_EQ(damageTaken(), 100.0 * 20 * 3) << "the hero's power x 20 for each of three";
    EXPECT_FALSE(button().isVisible());
    EXPECT_EQ(data().getSpAttackEnemyCount(), 0);
    EXPECT_EQ(gauge(), 0);

    SpAttackLayer* layer = game_->getSpAttackLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->getTimelineManager()->getRunningSequenceName(), "Attack");
    for (int tag = 1; tag <= 7; ++tag)
        EXPECT_EQ(layer->getChildByTag(tag)->isVisible(), tag <= 3) << "party picture " << tag;

    tapNode(&button());
    EXPECT_DOUBLE_EQ(damageTaken(), 6000) << "the hidden button strikes no more";
    advance(2.0f);
    EXPECT_FALSE(layer->isVisible()) << "the cut-in hides when its timeline ends";
}

TEST_F(SpAttackTest, HeroAloneNeverSeesTheButton) {
    runBattle(1);
    ASSERT_TRUE(game_->getFellowIds().empty());
    data().setSpAttackEnemyCount(19);
    killGroup();
    EXPECT_EQ(data().getSpAttackEnemyCount(), 20);
    EXPECT_EQ(gauge(), 100);
    EXPECT_FALSE(button().isVisible());
}

TEST_F(SpAttackTest, GaugeStopsAtTwenty) {
    runBattle(6);
    data().setSpAttackEnemyCount(20);
    killGroup();
    EXPECT_EQ(data().getSpAttackEnemyCount(), 20);
    EXPECT_TRUE(button().isVisible());
}

TEST_F(SpAttackTest, FullGaugeFromAnEarlierBattleShowsTheButton) {
    data().setSpAttackEnemyCount(20);
    runBattle(6);
    EXPECT_TRUE(button().isVisible());
    EXPECT_FALSE(game_->getSpAttackLayer()->isVisible()) << "the cut-in waits, hidden";
}

}  // namespace
}  // namespace skilltest
