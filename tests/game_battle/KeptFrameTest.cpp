// The window keeps its last frame and draws again only what changed. Over a stretch of real play
// (taps and their numbers, a kill, the next group walking in, a boss with its alert, its timer and the
// player's special attack, the first conversation over the battle) every frame it shows is the frame
// drawn whole, and an idle battle draws again only a small part of the screen.
#include <cstring>

#include "BattleFixture.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/scene/Scene.h"

namespace battletest {
namespace {

class KeptFrameTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
        kept = SdlRenderer::createOffscreen(640, 1136, SdlRenderer::Redraw::Changes);
        ASSERT_TRUE(kept) << "no offscreen GL renderer";
    }

    // Draws the running scene as the window does and checks it against the same frame drawn whole;
    // returns the share of the screen drawn again.
    double drawAndCheck(const char* when) {
        Scene* scene = director()->getRunningScene();
        drawFrame(*kept, *scene, Color4B{0, 0, 0, 255}, director()->getViewportRect(),
                  director()->getWinSize());
        auto shown = kept->readPixels();
        const double drawnAgain = static_cast<double>(kept->getLastDamage().area()) / (640.0 * 1136.0);
        kept->redrawWholeNextFrame();
        drawFrame(*kept, *scene, Color4B{0, 0, 0, 255}, director()->getViewportRect(),
                  director()->getWinSize());
        auto whole = kept->readPixels();
        EXPECT_TRUE(shown && whole);
        if (!shown || !whole) return 1;
        size_t differing = 0;
        for (size_t i = 0; i < shown->pixels.size(); i += 4) {
            differing += std::memcmp(&shown->pixels[i], &whole->pixels[i], 4) != 0;
        }
        EXPECT_EQ(differing, 0u) << when << ": pixels the kept frame got wrong";
        return drawnAgain;
    }
    // Frames for seconds, each checked; tapping ten times a second when tapping. The mean share drawn again.
    double play(const char* when, float seconds, bool tapping) {
        double drawn = 0;
        int count = 0;
        for (float t = 0; t < seconds; t += kFrame, ++count) {
            if (tapping && count % 6 == 0) tapField();
            frames(1);
            drawn += drawAndCheck(when);
        }
        return drawn / count;
    }

    std::unique_ptr<SdlRenderer> kept;
};

}  // namespace

TEST_F(KeptFrameTest, EveryFrameOfPlayIsTheFrameDrawnWhole) {
    for (int i = 1; i < 10; ++i) data().nextStage();  // stage 10: a fellow at work, the boss next
    for (int i = 0; i < 8; ++i) data().addStageEnemyKill();
    data().setPower(1, 40);
    runBattle();
    game_->getRules().criticalRate = 0;
    play("the battle opening", 1.0f, false);
    double idle = play("an idle battle, the fellow striking", 1.0f, false);
    EXPECT_LT(idle, 0.5) << "an idle battle draws again " << idle * 100 << " % of the screen a frame";
    play("tapping through a kill", 2.5f, true);
    ASSERT_TRUE(tapUntilDead());
    play("the boss walking in, its alert and timer", 3.0f, false);
    play("tapping the boss", 1.5f, true);
}

TEST_F(KeptFrameTest, UnderTheFirstConversationEveryFrameIsTheFrameDrawnWhole) {
    runBattle(true);
    play("the conversation opening", 1.0f, false);
    play("its first line revealed, the elder breathing", 2.0f, false);
    double idle = play("the elder breathing", 1.0f, false);
    EXPECT_LT(idle, 0.5) << "a conversation draws again " << idle * 100 << " % of the screen a frame";
    tapField();
    play("the next line", 1.5f, false);
}

}  // namespace battletest
