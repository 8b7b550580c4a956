// A quit or a cover at an awkward moment: what a boss, the tutorial's end or a kill paid is there
// after a relaunch, a story replay in a kill's 0.7 seconds loses nothing, and nothing runs against
// the player behind a message, an offer or a video (the boss clock stands; the battle's own
// messages wait for the fight's end; the music after a video is the fight's).
#include <functional>

#include "BattleFixture.h"
#include "Dialog/BossSuccessDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/VideoDialog.h"
#include "Layer/TextBox.h"
#include "bridge/AdManager.h"
#include "common/Notifications.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/scene/NotificationCenter.h"

namespace battletest {
namespace {

// The tests set a stage and kill count, bring on a fight, interrupt it, and check what the player
// data, the boss clock or the overlay layer then holds. Progress goes in through atStage before
// runBattle, because the battle is built from that data; callMiniBoss, where a boss is needed,
// comes after it. killGroup starts a death whose payment follows later, so the length of each
// advance decides which side of the payment the interruption falls on. Tests that loop over cases
// stop the world and start another for each one, since atStage counts up from stage 1.
class InterruptTest : public BattleTest {
protected:
    void atStage(int stage, int kills = 0) {
        // A new game stands at stage 1, so atStage(4, 9) advances three times and then counts nine
        // kills, the point where the boss is due.
        for (int i = 1; i < stage; ++i) data().nextStage();
        for (int i = 0; i < kills; ++i) data().addStageEnemyKill();
    }
    // The stage's mini-boss on the field with its alert and clock, as the ninth kill brings i
    void callMiniBoss() {
        // Critical hits are random and shake the screen; at rate 0 the fight runs the same each
        // time.
        game_->getRules().criticalRate = 0;
        // runBattle has already put an ordinary group on the field, which has to go before the
        // boss takes its place.
        game_->removeEnemies();
        game_->createMiniBossEnemy();
        game_->setBossAppearance(true);
        game_->showBossAlert(0);
    }
    // One hit far above the HP of these stages ends the group at once, while 1e300 still fits a
    // double. The rewards are not paid by this call but about 0.7 seconds later.
    void killGroup() { game_->hitEnemies(1e300L); }
    template <class T>
    T* dialog() const {
        // The first overlay child of the wanted type wins, and null means none is open. The
        // pointer is borrowed from the child list, so look it up again after a dialog closes.
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (auto* found = dynamic_cast<T*>(child.get())) return found;
        return nullptr;
    }
    // Several messages can be open together, so the type alone is not enough and the text key
    // picks the right one.
    CommonDialog* message(const std::string& key) const {
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (auto* found = dynamic_cast<CommonDialog*>(child.get()); found && found->textKey == key)
                return found;
        return nullptr;
    }
    void closeMessage(const std::string& key) {
        CommonDialog* open = message(key);
        // A failed ASSERT leaves this helper but not the test that called it, which carries on
        // with its next step.
        ASSERT_NE(open, nullptr) << key;
        advance(0.7f);
        press(open, "onClose");
    }
    float clock() const { return game_->getState().getBossTimeLeft(); }
    // The fallback text tells a key that was never written from one stored as an empty string.
    std::string stored(const std::string& key) const { return store_->getString(key, "<none>"); }
};

TEST_F(InterruptTest, AQuitOnTheBossSuccessDialogKeepsItsDia) {
    atStage(4, 9);
    runBattle();
    callMiniBoss();
    killGroup();
    // The payment comes 0.7 seconds after the hit, so 0.75 stops just past it, with the success
    // dialog open and no button pressed yet.
    advance(0.75f);
    ASSERT_NE(dialog<BossSuccessDialog>(), nullptr);
    EXPECT_EQ(data().getStage(), 5);

    relaunch();
    advance(37);
    EXPECT_EQ(data().getStage(), 5);
    // Exactly 1 is needed: 0 would mean the quit lost the reward, 2 that the relaunch paid it
    // again.
    EXPECT_EQ(common::PointManager::getPointCount(), 1) << "the boss's dia survived the quit";
    EXPECT_EQ(top().getDiaLabel()->getString(), "1個");
}

TEST_F(InterruptTest, TheTutorialsEndHappensOnceWhereverTheGameWasQuit) {
    struct Case {
        const char* quitOn;
        std::function<void()> reach;  // from the stage-2 boss's success dialog
        bool messageAgain;            // tutorial_9 opens at the relaunch
    };
    const Case cases[] = {
        {"stage 2's success dialog", [] {}, true},
        {"the last tutorial message",
         [this] {
             advance(0.7f);
             press(dialog<BossSuccessDialog>(), "onNext");
             advance(0.5f);
             // Inside a lambda a failed ASSERT returns from the lambda alone, so the relaunch
             // below still runs for that case.
             ASSERT_NE(message("tutorial_9"), nullptr);
         },
         true},
        {"the conversation after it",
         [this] {
             advance(0.7f);
             press(dialog<BossSuccessDialog>(), "onNext");
             advance(0.5f);
             closeMessage("tutorial_9");
             advance(0.5f);
             ASSERT_NE(dialog<TextBox>(), nullptr);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quitOn);
        stopWorld();
        startBattleWorld();
        atStage(2, 9);
        runBattle();
        callMiniBoss();
        killGroup();
        advance(0.75f);
        ASSERT_NE(dialog<BossSuccessDialog>(), nullptr);
        // Read after the boss's own coins are paid, so the 20 coins expected later are the
        // tutorial's gift by itself.
        const unsigned long long coins = data().getCoin();
        c.reach();

        relaunch();
        advance(0.5f);
        EXPECT_EQ(message("tutorial_9") != nullptr, c.messageAgain);
        if (c.messageAgain) closeMessage("tutorial_9");
        advance(0.5f);
        // A conversation may be open here, after the message or straight from the relaunch; hiding
        // it ends it without tapping through its lines.
        if (TextBox* box = dialog<TextBox>()) box->hide();
        advance(1);
        EXPECT_EQ(data().getCoin(), coins + 20) << "the gift, once";
        EXPECT_EQ(stored("story_talk_chapter1_stage_start"), "true") << "chapter 1 joins the story page";
        EXPECT_FALSE(data().isTutorialEndPending());
        // The first relaunch may rightly bring the message back; this one comes after the ending
        // has been completed, so the message must stay away.
        relaunch();
        advance(1);
        EXPECT_EQ(message("tutorial_9"), nullptr) << "and never again";
    }
}

TEST_F(InterruptTest, AStoryReplayInAKillsLastMomentsPaysTheKillFirst) {
    struct Case {
        const char* killed;
        bool boss;
        int stage, killsAfter;
        int dia;
    } const cases[] = {{"a mini-boss", true, 12, 0, 1}, {"a group", false, 11, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        stopWorld();
        startBattleWorld();
        // The boss case goes from nine kills on stage 11 to stage 12 with a count of 0 and one
        // dia; the group case goes from four kills to five, stays on stage 11 and earns no dia.
        atStage(11, c.boss ? 9 : 4);
        data().setPower(1, 1e9);
        runBattle();
        if (c.boss) callMiniBoss();
        const unsigned long long coins = data().getCoin();
        killGroup();
        // At 0.3 seconds the group is dying but its reward is still outstanding, which is the
        // moment the replay must not lose.
        advance(0.3f);
        game_->replayStory(StoryReplay::Opening);
        advance(1);
        EXPECT_EQ(data().getStage(), c.stage);
        EXPECT_EQ(data().getStageEnemyKillCount(), c.killsAfter);
        EXPECT_GT(data().getCoin(), coins) << "the kill was paid";
        EXPECT_EQ(common::PointManager::getPointCount(), c.dia);
    }
}

TEST_F(InterruptTest, AKillJustBeforeTheGameGoesToTheBackgroundIsPaidBeforeItCanBeClosed) {
    atStage(11, 4);
    data().setPower(1, 1e9);
    runBattle();
    const unsigned long long coins = data().getCoin();
    killGroup();
    // No time is advanced after the hit, so the delayed payment has not come due by itself and
    // going to the background has to settle it.
    director()->getNotificationCenter().postNotification(notifications::kDidEnterBackground);
    relaunch();
    EXPECT_EQ(data().getStageEnemyKillCount(), 5);
    EXPECT_GT(data().getCoin(), coins) << "the kill's coins were paid before the game was closed";
}

TEST_F(InterruptTest, TheBossClockStandsWhileAnythingCoversTheFight) {
    struct Case {
        const char* cover;
        // Each cover brings its own way to close, because a video is ended by a notification and
        // not by a button.
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"a message", [this] { CommonDialogCreator::show(*game_, "dia_shortage"); },
         [this] { closeMessage("dia_shortage"); }},
        {"the video offer", [this] { VideoDialogCreator::createLayer()->show(*game_); },
         [this] {
             advance(0.7f);
             press(dialog<VideoDialog>(), "onNo");
         }},
        {"a video", [] { Ads::AdManager::playVideo(); },
         [] { director()->getNotificationCenter().postNotification(notifications::kAdMovieFinish); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        stopWorld();
        startBattleWorld();
        atStage(4, 9);
        runBattle();
        callMiniBoss();
        advance(5);
        const float before = clock();
        c.open();
        advance(20);
        // A running clock would have lost 20 seconds here; the 0.05 leaves room for little more
        // than a frame or two.
        EXPECT_NEAR(clock(), before, 0.05f) << "not a tick behind the cover";
        c.close();
        advance(5);
        // The 0.7 seconds a closer waits before its press pass while the cover is still up, so
        // just the 5 seconds after it count.
        EXPECT_NEAR(clock(), before - 5, 0.25f) << "and on again once it is gone";
        EXPECT_EQ(audio_->currentMusic(), common::Sounds::getBgmPath("bgm_boss").asString())
            << "the fight's music under it";
    }
}

TEST_F(InterruptTest, TheBattlesOwnMessagesWaitForTheBossFightToEnd) {
    atStage(11, 9);
    runBattle();
    callMiniBoss();
    advance(2);
    // Back from an hour away, and a video's reward, both during the figh
    director()->getWallClock().setFixed(kNow + 3600);
    // The wall clock is moved first, so that the return sees an hour's absence and the fellows'
    // income for it has a message to show.
    director()->getNotificationCenter().postNotification(notifications::kWillEnterForeground);
    Ads::AdManager::playVideo();
    director()->getNotificationCenter().postNotification(notifications::kAdMovieFinish);
    advance(1);
    EXPECT_EQ(message("coin_get"), nullptr) << "nothing opens over the fight";
    EXPECT_EQ(message("unity_ads_receive_callback"), nullptr);
    EXPECT_TRUE(game_->getState().isBossClockRunning());

    killGroup();
    advance(0.75f);
    ASSERT_NE(dialog<BossSuccessDialog>(), nullptr);
    // The boss is dead, but the waiting messages are held until the player leaves the success
    // dialog through onNext.
    EXPECT_EQ(message("coin_get"), nullptr) << "nor over the success dialog";
    advance(0.7f);
    press(dialog<BossSuccessDialog>(), "onNext");
    advance(0.5f);
    EXPECT_NE(message("coin_get"), nullptr) << "once the fight is over";
    // Both held messages must appear; neither may replace the other.
    EXPECT_NE(message("unity_ads_receive_callback"), nullptr);
}

}  // namespace
}  // namespace battletest
