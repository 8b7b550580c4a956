// The HUD's buttons over the field: a press on one is the button's and never a tap on the field,
// so a hero who kills a group in one tap can still call the boss and pass the stage.
#include "BattleFixture.h"
#include "Layer/TopMenu.h"
#include "engine/ui/ControlButton.h"

namespace battletest {
namespace {

TEST_F(BattleTest, APressOnAHudButtonIsNotAFieldTap) {
    for (int i = 0; i < 10; ++i) data().addStageEnemyKill();  // the boss was escaped: revenge shows
    data().setPower(1, 1e9);
    runBattle();
    // In this order: the how-to while a group stands, the boss called, then escaped.
    const struct Case { const char* callback; } cases[] = {{"onHowTo"}, {"onRevenge"}, {"onEscape"}};
    for (const Case& c : cases) {
        ControlButton* button = findButton(&top(), c.callback);
        ASSERT_NE(button, nullptr) << c.callback;
        ASSERT_TRUE(button->isVisible()) << c.callback;
        const unsigned long long taps = data().getTotalTapCount();
        const double hp = game_->getState().getEnemyHp();
        tapNode(button);
        EXPECT_EQ(data().getTotalTapCount(), taps) << c.callback << ": no tap counted";
        EXPECT_FALSE(game_->isEnemyDying()) << c.callback << ": no strike";
        const std::string callback = c.callback;
        if (callback == "onHowTo") EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), hp);
        if (callback == "onRevenge") EXPECT_TRUE(game_->isBossFight()) << "the boss came, unhurt";
        if (callback == "onEscape")
            EXPECT_FALSE(game_->isBossFight()) << "the boss was left, not struck down";
        EXPECT_EQ(data().getStage(), 1);
        game_->getOverlayLayer()->removeAllChildren();  // the how-to dialog
        advance(1.0f);
    }

    // Beside the buttons the field still takes the tap.
    const unsigned long long taps = data().getTotalTapCount();
    tapField();
    EXPECT_EQ(data().getTotalTapCount(), taps + 1);
}

TEST_F(BattleTest, AHiddenHudButtonLeavesItsPlaceToTheField) {
    // Where the revenge and escape buttons sit when they show, the field takes the tap when they do not.
    const struct Case {
        const char* moment;
        bool bossJustBeaten;
        const char* hidden;
    } cases[] = {{"a group stands", false, "onRevenge"},
                 {"a group stands", false, "onEscape"},
                 {"the boss just beaten", true, "onRevenge"},
                 {"the boss just beaten", true, "onEscape"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + ", " + c.hidden);
        TearDown();
        SetUp();
        if (c.bossJustBeaten) {
            for (int i = 1; i < 3; ++i) data().nextStage();
            for (int i = 0; i < 10; ++i) data().addStageEnemyKill();  // escaped before: revenge shows
            data().setPower(1, 1e9);
        }
        runBattle();
        if (c.bossJustBeaten) {
            tapNode(top().getRevenge());
            advance(0.8f);
            ASSERT_TRUE(game_->isBossFight());
            ASSERT_TRUE(tapUntilDead());
            advance(2.0f);  // the success dialog opens and answers
            ASSERT_EQ(game_->getOverlayLayer()->getChildrenCount(), 1u) << "the success dialog";
            press(game_->getOverlayLayer()->getChildren()[0].get(), "onNext");
            advance(1.0f);
            ASSERT_EQ(data().getStage(), 4);
            ASSERT_EQ(game_->getOverlayLayer()->getChildrenCount(), 0u);
            data().setPower(1, 1);  // the next taps strike without killing
        }
        ControlButton* button = findButton(&top(), c.hidden);
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(top().getRevenge()->isVisible());
        ASSERT_FALSE(top().getEscape()->isVisible());
        const Vec2 centre = button->convertToWorldSpace(
            Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        const unsigned long long taps = data().getTotalTapCount();
        const double hp = game_->getState().getEnemyHp();
        tap(centre);
        EXPECT_EQ(data().getTotalTapCount(), taps + 1) << "the tap reached the field";
        EXPECT_LT(game_->getState().getEnemyHp(), hp) << "and struck";
        EXPECT_FALSE(game_->isBossFight()) << "no boss called";
    }
}

TEST_F(BattleTest, AnyHeroCanCallTheEscapedBossAndPassTheStage) {
    const struct Case {
        int stage;
        double power;
    } cases[] = {{4, 1e9}, {11, 2000}, {11, 1e15}, {3, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", power " + std::to_string(c.power));
        TearDown();
        SetUp();
        for (int i = 1; i < c.stage; ++i) data().nextStage();
        for (int i = 0; i < 10; ++i) data().addStageEnemyKill();
        data().setPower(1, c.power);
        runBattle();
        ASSERT_TRUE(top().getRevenge()->isVisible());
        // The player taps the group down and presses "ボスに挑戦" while it dies, or before.
        tapField();
        tapNode(top().getRevenge());
        advance(0.8f);
        ASSERT_TRUE(game_->isBossFight()) << "the boss comes";
        ASSERT_TRUE(tapUntilDead()) << "and falls to the taps";
        advance(1.0f);
        EXPECT_EQ(data().getStage(), c.stage + 1);
    }
}

}  // namespace
}  // namespace battletest
