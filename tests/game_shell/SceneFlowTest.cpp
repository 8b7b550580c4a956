// The scenes of a launch on the real scene files: splash for two seconds, the loading scene's
// timeline, then the opening on a save with no tap (and the battle after it) or the battle; the
// ending waits for its timeline before a tap leads back into the battle.
#include "Scene/Ending.h"
#include "Scene/MainGame.h"
#include "Scene/Opening.h"
#include "ShellFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TouchListener.h"

namespace shelltest {
namespace {

constexpr const char* kLoadingAtlas = "ccbResources/Loading/Loading.plist";

// The splash fills the screen at any shape from 9:21 to a tablet, with no black band, and shows its
// whole 640 x 1136 design (the emblem and the title) uncropped.
TEST_F(ShellTest, SplashCoversEveryShapeAndShowsItsWholeDesign) {
    for (Size frame : {Size(1080, 1920), Size(390, 844), Size(360, 800), Size(630, 1470), Size(768, 1024),
                       Size(700, 1000)}) {
        launch(frame);
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        Scene* scene = director()->getRunningScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        Node* layer = scene->getChildren()[0].get();
        ASSERT_EQ(layer->getChildrenCount(), 1u);
        auto* picture = dynamic_cast<Sprite*>(layer->getChildren()[0].get());
        ASSERT_NE(picture, nullptr);
        const Size win = director()->getWinSize();
        const Rect box = picture->getBoundingBox();
        EXPECT_LE(box.getMinX(), 0.01f);
        EXPECT_GE(box.getMaxX(), win.width - 0.01f);
        EXPECT_LE(box.getMinY(), 0.01f);
        EXPECT_GE(box.getMaxY(), win.height - 0.01f);
        // The design is the picture's middle 1136 rows, at one point per pixel.
        EXPECT_FLOAT_EQ(picture->getScale(), 1);
        EXPECT_FLOAT_EQ(picture->getPosition().y, win.height / 2);
        EXPECT_GE(win.height / 2 - 568, 0);
    }
}

TEST_F(ShellTest, FirstLaunchGoesFromSplashThroughLoadingToTheOpeningThenTheBattle) {
    launch();
    advance(1.9f);
    EXPECT_EQ(sceneName(), "splash");
    advance(0.2f);
    EXPECT_EQ(sceneName(), "loading");
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(kLoadingAtlas));

    // About 4.6 s have now been played, just the 2.0 of the splash and the 2.6 of the timeline, so
    // the change is due within the next 0.2 s.
    advance(2.5f);
    EXPECT_EQ(sceneName(), "loading") << "the loading timeline runs 2.6 s";
    advance(0.2f);
    EXPECT_EQ(sceneName(), "opening");
    Opening* opening = runningLayer<Opening>(Opening::kTag);
    ASSERT_NE(opening, nullptr);
    // Both the atlas entry and a single frame are looked up, since a frame could remain in the
    // cache after its file is no longer listed.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(kLoadingAtlas))
        << "the loading scene's frames go with it";
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("loading/paw.png"), nullptr);
    ASSERT_NE(opening->getLabel1(), nullptr);
    EXPECT_EQ(opening->getLabel1()->getHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(opening->getLabel1()->getVerticalAlignment(), TextVAlignment::Top);
    EXPECT_FLOAT_EQ(opening->getLabel1()->getScale(), 0.6f);

    EXPECT_EQ(audio_->currentMusic(), "");
    // The music is silent when the scene appears and starts within its first second.
    advance(1.0f);
    EXPECT_EQ(audio_->currentMusic(), "sounds/opening.mp3");
    EXPECT_TRUE(audio_->currentMusicLoops());

    // It cannot be skipped.
    tap(Vec2(320, 568));
    // Comparing the pointer shows that the same opening is still running, not a new one of the
    // same kind. It ends by itself between 21 and 28.5 s after it appeared.
    advance(20);
    EXPECT_EQ(runningLayer<Opening>(Opening::kTag), opening);
    advance(7.5f);
    EXPECT_EQ(sceneName(), "MainGame");
    EXPECT_NE(runningLayer<MainGame>(MainGame::kTag), nullptr);
}

TEST_F(ShellTest, OnceATapWasMadeTheLoadingSceneLeadsToTheBattle) {
    // The tap is counted before the launch, so the loading scene finds it when it chooses what
    // comes next.
    data().addTotalTapCount();
    launch();
    advance(2.0f + 2.6f + 0.1f);
    EXPECT_EQ(sceneName(), "MainGame");
}

TEST_F(ShellTest, EndingTakesATapOnlyAfterItsTimeline) {
    launch();
    director()->replaceScene(Ending::createScene(true));
    // The replacement takes effect with the next frame, so the running scene is looked at only
    // after one.
    frames(1);
    EXPECT_EQ(sceneName(), "ending");
    Ending* ending = runningLayer<Ending>(Ending::kTag);
    ASSERT_NE(ending, nullptr);
    TouchListener* listener = ending->getTouchListener();
    ASSERT_TRUE(director()->getEventDispatcher().hasListener(listener));
    EXPECT_TRUE(listener->isFixedPriority());
    EXPECT_EQ(listener->getPriority(), -127);
    EXPECT_EQ(audio_->currentMusic(), "sounds/ending.mp3");
    EXPECT_TRUE(audio_->currentMusicLoops());
    for (int i = 1; i <= 4; ++i) {
        ASSERT_NE(ending->getLabel(i), nullptr) << i;
        EXPECT_EQ(ending->getLabel(i)->getHorizontalAlignment(), TextHAlignment::Center);
        EXPECT_FLOAT_EQ(ending->getLabel(i)->getScale(), 0.6f);
    }

    // The two checks close in on the timeline's end: at 24.5 s a tap is ignored, and about a
    // second later touchReady is set. The early tap must not be remembered either, or the scene
    // would leave as soon as it became ready.
    advance(24.5f);
    tap(Vec2(320, 568));
    frames(2);
    EXPECT_FALSE(ending->touchReady);
    ASSERT_EQ(runningLayer<Ending>(Ending::kTag), ending) << "a tap before the timeline's end does nothing";

    advance(1.0f);
    EXPECT_TRUE(ending->touchReady);
    advance(5.0f);  // the prompt loops; the ending waits
    ASSERT_EQ(runningLayer<Ending>(Ending::kTag), ending);
    // Changing the scene drops its hold on the layer. This reference keeps the ending alive, so
    // that touchReady can still be read after the battle has taken over.
    RefPtr<Ending> kept = ending;
    tap(Vec2(320, 568));
    frames(1);
    EXPECT_EQ(sceneName(), "MainGame");
    // The accepted tap clears the flag again, so a further tap would not find the ending ready.
    EXPECT_FALSE(kept->touchReady);
    EXPECT_FALSE(director()->getEventDispatcher().hasListener(listener)) << "unregistered when it left";
}

}  // namespace
}  // namespace shelltest
