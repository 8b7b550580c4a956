// Taps on the battle field: the menu line, one finger at a time, dialogs, and the hits that are
// dropped while the battle is paused or the group is dying.
#include "BattleFixture.h"

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace battletest {
namespace {

// Touches are followed from the screen to the group's HP: an accepted touch raises the total tap
// count, and a hit puts a number on the damage layer and lowers the HP. There are two separate
// gates, one that refuses touches at the menu line, for a second finger or under an open dialog,
// and one that drops hits while the battle is held or the group is dying. Some tests send touches
// and others call showDamageLabel directly, which fixes the damage and gets past the first gate.
// This first test checks the starting state, a stage 1 group with 31 HP.
TEST_F(BattleTest, BuildsTheSceneWithItsLayersAndFirstGroup) {
    runBattle();
    EXPECT_EQ(scene_->getName(), "MainGame");
    Node* overlay = game_->getChildByTag(MainGame::kOverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay, game_->getOverlayLayer());
    EXPECT_EQ(overlay->getLocalZOrder(), 10000);
    ASSERT_NE(game_->getHero(), nullptr);
    EXPECT_EQ(game_->getHero()->getLocalZOrder(), 1);
    EXPECT_EQ(game_->getDamageLayer()->getLocalZOrder(), 2);
    EXPECT_EQ(game_->getEnemiesNode()->getLocalZOrder(), 0);
    EXPECT_FALSE(game_->getEnemies().empty());
    EXPECT_FALSE(game_->isEnemyDying());
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), common::BattleRules::getEnemyHp());
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyMaxHp(), 31.0);
    EXPECT_EQ(data().getEnemyHp(), 31.0);
    EXPECT_FALSE(game_->getRules().getCharaInfo(1).empty());
}

TEST_F(BattleTest, AcceptsTouchesOnlyAboveTheMenuLine) {
    runBattle();
    struct Case {
        float y;
        bool attacks;
    };
    // The line lies at y = 360 and belongs to the menu itself: 360 is refused and 360.5 attacks.
    for (const Case c :
         {Case{100, false}, Case{360, false}, Case{360.5f, true}, Case{361, true}, Case{1000, true}}) {
        const auto before = data().getTotalTapCount();
        touchDown(1, c.y);
        EXPECT_EQ(game_->isTouching(), c.attacks) << c.y;
        EXPECT_EQ(data().getTotalTapCount(), before + (c.attacks ? 1 : 0)) << c.y;
        // The finger is lifted even after a refused touch, so the next case starts with none down.
        touchUp(1, c.y);
        EXPECT_FALSE(game_->isTouching());
    }
}

TEST_F(BattleTest, SecondFingerDoesNotAttackAgain) {
    runBattle();
    const auto before = data().getTotalTapCount();
    const double hp = game_->getState().getEnemyHp();
    // The first argument is the finger's id; while finger 1 is down, finger 2 neither attacks nor
    // takes over the touch.
    touchDown(1, 700);
    touchDown(2, 800);
    EXPECT_EQ(data().getTotalTapCount(), before + 1);
    touchUp(2, 800);
    EXPECT_TRUE(game_->isTouching()) << "the second finger's end must not free the first";
    touchUp(1, 700);
    EXPECT_LT(game_->getState().getEnemyHp(), hp);
    touchDown(2, 800);
    EXPECT_EQ(data().getTotalTapCount(), before + 2) << "a new touch after the first ended attacks";
    touchUp(2, 800);
}

TEST_F(BattleTest, RefusesTouchesWhileADialogIsOpen) {
    runBattle();
    // A plain node is enough: a child on the overlay layer blocks touches, whatever its type.
    game_->getOverlayLayer()->addChild(Node::create());
    const auto before = data().getTotalTapCount();
    tapField();
    EXPECT_EQ(data().getTotalTapCount(), before);
    game_->getOverlayLayer()->removeAllChildren();
    tapField();
    EXPECT_EQ(data().getTotalTapCount(), before + 1);
}

TEST_F(BattleTest, HitsAreDroppedWhilePausedOrDying) {
    runBattle();
    const double hp = game_->getState().getEnemyHp();
    // The addresses of these two variables serve as the owners' keys for holding the battle; their
    // values are not used.
    int conversation = 0, dialog = 0;
    game_->holdBattle(&conversation);
    game_->holdBattle(&dialog);
    game_->showDamageLabel(5, 600);
    game_->releaseBattle(&conversation);
    game_->releaseBattle(&conversation);  // a second release by the same owner frees nothing more
    EXPECT_TRUE(game_->isBattlePaused()) << "the dialog still holds the battle";
    tapField();
    // This covers both the direct hit and the tap above, since neither may leave a number.
    EXPECT_EQ(damageLabelCount(), 0u);
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), hp);

    game_->releaseBattle(&dialog);
    EXPECT_FALSE(game_->isBattlePaused());
    // The group's HP has run out: hits wait for the next group.
    ASSERT_TRUE(tapUntilDead());
    const double deadHp = game_->getState().getEnemyHp();
    // Numbers from the killing taps may still be on the layer, so the count is compared with this
    // value and not with 0.
    size_t labels = damageLabelCount();
    game_->showDamageLabel(5, 600);
    game_->showDamageSpLabel(5, 600, 320, 3.0f);
    EXPECT_EQ(damageLabelCount(), labels);
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), deadHp);

    // The limit of 600 frames makes a group that never finishes dying fail at the assert below,
    // where an open loop would hang.
    for (int i = 0; i < 600 && game_->isEnemyDying(); ++i) director()->mainLoop(kFrame);
    ASSERT_FALSE(game_->isEnemyDying());
    const double nextHp = game_->getState().getEnemyHp();
    // Old numbers may have faded out during the wait, so the count is taken afresh.
    labels = damageLabelCount();
    game_->showDamageLabel(5, 600);
    EXPECT_EQ(damageLabelCount(), labels + 1);
    EXPECT_LT(game_->getState().getEnemyHp(), nextHp);
}

TEST_F(BattleTest, DamageLabelsRiseFadeAndGo) {
    runBattle();
    game_->getRules().criticalRate = 0;
    // The label cuts 7.9 to "7" while the group loses the full amount, 31 − 7.9 = 23.1.
    game_->showDamageLabel(7.9L, 600);
    ASSERT_EQ(damageLabelCount(), 1u);
    auto* label = dynamic_cast<Label*>(game_->getDamageLayer()->getChildren().back().get());
    EXPECT_EQ(label->getString(), "7");
    EXPECT_FLOAT_EQ(label->getScale(), 0.8f);
    EXPECT_EQ(label->getColor(), Color3B(255, 0, 0));
    // A label starts invisible, is fully shown by 0.2 seconds and has left the layer by 0.75.
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_TRUE(label->getPositionX() == 100 || label->getPositionX() == 90);
    EXPECT_EQ(game_->getPosition(), Vec2(0, 0)) << "no shake without a critical";
    advance(0.2f);
    EXPECT_EQ(label->getOpacity(), 255);
    advance(0.55f);
    EXPECT_EQ(damageLabelCount(), 0u);
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), 31.0 - 7.9);
}

TEST_F(BattleTest, CriticalHitMultipliesShowsLargerAndShakesTheScreen) {
    runBattle();
    game_->getRules().allCritical = true;
    // The multiplier varies: a hit of 10 shows 50 to 99, so twenty hits try the range and not one
    // lucky value.
    for (int i = 0; i < 20; ++i) {
        // The HP is refilled each round so that the group cannot die, because a dying group would
        // drop the next hit.
        game_->getState().setGroupHp(1e9, 1e9);
        game_->showDamageLabel(10, 600);
        auto* label = dynamic_cast<Label*>(game_->getDamageLayer()->getChildren().back().get());
        const int shown = std::stoi(label->getString());
        EXPECT_GE(shown, 50);
        EXPECT_LE(shown, 99);
        EXPECT_FLOAT_EQ(label->getScale(), 1.32f);
        // The shown number has lost its fraction, so it may differ from the HP taken by up to 1.
        EXPECT_NEAR(1e9 - game_->getState().getEnemyHp(), shown, 1.0)
            << "the label shows the damage dealt, truncated";
        advance(0.04f);
        EXPECT_GT(game_->getPositionX(), 5.0f);
        EXPECT_LT(game_->getPositionY(), -10.0f);
        advance(0.05f);
        // The shake moves the whole battle node and must end exactly at the origin, or repeated
        // criticals would push the screen away bit by bit.
        EXPECT_EQ(game_->getPosition(), Vec2(0, 0));
    }
}

}  // namespace
}  // namespace battletest
