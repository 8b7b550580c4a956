// The recovery of a skill: measured from the stored start time on the wall clock, so it goes on
// while the game is closed and in a new battle; the grey button and its count-down; the shop's
// full recovery; nothing fires in a battle's first second.
#include "SkillFixture.h"

namespace skilltest {
namespace {

class SkillRecoveryTest : public SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        runBattle();
        steadyEnemy();
    }
    Skill& hero() { return *skill(1); }
    Node& heroButton() { return *skillButton(1); }
    WallClock& clock() { return director()->getWallClock(); }
    // The hero's skill fired at exactly kNow, its one-second effect over and its recovery ticking.
    void fireHeroSkillAtNow() {
        recoverAll();
        ASSERT_TRUE(hero().isReady());
        clock().setFixed(kNow);
        tapNode(&heroButton());
        ASSERT_EQ(data().getSkillCount(1), 1);
        advance(1.5f);
        ASSERT_FALSE(hero().isInvoking());
    }
    // Away from the game until seconds after the skill was fired, then one second of play. The
    // recovery ticks come half a second into it, while the clock still reads that second.
    void awayUntil(int64_t seconds) {
        clock().setFixed(kNow + seconds);
        advance(1.0f);
    }
};

TEST_F(SkillRecoveryTest, NothingFiresInTheBattlesFirstSecond) {
    EXPECT_FALSE(hero().isReady());
    tapNode(&heroButton());
    EXPECT_EQ(data().getTotalSkillCount(), 0);
    advance(1.0f);
    EXPECT_TRUE(hero().isReady()) << "never fired: ready at the first tick";
    EXPECT_EQ(heroButton().getColor(), Color3B::WHITE);
    EXPECT_FALSE(hero().getTimeLabel()->isVisible());
}

TEST_F(SkillRecoveryTest, CountDownMeasuresFromTheMomentOfFiring) {
    fireHeroSkillAtNow();
    ASSERT_EQ(hero().getRecoveryTime(), 180);
    struct Case {
        int64_t away;
        const char* label;
        float gauge;
    };
    for (const Case c : {Case{120, "01 : 00", 120.0f / 180 * 100}, Case{5, "02 : 55", 5.0f / 180 * 100},
                         Case{-10, "02 : 50", 10.0f / 180 * 100}, Case{179, "00 : 01", 179.0f / 180 * 100}}) {
        SCOPED_TRACE(c.away);
        awayUntil(c.away);
        EXPECT_FALSE(hero().isReady());
        EXPECT_EQ(hero().getTimeLabel()->getString(), c.label);
        EXPECT_TRUE(hero().getTimeLabel()->isVisible());
        EXPECT_EQ(hero().getTimeLabel()->getColor(), Color3B::WHITE);
        EXPECT_TRUE(hero().getGaugeFrame()->isVisible());
        EXPECT_NEAR(hero().getGauge()->getPercentage(), c.gauge, 0.01);
        EXPECT_EQ(heroButton().getColor(), Color3B(166, 166, 166));
        auto* button = dynamic_cast<ControlButton*>(&heroButton());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getBackgroundSprite()->getDisplayedColor(), Color3B(166, 166, 166)) << "drawn grey";
        EXPECT_EQ(hero().getTimeLabel()->getDisplayedColor(), Color3B::WHITE) << "the count-down is not";
    }
}

TEST_F(SkillRecoveryTest, SecondUseWaitsUntilTheRecoveryTimeHasPassed) {
    fireHeroSkillAtNow();
    awayUntil(100);
    tapNode(&heroButton());
    EXPECT_EQ(data().getSkillCount(1), 1) << "still recovering";
    EXPECT_FALSE(hero().isInvoking());

    awayUntil(180);
    EXPECT_TRUE(hero().isReady());
    EXPECT_EQ(heroButton().getColor(), Color3B::WHITE);
    EXPECT_FALSE(hero().getTimeLabel()->isVisible());
    EXPECT_FALSE(hero().getGaugeFrame()->isVisible());
    EXPECT_EQ(hero().getTimeLabel()->getString(), "00:00");
    tapNode(&heroButton());
    EXPECT_EQ(data().getSkillCount(1), 2);
    EXPECT_EQ(data().getTotalSkillCount(), 2);
}

TEST_F(SkillRecoveryTest, RecoveryGoesOnInANewBattle) {
    fireHeroSkillAtNow();
    EXPECT_EQ(data().readInt(Skill::recoveryKey(1), 0), static_cast<int>(kNow));
    clock().setFixed(kNow + 60);
    runBattle();
    EXPECT_FALSE(hero().isReady());
    EXPECT_EQ(hero().getTimeLabel()->getString(), "02 : 00") << "shown from the start";
    EXPECT_EQ(heroButton().getColor(), Color3B(166, 166, 166));
    advance(1.0f);
    EXPECT_FALSE(hero().isReady());
    clock().setFixed(kNow + 200);
    advance(1.0f);
    EXPECT_TRUE(hero().isReady());
}

TEST_F(SkillRecoveryTest, FullRecoveryMakesEverySkillReadyWithinASecond) {
    fireHeroSkillAtNow();
    awayUntil(10);
    under().fullRecoverySkill();
    EXPECT_EQ(data().readInt(Skill::recoveryKey(1), -1), 0);
    advance(1.0f);
    EXPECT_TRUE(hero().isReady());
    EXPECT_EQ(heroButton().getColor(), Color3B::WHITE);
}

TEST_F(SkillRecoveryTest, PressDoesNothingWhileAPageIsOpen) {
    recoverAll();
    under().getTutorialArrowSkill()->setVisible(true);
    under().getUnderLayerBase()->setTag(2);
    tapNode(&heroButton());
    EXPECT_EQ(data().getTotalSkillCount(), 0);
    EXPECT_TRUE(hero().isReady());
    EXPECT_TRUE(under().getTutorialArrowSkill()->isVisible()) << "the arrow waits too";

    under().getUnderLayerBase()->setTag(0);
    tapNode(&heroButton());
    EXPECT_EQ(data().getTotalSkillCount(), 1);
    EXPECT_FALSE(under().getTutorialArrowSkill()->isVisible());
}

TEST_F(SkillRecoveryTest, PressOnARecoveringSkillStillTakesTheArrowAway) {
    under().getTutorialArrowSkill()->setVisible(true);
    tapNode(&heroButton());  // the first second: not ready
    EXPECT_EQ(data().getTotalSkillCount(), 0);
    EXPECT_FALSE(under().getTutorialArrowSkill()->isVisible());
}

}  // namespace
}  // namespace skilltest
