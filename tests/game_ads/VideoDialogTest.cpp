// The video offer and its reward on the real scene graph with virtual time, the desktop host's
// simulated video and the silent audio player: the buttons, the silence while the video plays,
// and one dia for one video, however often the host reports it.
#include "Dialog/VideoDialog.h"

#include <memory>
#include <string>
#include <vector>

#include "bridge/AdManager.h"
#include "bridge/Settings.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/scene/NotificationCenter.h"
#include "host/desktop/DesktopHostServices.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PlainBattle.h"
#include "tests/support/TestDesktopHost.h"

namespace {

using namespace engine;
// Names the bridge class twice over: SetUp stores it in the settings, and the tests pass it to
// callNative to raise the host's callback by hand. Both uses have to agree for the call to find
// its target.
constexpr const char* kHostClass = "org/miketroopers/host/HostBridge";

// Plays the video offer from dialog to payment and counts two things apart: reports_ rises with
// each "ad_movie_finish" notification, rewards_ only when payVideoReward returns true. The gap
// between them is what shows that a repeated, late or unasked report pays nothing. SetUp leaves
// music playing and effects at full volume, so each test can see the silence begin and end.
class VideoDialogTest : public testsupport::GameWorld {
protected:
    void SetUp() override {
        resetEngine();
        ASSERT_NO_FATAL_FAILURE(makeFolder("ads"));
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
        FileUtils::getInstance()->setWritablePath(folder_.string());
        openStore();
        silence();
        catchLog();

        auto& settings = bridge::Settings::getInstance();
        // The settings are one object shared by the whole process, so a value an earlier test
        // changed, such as desktopVideoRewarded = false, has to be cleared before this test sets
        // its own.
        settings.reset();
        settings.hostClassPath = kHostClass;
        settings.pushClassPath = "org/miketroopers/host/PushBridge";
        settings.desktopVideoReady = true;
        settings.desktopVideoSeconds = 3;
        services_ = testsupport::installTestDesktopHost(folder_);

        // A battle layer with its overlay, and the battle's part of the reward: it observes the
        // video's end and pays through the ad manager.
        scene_ = Scene::create();
        battle_ = testsupport::PlainBattle::create();
        overlay_ = battle_->getOverlayLayer();
        scene_->addChild(battle_);
        director()->runWithScene(scene_);
        director()->mainLoop(0);
        // The fixture's address is the observer's key, and the lambda writes to the fixture's
        // counters. TearDown therefore removes it by the same key before the fixture goes away.
        director()->getNotificationCenter().addObserver(
            this,
            [this](Ref*) {
                ++reports_;
                if (Ads::AdManager::payVideoReward()) ++rewards_;
            },
            "ad_movie_finish");

        // Music and a volume of 1 are the state the dialog has to silence and later restore;
        // without them the checks for sound coming back would have nothing to compare with.
        common::Sounds::playBgm(common::Sounds::getBgmPath("bgm_game").asString().c_str(), true);
        common::Sounds::setSeVolume(1.0f);
    }

    void TearDown() override {
        printLogOnFailure();
        director()->getNotificationCenter().removeAllObservers(this);
        // These members would otherwise hold their nodes until the fixture's destructor, which
        // runs after TearDown, when the director has been reset and the engine released.
        overlay_ = nullptr;
        battle_ = nullptr;
        scene_ = nullptr;
        services_.reset();
        Director::reset();
        setLogSink(nullptr);
        store_.reset();
        releaseEngine();
    }

    // The battle's offer: made, named and shown.
    RefPtr<VideoDialog> offer() {
        // Returns null when the dialog can't be made, so callers assert on the result first. The
        // closing mainLoop(0) runs a frame without moving virtual time on, which leaves the dialog
        // at the very start of its pop-in.
        RefPtr<VideoDialog> dialog = VideoDialogCreator::createLayer();
        if (!dialog) return nullptr;
        dialog->setName(VideoDialog::kName);
        dialog->show(*battle_);
        director()->mainLoop(0);
        return dialog;
    }

    static void press(ControlButton* button) { tapNode(button); }

    RefPtr<testsupport::PlainBattle> battle_;
    RefPtr<Node> overlay_;
    std::unique_ptr<DesktopHostServices> services_;
    int reports_ = 0;
    int rewards_ = 0;
};

TEST_F(VideoDialogTest, BindsItsSceneFileAndStylesTheMessage) {
    RefPtr<VideoDialog> dialog = offer();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getYesBtn(), nullptr);
    ASSERT_NE(dialog->getMessageLabel(), nullptr);
    EXPECT_NE(dialog->getTimelineManager(), nullptr);
    EXPECT_EQ(overlay_->getChildByName(VideoDialog::kName), dialog.get());
    EXPECT_FLOAT_EQ(dialog->getMessageLabel()->getScale(), 0.625f);
    EXPECT_EQ(dialog->getMessageLabel()->getColor(), Color3B::BLACK);
    EXPECT_FALSE(dialog->getMessageLabel()->getString().empty());
    // The No button is found by its handler's name, "onNo", the same name the declining test
    // searches for.
    EXPECT_NE(findButton(dialog.get(), "onNo"), nullptr);
}

TEST_F(VideoDialogTest, WatchingPaysOneDiaAndBringsTheSoundBack) {
    RefPtr<VideoDialog> dialog = offer();
    ASSERT_NE(dialog, nullptr);
    // Forgets the effects played so far, so that effectsPlayed() lists only what the presses below
    // cause.
    audio_->effects.clear();

    // During the pop-in the buttons do nothing.
    press(dialog->getYesBtn());
    EXPECT_EQ(dialog->getParent(), overlay_.get());
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FALSE(services_->rewardVideo().isPlaying());

    // By 0.7 seconds the pop-in is over and the same press that was ignored above is accepted.
    advance(0.7f);
    press(dialog->getYesBtn());
    // The dialog has left the overlay, but the test's own RefPtr keeps it alive, so asking for its
    // parent is still valid.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds/enter.mp3"});
    EXPECT_TRUE(services_->rewardVideo().isPlaying());
    EXPECT_TRUE(Ads::AdManager::isVideoPlaying());
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.0f);

    // Silent until the video ends, three seconds of director time later.
    audio_->musicStarts.clear();
    // The two steps straddle the three-second video: at 2.9 nothing has been reported, at 3.1 the
    // report, the dia and the sound have all arrived.
    advance(2.9f);
    EXPECT_EQ(reports_, 0);
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    advance(0.2f);
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(rewards_, 1);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_EQ(audio_->currentMusic(), "sounds/bgm_game.mp3");
    EXPECT_TRUE(audio_->currentMusicLoops());
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);

    // The host reporting the same video again pays nothing more.
    ASSERT_TRUE(services_->host().callNative(kHostClass, "unityAdsCallBack", "()V"));
    // A further second gives a wrong second payment or music restart time to show before the
    // counts are checked.
    advance(1.0f);
    EXPECT_EQ(reports_, 2);
    EXPECT_EQ(rewards_, 1);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
    EXPECT_EQ(audio_->musicStarts.size(), 1u);
}

TEST_F(VideoDialogTest, ASkippedVideoBringsTheSoundBackAndPaysNothing) {
    // SetUp has already installed the host, so this works only as long as the host reads the flag
    // later than that. The next SetUp resets it.
    bridge::Settings::getInstance().desktopVideoRewarded = false;
    RefPtr<VideoDialog> dialog = offer();
    ASSERT_NE(dialog, nullptr);
    advance(0.7f);
    press(dialog->getYesBtn());
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.0f);

    advance(3.1f);
    EXPECT_FALSE(services_->rewardVideo().isPlaying());
    EXPECT_FALSE(Ads::AdManager::isVideoPlaying());
    // No notification was sent, yet the music and the volume are back, so restoring the sound must
    // not depend on "ad_movie_finish".
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_EQ(audio_->currentMusic(), "sounds/bgm_game.mp3");
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);

    // A late reward report for the skipped video pays nothing.
    ASSERT_TRUE(services_->host().callNative(kHostClass, "unityAdsCallBack", "()V"));
    EXPECT_EQ(rewards_, 0);
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
}

TEST_F(VideoDialogTest, DecliningClosesWithoutAVideo) {
    RefPtr<VideoDialog> dialog = offer();
    ASSERT_NE(dialog, nullptr);
    audio_->effects.clear();
    ControlButton* no = findButton(dialog.get(), "onNo");
    press(no);
    EXPECT_EQ(dialog->getParent(), overlay_.get());  // not ready yet

    advance(0.7f);
    press(no);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds/cancel.mp3"});
    EXPECT_FALSE(services_->rewardVideo().isPlaying());
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);

    // Five seconds is longer than the three-second video, so one started by mistake would have
    // ended and been counted by now.
    advance(5.0f);
    EXPECT_EQ(reports_, 0);
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
}

TEST_F(VideoDialogTest, AReportWithoutAVideoPaysNothing) {
    // No time passes between the call and the checks, so the notification has to reach the
    // observer during the call itself.
    ASSERT_TRUE(services_->host().callNative(kHostClass, "unityAdsCallBack", "()V"));
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(rewards_, 0);
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);
}

TEST_F(VideoDialogTest, OneVideoAtATimeOnTheDesktop) {
    // A second offer accepted while a video plays: the host has no video for it, and the one
    // that plays still pays once.
    RefPtr<VideoDialog> first = offer();
    ASSERT_NE(first, nullptr);
    advance(0.7f);
    press(first->getYesBtn());
    RefPtr<VideoDialog> second = offer();
    ASSERT_NE(second, nullptr);
    advance(0.7f);
    press(second->getYesBtn());
    // Ten seconds would be enough for two three-second videos one after the other, so a second one
    // merely put off would show up as a second report.
    advance(10.0f);
    EXPECT_EQ(reports_, 1);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
}

}  // namespace
