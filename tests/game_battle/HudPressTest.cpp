// The HUD's buttons over the field: a press on one is the button's and never a tap on the field,
// so a hero who kills a group in one tap can still call the boss and pass the stage.
#include "BattleFixture.h"
#include "Layer/TopMenu.h"
#include "common/PointManager.h"
#include "engine/store/PreferenceStore.h"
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
        if (callback == "onHowTo") {
            EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), hp);
        }
        if (callback == "onRevenge") {
            EXPECT_TRUE(game_->isBossFight()) << "the boss came, unhurt";
        }
        if (callback == "onEscape") {
            EXPECT_FALSE(game_->isBossFight()) << "the boss was left, not struck down";
        }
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

namespace battletest {
namespace {

// The screen box of a node's content.
Rect worldBox(const Node& node) {
    const Size size = node.getContentSize();
    const Vec2 a = node.convertToWorldSpace(Vec2(0, 0)),
               b = node.convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool shown(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// No HUD button lies over another: the escape and the revenge buttons leave the how-to's "?" whole.
TEST_F(BattleTest, TheHudsButtonsNeverCoverEachOther) {
    for (int i = 0; i < 10; ++i) data().addStageEnemyKill();  // the boss was escaped: revenge shows
    runBattle();
    for (const char* moment : {"after an escape", "in the boss fight"}) {
        SCOPED_TRACE(moment);
        if (std::string(moment) == "in the boss fight") {
            tapNode(findButton(&top(), "onRevenge"));
            advance(1.0f);
            ASSERT_TRUE(game_->isBossFight());
        }
        std::vector<const Node*> buttons;
        for (const char* callback : {"onHowTo", "onRevenge", "onEscape"})
            if (ControlButton* button = findButton(&top(), callback); button && shown(*button))
                buttons.push_back(button);
        ASSERT_EQ(buttons.size(), 2u);
        const Rect a = worldBox(*buttons[0]), b = worldBox(*buttons[1]);
        EXPECT_FALSE(a.intersectsRect(b))
            << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width << " x " << a.size.height
            << ") and (" << b.origin.x << ", " << b.origin.y << ", " << b.size.width << " x " << b.size.height
            << ")";
    }
}

// The top bar at the largest values a player reaches: each counter's text stays inside its own
// frame, so the dia count never runs into the stage badge nor the stage number off the screen.
TEST_F(BattleTest, TenDigitCountersFitTheirFrames) {
    struct Case {
        unsigned long long coins;
        int dia, stage;
    } cases[] = {
        {0, 0, 1}, {9999999999ULL, 1234567890, 1234567890}, {18446744073709551615ULL, 2147483646, 999999999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dia) + " dia, stage " + std::to_string(c.stage));
        TearDown();
        SetUp();
        data().setCoin(c.coins);
        common::PointManager::setAddPoint(c.dia);
        director()->getPreferenceStore()->setInt("current_stage", c.stage);
        runBattle();
        advance(1.0f);  // past the coin counter's pulse
        for (Label* label : {top().getCoinLabel(), top().getDiaLabel(), top().getStageLabel()}) {
            ASSERT_NE(label, nullptr);
            const Rect text = worldBox(*label), frame = worldBox(*label->getParent());
            EXPECT_GE(text.getMinX(), frame.getMinX()) << label->getString();
            EXPECT_LE(text.getMaxX(), frame.getMaxX()) << label->getString();
            EXPECT_LE(text.getMaxX(), 640) << label->getString();
        }
        EXPECT_EQ(top().getStageLabel()->getString(), "STG " + std::to_string(c.stage));
    }
}

}  // namespace
}  // namespace battletest
