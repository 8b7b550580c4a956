// The battle's loop: a group's death, its payment 0.7 seconds later, the stage's ten kills and the
// call of the boss, and the after-death sequence that a removal cancels.
#include <memory>

#include "BattleFixture.h"
#include "Dialog/CommonDialog.h"
#include "engine/host/StaticMethodHost.h"
#include "tests/support/RecordingHost.h"

namespace battletest {
namespace {

using testsupport::RecordingHost;

// Runs the battle with exact damage, so that a test can end a group in one blow and then step the
// clock through the after-death sequence.
class EnemyWaveTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        runBattle();
        game_->getRules().criticalRate = 0;  // no criticals: exact damage
    }
    // Deals one more than the HP left, so one call ends a group of whatever size, mini-boss
    // included. It takes the same path as a hit that shows its damage, and so leaves one label on
    // the screen.
    void kill() { game_->showDamageLabel(static_cast<long double>(game_->getState().getEnemyHp()) + 1, 600); }
};

TEST_F(EnemyWaveTest, DeathIsCountedAtOnceAndPaidSevenTenthsLater) {
    const auto coins = data().getCoin();
    const auto kills = data().getTotalKillCount();
    // Moves the wall clock off kNow, so the stored kill time can only match if it was read at the
    // moment of death.
    director()->getWallClock().advance(12);
    kill();
    EXPECT_TRUE(game_->isEnemyDying());
    EXPECT_TRUE(game_->getEnemies().empty());
    EXPECT_EQ(data().getTotalKillCount(), kills + 1);
    EXPECT_EQ(data().getEnemyKillTime(), kNow + 12);
    EXPECT_EQ(data().getCoin(), coins);
    // The one label counted below is the one kill() made; the tap must add none.
    tapField();
    EXPECT_EQ(damageLabelCount(), 1u) << "a tap on a dying group shows no label";

    // Checks on both sides of the 0.7 s mark: nothing paid at 0.65 s, everything done by 0.75 s.
    advance(0.65f);
    EXPECT_EQ(data().getCoin(), coins);
    EXPECT_TRUE(game_->getEnemies().empty());
    advance(0.1f);
    EXPECT_EQ(data().getCoin(), coins + 1);  // stage 1 pays 1 a group
    EXPECT_EQ(data().getTotalCoinCount(), coins + 1);
    EXPECT_EQ(data().getStageEnemyKillCount(), 1);
    // The label shows the enemy now being fought, kills + 1, so one kill reads "2 / 10".
    EXPECT_EQ(top().getEnemyCountLabel()->getString(), "2 / 10");
    EXPECT_FALSE(game_->isEnemyDying());
    EXPECT_FALSE(game_->getEnemies().empty());
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), game_->getState().getEnemyMaxHp());
}

TEST_F(EnemyWaveTest, SecondDeathNoticeIsIgnored) {
    kill();
    // Both calls arrive while the group is already dying. Were either taken as a new death, the
    // kill count or the payment would double.
    game_->deadEnemies();
    top().minusEnemyHp(10);
    advance(1.0f);
    EXPECT_EQ(data().getTotalKillCount(), 1);
    EXPECT_EQ(data().getStageEnemyKillCount(), 1);
    EXPECT_EQ(data().getCoin(), 1u);
}

TEST_F(EnemyWaveTest, RemovalCancelsThePendingPayment) {
    kill();
    advance(0.3f);
    // The coin, the stage's kill and the next group all hang on one sequence, so a removal 0.3 s
    // into it loses all three. The dying flag is cleared by that sequence too, which is why it is
    // still set two seconds later.
    game_->removeEnemies();
    advance(2.0f);
    EXPECT_EQ(data().getCoin(), 0u);
    EXPECT_EQ(data().getStageEnemyKillCount(), 0);
    EXPECT_TRUE(game_->getEnemies().empty()) << "no next group without the after-death sequence";
    EXPECT_TRUE(game_->isEnemyDying());
}

TEST_F(EnemyWaveTest, TwoEnemyGroupDiesAsAWhole) {
    // The size of a group varies from one creation to the next, so groups are redrawn, at most 50
    // times, until a pair comes. The assertion after the loop stops the test if none did.
    for (int i = 0; i < 50 && game_->getEnemies().size() != 2; ++i) {
        game_->removeEnemies();
        game_->createEnemies();
    }
    ASSERT_EQ(game_->getEnemies().size(), 2u);
    EXPECT_EQ(
        top().getEnemyNameLabel()->getString().substr(top().getEnemyNameLabel()->getString().size() - 3),
        " x2");
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyMaxHp(), common::BattleRules::getEnemyHp())
        << "two enemies share one enemy's HP";
    // A copy, because the game's own list is empty as soon as the group dies, while the checks
    // below still need both figures.
    const auto pair = game_->getEnemies();
    kill();
    // Out of the list but not yet off the field: the dying figures stay as half-clear children of
    // the enemies' node, and are gone by 0.55 s, before the payment.
    for (const auto& enemy : pair) {
        EXPECT_EQ(enemy->getOpacity(), 150);
        EXPECT_EQ(enemy->getParent(), game_->getEnemiesNode());
    }
    advance(0.55f);
    for (const auto& enemy : pair) EXPECT_EQ(enemy->getParent(), nullptr);
    advance(0.2f);
    EXPECT_EQ(data().getCoin(), 1u) << "a pair pays as one enemy";
}

TEST_F(EnemyWaveTest, NinthKillCallsTheBossAndTheTenthAfterAnEscapeDoesNot) {
    // Eight kills are written straight to the save, so the one fought below is the ninth. The
    // label then reads 9 + 1 = "10 / 10" and the boss takes the tenth place.
    for (int i = 0; i < 8; ++i) data().addStageEnemyKill();
    kill();
    advance(0.75f);
    EXPECT_EQ(data().getStageEnemyKillCount(), 9);
    EXPECT_EQ(top().getEnemyCountLabel()->getString(), "10 / 10");
    EXPECT_TRUE(game_->isBossFight());
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyMaxHp(), 62.0) << "stage 1's mini-boss: 2.0 x 31";
    EXPECT_EQ(game_->getEnemies().size(), 1u);
    advance(0.35f);  // past its pop-in
    EXPECT_FLOAT_EQ(game_->getEnemies()[0]->getScale(), 0.8f);
    EXPECT_TRUE(top().getEscape()->isVisible());
    EXPECT_FALSE(top().getRevenge()->isVisible());

    // The escape leaves the counter at 9; the next kill makes it 10 and brings a normal group.
    top().onEscape(nullptr);
    EXPECT_FALSE(game_->isBossFight());
    EXPECT_TRUE(top().getRevenge()->isVisible());
    EXPECT_FALSE(top().isBossTimerRunning());
    // The count goes from 9 to 10 without calling the boss again. The new group has the normal 31
    // HP, half the mini-boss's 62, and the revenge button stays as the way back to the boss.
    kill();
    advance(0.75f);
    EXPECT_EQ(data().getStageEnemyKillCount(), 10);
    EXPECT_FALSE(game_->isBossFight());
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyMaxHp(), 31.0);
    EXPECT_TRUE(top().getRevenge()->isVisible());
}

TEST_F(EnemyWaveTest, ThirdKillOfALifeShowsItsMessageOnce) {
    // Counts the open dialogs with this text key. Other children of the overlay fail the cast and
    // are passed over.
    auto shown = [&](const std::string& key) {
        int count = 0;
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (auto* dialog = dynamic_cast<CommonDialog*>(child.get()); dialog && dialog->textKey == key)
                ++count;
        return count;
    };
    for (int i = 0; i < 2; ++i) {
        kill();
        advance(0.75f);
    }
    EXPECT_EQ(game_->getOverlayLayer()->getChildrenCount(), 0u);
    kill();
    advance(0.75f);
    EXPECT_EQ(shown("tutorial_3"), 1);
    // Close it and whatever the tutorial opens after it.
    for (int i = 0; i < 10 && game_->getOverlayLayer()->getChildrenCount() > 0; ++i)
        game_->getOverlayLayer()->removeAllChildren();
    // The fourth kill: with the overlay emptied first, a count of 0 means the message was not
    // opened a second time.
    kill();
    advance(0.75f);
    EXPECT_EQ(shown("tutorial_3"), 0);
}

TEST_F(EnemyWaveTest, EveryFifthStageIsReported) {
    auto host = std::make_shared<RecordingHost>();
    StaticMethodHost::install(host);
    // The battle starts at stage 1, so fourteen steps bring it to 15; only the arrivals at 5, 10
    // and 15 may be reported.
    for (int stage = 2; stage <= 15; ++stage) game_->nextStage();
    // Uninstalled before the checks, so later tests do not report to this recorder; the shared
    // pointer held here keeps its calls readable.
    StaticMethodHost::install(nullptr);
    std::vector<std::string> labels;
    // The name is tested first, so std::get, which throws on another type, looks only at the
    // arguments of trackEvent calls.
    for (const auto& call : host->calls)
        if (call.name == "trackEvent" && std::get<std::string>(call.args.at(0)) == "Stage") {
            EXPECT_EQ(std::get<std::string>(call.args.at(1)), "play");
            labels.push_back(std::get<std::string>(call.args.at(2)));
        }
    EXPECT_EQ(labels, (std::vector<std::string>{"5", "10", "15"}));
    EXPECT_EQ(top().getStageLabel()->getString(), "STG 15");
}

}  // namespace
}  // namespace battletest
