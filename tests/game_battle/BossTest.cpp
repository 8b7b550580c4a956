// Boss fights: the 30-second timer and its time-out, the pause that freezes it, the boss that
// falls as the time runs out, one result per fight, the chapter bosses and the final three.
#include <functional>
#include <typeinfo>

#include "BattleFixture.h"
#include "Dialog/BossFailureDialog.h"
#include "Dialog/BossSuccessDialog.h"
#include "Layer/TextBox.h"
#include "common/PointManager.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/Sprite.h"

namespace battletest {
namespace {

class BossTest : public BattleTest {
protected:
    // The battle on stage, its counter at 9 (the boss is due), no criticals.
    void runOnStage(int stage) {
        for (int i = 1; i < stage; ++i) data().nextStage();
        for (int i = 0; i < 9; ++i) data().addStageEnemyKill();
        runBattle();
        game_->getRules().criticalRate = 0;
    }
    template <class T>
    int openCount() const {
        int count = 0;
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (dynamic_cast<T*>(child.get())) ++count;
        return count;
    }
    template <class T>
    T* open() const {
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }
    void kill() { game_->showDamageLabel(static_cast<long double>(game_->getState().getEnemyHp()) + 1, 600); }
    void callMiniBoss() {
        game_->removeEnemies();
        game_->appearanceBoss();
    }
    // Closes the conversation on the overlay, as the player's skip and last tap do.
    void closeConversation() {
        TextBox* box = open<TextBox>();
        ASSERT_NE(box, nullptr);
        box->hide();
        advance(1);
    }
    // Stage 50 played to the third final boss: its story, the first two beaten, each story read.
    void reachTheLastFinalBoss() {
        ASSERT_NO_FATAL_FAILURE(runOnStage(50));
        top().onRevenge(nullptr);
        ASSERT_NO_FATAL_FAILURE(closeConversation());
        for (int beaten = 0; beaten < 2; ++beaten) {
            kill();
            advance(0.75f);
            ASSERT_NO_FATAL_FAILURE(closeConversation());
        }
        ASSERT_EQ(bossId(0), "bossLastEvol");
    }
    std::string bossId(size_t i) const {
        const engine::ValueMap& row = game_->getEnemies().at(i)->getCharaInfo();
        return row.at("id").asString();
    }
};

TEST_F(BossTest, MiniBossTimerRunsThirtySecondsThenOffersTheFailureDialog) {
    runOnStage(3);
    callMiniBoss();
    EXPECT_TRUE(game_->isBossFight());
    ASSERT_EQ(game_->getEnemies().size(), 1u);
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyMaxHp(), 5.0 * common::BattleRules::getEnemyHp(3));
    EXPECT_TRUE(top().isBossTimerRunning()) << "stage 3 has no message before the alert";
    EXPECT_EQ(top().getBossTimeLabel()->getString(), "30.0");
    // Legible at a glance: its line stands at least 24 points tall on the bar.
    const Label* timer = top().getBossTimeLabel();
    EXPECT_GE(timer->convertToWorldSpace(Vec2(0, timer->getContentSize().height)).y -
                  timer->convertToWorldSpace(Vec2(0, 0)).y,
              24.0f);
    EXPECT_TRUE(top().getBossHpFrame()->isVisible());
    EXPECT_EQ(audio_->currentMusic(), "sounds/bgm_boss.mp3");

    advance(29.85f);
    EXPECT_EQ(openCount<BossFailureDialog>(), 0);
    EXPECT_GT(top().getBossTimeLeft(), 0.0f);
    advance(0.2f);
    EXPECT_EQ(openCount<BossFailureDialog>(), 1);
    EXPECT_EQ(top().getBossTimeLabel()->getString(), "0.0");
    EXPECT_FALSE(top().isBossTimerRunning());
    EXPECT_TRUE(game_->isBattlePaused());
    const double hp = game_->getState().getEnemyHp();
    tapField();
    EXPECT_DOUBLE_EQ(game_->getState().getEnemyHp(), hp) << "no hits while the result is open";
}

TEST_F(BossTest, RetryIsAFreshTenSecondLimit) {
    runOnStage(3);
    callMiniBoss();
    advance(12);
    game_->retryBoss();
    EXPECT_FLOAT_EQ(top().getBossTimeLimit(), 10.0f);
    EXPECT_EQ(top().getBossTimeLabel()->getString(), "10.0");
    advance(9.9f);
    EXPECT_EQ(openCount<BossFailureDialog>(), 0);
    advance(0.2f);
    EXPECT_EQ(openCount<BossFailureDialog>(), 1);
}

TEST_F(BossTest, PausedBattleFreezesTheTimer) {
    runOnStage(3);
    callMiniBoss();
    int conversation = 0;
    // The variable's address identifies who holds the battle, so the release has to pass the same
    // one. Forty seconds would be more than the whole limit if the clock still ran.
    game_->holdBattle(&conversation);
    advance(40);
    EXPECT_FLOAT_EQ(top().getBossTimeLeft(), 30.0f);
    EXPECT_EQ(openCount<BossFailureDialog>(), 0) << "a time-out behind a conversation would be lost";
    game_->releaseBattle(&conversation);
    advance(30.1f);
    EXPECT_EQ(openCount<BossFailureDialog>(), 1);
}

TEST_F(BossTest, BossThatFallsAsTheTimeRunsOutIsBeaten) {
    runOnStage(3);
    callMiniBoss();
    advance(29.85f);  // one tick of the clock left
    // Read before the kill, so the difference afterwards is the boss's payment alone.
    const auto coins = data().getCoin();
    kill();
    director()->mainLoop(0.1f);  // the frame the time would have run out in
    EXPECT_EQ(openCount<BossFailureDialog>(), 0);
    advance(0.7f);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 1);
    EXPECT_EQ(openCount<BossFailureDialog>(), 0);
    EXPECT_EQ(data().getStage(), 4);
    EXPECT_EQ(data().getTotalBossKillCount(), 1);
    EXPECT_EQ(data().getStageEnemyKillCount(), 0);
    // The cast comes after the multiplication by five, so any fraction is cut off once, from the
    // product.
    EXPECT_EQ(data().getCoin(),
              coins + static_cast<unsigned long long>(game_->getRules().getCoinFromEnemy(3) * 5.0));
    EXPECT_FALSE(top().getBossHpFrame()->isVisible());
    EXPECT_FALSE(game_->isBossFight());
}

TEST_F(BossTest, OneResultPerFightEvenIfTheClockTicksDuringTheDeath) {
    runOnStage(3);
    callMiniBoss();
    advance(29.85f);
    kill();
    // A clock that kept ticking through the death would time out now; the win stands alone.
    game_->showBossResultDialog(false);
    advance(0.2f);
    EXPECT_EQ(openCount<BossFailureDialog>(), 0);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 0);
    advance(0.6f);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 1);
    game_->getOverlayLayer()->removeAllChildren();
    game_->showBossResultDialog(true);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 0) << "the fight already had its success";
    EXPECT_EQ(data().getTotalBossKillCount(), 1);
}

TEST_F(BossTest, AWinWhileTheBattleIsHeldOpensItsDialogOnceReleased) {
    // The mini-boss falls, and within its 0.7 s a story replay from the story page holds the battle.
    runOnStage(3);
    callMiniBoss();
    advance(1);
    const int dia = common::PointManager::getPointCount();
    kill();
    const int story = 0;
    game_->holdBattle(&story);
    advance(2);
    EXPECT_EQ(data().getStage(), 4);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 0) << "nothing opens over the story";
    game_->releaseBattle(&story);
    ASSERT_EQ(openCount<BossSuccessDialog>(), 1) << "the win was kept for the end of the story";
    advance(1);
    EXPECT_EQ(common::PointManager::getPointCount(), dia + 1) << "the kill paid its dia";
    EXPECT_EQ(top().getDiaLabel()->getString(), std::to_string(dia) + "個")
        << "shown when the dialog is left";
    press(open<BossSuccessDialog>(), "onNext");
    EXPECT_EQ(common::PointManager::getPointCount(), dia + 1) << "paid once";
    EXPECT_EQ(top().getDiaLabel()->getString(), std::to_string(dia + 1) + "個");
    game_->holdBattle(&story);
    game_->releaseBattle(&story);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 0) << "once";
}

TEST_F(BossTest, EscapeAndRevengeWaitWhileTheBossIsDying) {
    runOnStage(3);
    callMiniBoss();
    advance(1);
    kill();
    // The handlers are called directly, so it is they that must refuse during the death, whatever
    // state their buttons are in.
    top().onEscape(nullptr);
    top().onRevenge(nullptr);
    advance(0.75f);
    EXPECT_EQ(data().getStage(), 4) << "the win was not cancelled";
    EXPECT_EQ(data().getTotalBossKillCount(), 1);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 1);
    EXPECT_FALSE(game_->isBossFight());
}

TEST_F(BossTest, ChapterBossesByChapter) {
    struct Case {
        int stage;
        std::vector<std::string> keys;  // the figures on the field, the named one last
    };
    for (const Case& c : {Case{5, {"boss1"}}, Case{25, {"nyaki"}}, Case{35, {"boss5"}}, Case{45, {"boss9"}},
                          Case{40, {"boss7", "boss8"}}}) {
        TearDown();
        SetUp();
        runOnStage(c.stage);
        game_->removeEnemies();
        game_->createBossEnemy();
        ASSERT_EQ(game_->getEnemies().size(), c.keys.size()) << c.stage;
        for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(bossId(i), c.keys[i]) << c.stage;
        EXPECT_EQ(top().getEnemyNameLabel()->getString(),
                  game_->getRules().getEnemyCharaInfo(c.keys.back()).at("name").asString());
        EXPECT_DOUBLE_EQ(game_->getState().getEnemyMaxHp(), 8.0 * common::BattleRules::getEnemyHp(c.stage))
            << c.stage;
        EXPECT_FALSE(game_->isEnemyDying());
    }
    // Chapter 8: the second figure stands behind and above the first.
    EXPECT_EQ(game_->getEnemies()[0]->getPosition(), Vec2(130, 770));
    EXPECT_EQ(game_->getEnemies()[0]->getLocalZOrder(), 1);
    EXPECT_EQ(game_->getEnemies()[1]->getPosition(), Vec2(145, 870));
}

TEST_F(BossTest, FinalBossesComeInThreeAndTheLastEndsTheChapter) {
    runOnStage(50);
    const double hp = common::BattleRules::getEnemyHp(50);
    struct Step {
        const char* key;
        double multiplier;
    };
    for (const Step& step : {Step{"nyaki_evo", 7.0}, Step{"bossLast", 7.5}, Step{"bossLastEvol", 8.0}}) {
        game_->removeEnemies();
        game_->createBossEnemy();
        EXPECT_EQ(bossId(0), step.key);
        EXPECT_DOUBLE_EQ(game_->getState().getEnemyMaxHp(), step.multiplier * hp) << step.key;
    }
    EXPECT_EQ(game_->getLastBossIndex(), 3);
    ASSERT_NE(game_->getBgImage(), nullptr);
    ASSERT_NE(game_->getBgImage()->getTexture(), nullptr);
    EXPECT_NE(game_->getBgImage()->getTexture()->getPath().find("stage08.png"), std::string::npos);

    game_->setBossAppearance(true);
    kill();
    advance(0.75f);
    EXPECT_EQ(data().getStage(), 51);
    EXPECT_EQ(data().getTotalBossKillCount(), 1);
    EXPECT_EQ(game_->getLastBossIndex(), 0);
    TextBox* box = open<TextBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->purpose, ConversationPurpose::Ending);
    EXPECT_EQ(box->conversationKey, "chapter10_boss_after_3");
}

TEST_F(BossTest, LeavingTheLastFinalBossBringsBackTheChapterEitherWayOut) {
    struct WayOut {
        const char* name;
        std::function<void()> leave;
    };
    // Each way out runs against the battle that is current when it is called, since the lambdas
    // reach it through the fixture. The second one lets the thirty seconds run out to get its
    // dialog.
    const WayOut ways[] = {
        {"the HUD's escape button", [this] { tapNode(top().getEscape()); }},
        {"the failure dialog's escape",
         [this] {
             advance(30.05f);
             BossFailureDialog* dialog = open<BossFailureDialog>();
             ASSERT_NE(dialog, nullptr);
             advance(0.7f);
             press(dialog, "onEscape");
         }},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        // True for every way but the first, which uses the world the test framework already set
        // up.
        if (&way != ways) {
            TearDown();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(reachTheLastFinalBoss());
        ASSERT_NE(game_->getBgImage()->getTexture()->getPath().find("stage08.png"), std::string::npos);
        ASSERT_TRUE(top().getEscape()->isVisible());

        // An assertion failing inside the lambda ends only the lambda, so the wrapper is needed to
        // stop the test.
        ASSERT_NO_FATAL_FAILURE(way.leave());
        EXPECT_NE(game_->getBgImage()->getTexture()->getPath().find("stage10.png"), std::string::npos)
            << "the chapter's own background";
        EXPECT_FALSE(top().getEscape()->isVisible());
        EXPECT_TRUE(top().getRevenge()->isVisible());
        EXPECT_FALSE(top().isBossTimerRunning());
        EXPECT_FALSE(top().getBossHpFrame()->isVisible());
        EXPECT_FALSE(game_->isBossFight());
        EXPECT_EQ(game_->getLastBossIndex(), 0);
        ASSERT_FALSE(game_->getEnemies().empty());
        EXPECT_NE(bossId(0), "bossLastEvol");
        EXPECT_EQ(audio_->currentMusic(), "sounds/bgm_game.mp3");
        EXPECT_EQ(game_->getOverlayLayer()->getChildrenCount(), 0u);

        // Revenge starts the three again from the first.
        top().onRevenge(nullptr);
        ASSERT_NO_FATAL_FAILURE(closeConversation());
        EXPECT_EQ(bossId(0), "nyaki_evo");
    }
}

TEST_F(BossTest, OnlyAChapterBossesSuccessOpensTheNextChaptersStart) {
    const struct Case {
        int stage;
        const char* story;  // opened by the success dialog's next; "" for none
    } cases[] = {{4, ""}, {5, "chapter2_stage_start"}, {6, ""}, {10, "chapter3_stage_start"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        TearDown();
        SetUp();
        runOnStage(c.stage);
        callMiniBoss();
        if (TextBox* before = open<TextBox>()) {  // a chapter boss's story first
            before->hide();
            advance(1);
        }
        kill();
        advance(0.75f);
        if (TextBox* after = open<TextBox>()) {
            after->hide();
            advance(1);
        }
        ASSERT_EQ(openCount<BossSuccessDialog>(), 1);
        advance(1);
        press(open<BossSuccessDialog>(), "onNext");
        advance(1);
        TextBox* start = open<TextBox>();
        EXPECT_EQ(start ? start->conversationKey : "", c.story);
        if (start) {
            EXPECT_EQ(start->purpose, ConversationPurpose::StageStart);
        }
    }
}

TEST_F(BossTest, ChapterBossStoryComesFirstAndItsDefeatTellsTheNextChapter) {
    runOnStage(5);
    game_->removeEnemies();
    game_->appearanceBoss();
    TextBox* before = open<TextBox>();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->purpose, ConversationPurpose::BossBefore);
    EXPECT_TRUE(game_->getEnemies().empty()) << "the boss comes when its story closes";
    EXPECT_FALSE(top().isBossTimerRunning());
    before->hide();
    advance(1);
    ASSERT_EQ(game_->getEnemies().size(), 1u);
    EXPECT_EQ(bossId(0), "boss1");
    EXPECT_TRUE(top().isBossTimerRunning());

    kill();
    advance(0.75f);
    TextBox* after = open<TextBox>();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->purpose, ConversationPurpose::BossAfter);
    EXPECT_EQ(data().getStage(), 6);
    const std::string nextChapter = game_->getRules().getStoryKey(6, 0);
    ASSERT_FALSE(nextChapter.empty());
    // The next chapter's story is already logged while its box is still open, so the entry doesn't
    // depend on the player closing it.
    EXPECT_TRUE(data().isStoryLog(nextChapter));
    EXPECT_FALSE(game_->getEnemies().empty()) << "the next stage's first group waits behind the story";
    after->hide();
    advance(1);
    EXPECT_EQ(openCount<BossSuccessDialog>(), 1);
}

}  // namespace
}  // namespace battletest
