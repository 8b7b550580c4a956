// The battle scene's life: the first battle's start, fellows joining by stage, their income for
// the time away, the chapter backgrounds, quests, and leaving the scene with dialogs still open.
#include "BattleFixture.h"
#include "Dialog/CommonDialog.h"
#include "Layer/TextBox.h"
#include "common/CommFunc.h"
#include "common/Notifications.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/NotificationCenter.h"

namespace battletest {
namespace {

// The battle scene is followed from its opening to its replacement, with stages, powers and times
// written to the player data before the scene reads them. Where time away is tested the order
// matters: the kill time is stamped, the wall clock moves on, and then the battle is built or
// brought to the foreground. The helper here reduces the current background to its bare file name
// for the chapter test, and gives an empty string when there is no image or texture.
std::string backgroundFile(MainGame& game) {
    Texture* texture = game.getBgImage() ? game.getBgImage()->getTexture() : nullptr;
    if (!texture) return "";
    const std::string& path = texture->getPath();
    // Without a slash the search returns npos, and npos + 1 wraps to 0, so a bare file name comes
    // back whole.
    return path.substr(path.find_last_of('/') + 1);
}

TEST_F(BattleTest, FirstBattleOpensWithItsConversationAndHiddenMenus) {
    runBattle(/*firstBattle=*/true);
    // An ASSERT, because the next line indexes child 0 and an empty layer would be read out of
    // bounds.
    ASSERT_EQ(game_->getOverlayLayer()->getChildrenCount(), 1u);
    auto* box = dynamic_cast<TextBox*>(game_->getOverlayLayer()->getChildren()[0].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->conversationKey, "tutorial_before");
    EXPECT_EQ(box->purpose, ConversationPurpose::TutorialBefore);
    for (const auto& tab : game_->getUnderMenu()->getMenus()->getChildren()) EXPECT_FALSE(tab->isVisible());
    for (const auto& skill : game_->getUnderMenu()->getSkillCharacters()->getChildren())
        EXPECT_FALSE(skill->isVisible());
}

TEST_F(BattleTest, LaterBattleOpensOnTheField) {
    runBattle();
    EXPECT_EQ(game_->getOverlayLayer()->getChildrenCount(), 0u);
    for (const auto& tab : game_->getUnderMenu()->getMenus()->getChildren()) EXPECT_TRUE(tab->isVisible());
    advance(2.1f);
    EXPECT_EQ(audio_->currentMusic(), "sounds/bgm_game.mp3");
    EXPECT_TRUE(audio_->currentMusicLoops());
}

TEST_F(BattleTest, FellowsJoinFromTheirStageOnce) {
    for (int i = 1; i < 11; ++i) data().nextStage();  // stage 11: fellows 2 and 3
    runBattle();
    EXPECT_EQ(game_->getFellowIds(), (std::vector<int>{2, 3}));
    for (const auto& fellow : game_->getFellowsNode()->getChildren())
        EXPECT_FLOAT_EQ(fellow->getScale(), 0.4f);
    EXPECT_EQ(game_->createFellows(), 0) << "nobody new on the same stage";
    // Five more stages lead to 16, where fellow 4 joins. createFellows returns the newcomer's id,
    // not a count, and 0 when nobody joins.
    for (int i = 0; i < 5; ++i) data().nextStage();
    EXPECT_EQ(game_->createFellows(), 4);
    EXPECT_EQ(game_->getFellowIds(), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(game_->getRules().getCharaInfo(7).at("fellow").asBool()) << "every fellow's row is known";
    EXPECT_FALSE(game_->getRules().getCharaInfo(1).at("fellow").asBool());
}

TEST_F(BattleTest, FellowsPayForTheTimeAwayWithAMessage) {
    for (int i = 1; i < 6; ++i) data().nextStage();  // stage 6: fellow 2
    data().setPower(2, 1000);
    // This stamps the present wall clock, so it has to come before the clock is advanced; the
    // other way round there would be no time away.
    data().setEnemyKillTime();
    director()->getWallClock().advance(600);  // ten minutes since the last kill
    runBattle();
    // The HP is cut to a whole number before the division, and the kills and coins below are cut
    // too, so the expected sum matches the payment to the coin.
    const double hp = static_cast<double>(static_cast<unsigned long long>(common::BattleRules::getEnemyHp()));
    // With the stage's 235 HP this is 1000 × 600 / 235 = 2553 whole kills, and at 5 coins each a
    // tenth of the total is 1276.
    const auto kills = static_cast<unsigned long long>(1000.0 * 600 / hp);
    const auto expected = static_cast<unsigned long long>(game_->getRules().getCoinFromEnemy() * kills * 0.1);
    // With an expected sum of 0 the coin check below would pass without any payment.
    ASSERT_GT(expected, 0u);
    EXPECT_EQ(data().getCoin(), expected);
    // The kill time moves up to the present, so the same ten minutes cannot be paid a second time.
    EXPECT_EQ(data().getEnemyKillTime(), kNow + 600);
    // The coins are already paid while the overlay is still empty; the message follows a moment
    // later.
    EXPECT_EQ(game_->getOverlayLayer()->getChildrenCount(), 0u);
    advance(0.25f);
    ASSERT_EQ(game_->getOverlayLayer()->getChildrenCount(), 1u);
    auto* message = dynamic_cast<CommonDialog*>(game_->getOverlayLayer()->getChildren()[0].get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textKey, "coin_get");
    EXPECT_EQ(message->textArgument, common::CommFunc::numberFormatMeisu(expected, "コイン"));
}

TEST_F(BattleTest, FellowsPayFromTheirFirstKillOfTheTimeAway) {
    // Stage 6: fellow 2 at its own power 5 against groups of 235 HP kills one in 47 s; each pays a
    // tenth of the stage's 5 coins, and a kill of the time away pays at least one coin.
    const struct Case {
        // At power 5, 46 s deal 230 damage and kill nothing; 47 s deal 235, one kill, whose half
        // coin is raised to 1. Two kills at 94 s make 2 × 0.5 = 1, and ten at 470 s make 5.
        int64_t away;
        const char* coins;
    } cases[] = {{46, "0個"}, {47, "1個"}, {93, "1個"}, {94, "1個"}, {470, "5個"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.away) + " s away");
        for (bool returning : {false, true}) {
            SCOPED_TRACE(returning ? "back from the background" : "a new launch");
            // The fixture is rebuilt by hand for each run; the framework's own SetUp and TearDown
            // pair up with the first and last of these calls.
            TearDown();
            SetUp();
            for (int i = 1; i < 6; ++i) data().nextStage();
            data().setEnemyKillTime();
            if (returning) {
                // Here the battle is already running when the time passes, so the foreground
                // notification has to pay; in the other branch building the battle does.
                runBattle();
                ASSERT_EQ(game_->getFellowIds(), (std::vector<int>{2}));
                director()->getWallClock().advance(c.away);
                director()->getNotificationCenter().postNotification(notifications::kWillEnterForeground);
            } else {
                director()->getWallClock().advance(c.away);
                runBattle();
            }
            EXPECT_EQ(top().getCoinLabel()->getString(), c.coins);
            // stoull stops at the first character that is no digit, so "5個" reads as 5.
            EXPECT_EQ(data().getCoin(), std::stoull(c.coins));
        }
    }
}

TEST_F(BattleTest, ChaptersHaveTheirBackgrounds) {
    runBattle();
    struct Case {
        int stage;
        const char* file;
    };
    // The stage is carried from case to case and can just go up, so the cases must stay in
    // ascending order.
    int stage = 1;
    for (const Case c :
         {Case{1, "stage01.png"}, Case{6, "stage02.png"}, Case{21, "stage10.png"}, Case{31, "stage05.png"},
          Case{36, "stage07.png"}, Case{46, "stage10.png"}, Case{51, "stage01.png"}}) {
        for (; stage < c.stage; ++stage) data().nextStage();
        // The stage was changed in the player data alone; this call makes the scene follow it.
        game_->setBgImage();
        EXPECT_EQ(backgroundFile(*game_), c.file) << c.stage;
    }
}

TEST_F(BattleTest, QuestsAreMarkedWhenTheirCountsAreReached) {
    runBattle();
    EXPECT_FALSE(game_->checkClearQuest());
    for (int i = 0; i < 10; ++i) data().addTotalKillCount();
    EXPECT_TRUE(game_->checkClearQuest());
    // Ten kills reach the first step of the kill quest and leave the step at 50 open.
    EXPECT_TRUE(data().isQuestCleared("killCount", "10"));
    EXPECT_FALSE(data().isQuestCleared("killCount", "50"));
    EXPECT_FALSE(game_->clearedQuest("unknownQuest", 0));
    data().setSnsShareLastTime();
    EXPECT_TRUE(game_->clearedQuest("snsShare", 86400)) << "shared within the day";
}

TEST_F(BattleTest, LeavingTheSceneRunsNoDialogStepsAndForgetsItsListeners) {
    runBattle(/*firstBattle=*/true);  // the conversation is open; its close would show "tutorial_1"
    // The fixture's game_ keeps the object alive after the scene is replaced, so this pointer
    // stays valid for the checks below.
    MainGame* game = game_.get();
    director()->replaceScene(Scene::create());
    director()->mainLoop(kFrame);
    EXPECT_TRUE(game->isTearingDown());
    EXPECT_EQ(game->getOverlayLayer()->getChildrenCount(), 1u) << "nothing new opened while leaving";
    EXPECT_FALSE(director()->getNotificationCenter().hasObserver(game, "skill_start"));
    EXPECT_FALSE(director()->getNotificationCenter().hasObserver(game, "ad_movie_finish"));
    const auto taps = data().getTotalTapCount();
    // The old battle still exists in memory, so an unchanged count shows that it no longer
    // receives touches.
    tapField();
    EXPECT_EQ(data().getTotalTapCount(), taps);
    // Dropping the fixture's references releases the old scene, and one more frame is then run
    // without it.
    scene_ = nullptr;
    game_ = nullptr;
    director()->mainLoop(kFrame);
}

}  // namespace
}  // namespace battletest
