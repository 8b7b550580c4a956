// The tutorial played to its end, as a player plays it: the stage-2 boss, its success, the last
// tutorial message and conversation; chapter 1's stage-start story is then on the story page, and no
// tutorial arrow is left pointing at anything.
#include <algorithm>

#include "Dialog/BossSuccessDialog.h"
#include "Dialog/CommonDialog.h"
#include "Layer/TextBox.h"
#include "PagesFixture.h"

namespace pagestest {
namespace {

// The hero's power: a weak hero needs several taps a group, a strong one kills it with each tap.
class TutorialEndTest : public PagesTest, public ::testing::WithParamInterface<double> {
protected:
    // Plays until the tutorial's last conversation has been read and closed: taps the field, reads
    // every conversation through and closes every message, as the buttons on screen ask.
    void playToTheTutorialsEnd() {
        for (int step = 0; step < 4000; ++step) {
            mostArrowsAtOnce = std::max(mostArrowsAtOnce, arrowsShown());
            Node* overlay = game_->getOverlayLayer();
            if (overlay->getChildrenCount() == 0) {
                if (data().isStoryLog("tutorial_after")) return;
                tap(Vec2(320, 700));
                advance(0.2f);
                continue;
            }
            Node* top = overlay->getChildren().back().get();
            advance(0.8f);  // a message takes no touch while it comes in
            if (dynamic_cast<TextBox*>(top))
                press(top, "onSkip");
            else if (dynamic_cast<CommonDialog*>(top))
                press(top, "onClose");
            else if (dynamic_cast<BossSuccessDialog*>(top))
                press(top, "onNext");
            frames(1);
        }
        FAIL() << "the tutorial never ended: stage " << data().getStage();
    }
    int arrowsShown() {
        int shown = 0;
        for (Sprite* arrow : {under().getTutorialArrowStrength(), under().getTutorialArrowShop(),
                              under().getTutorialArrowSkill()})
            shown += arrow && arrow->isVisible();
        return shown;
    }
    int mostArrowsAtOnce = 0;
};

TEST_P(TutorialEndTest, ChapterOnesStageStartJoinsTheStoryPageWhenTheTutorialEnds) {
    data().nextStage();  // stage 2, one group before its boss
    for (int i = 0; i < 8; ++i) data().addStageEnemyKill();
    data().setPower(1, GetParam());
    ASSERT_NO_FATAL_FAILURE(runBattle());

    ASSERT_NO_FATAL_FAILURE(playToTheTutorialsEnd());
    EXPECT_EQ(data().getStage(), 3);
    EXPECT_TRUE(data().isStoryLog("chapter1_stage_start"));
    openTab(kStoryTab);
    Button* row = storyRow("chapter1_stage_start");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isEnabled()) << "the row can be replayed";
}

TEST_P(TutorialEndTest, NoArrowOutlivesItsStepWhenTheTabsAreNeverOpened) {
    // A new player who only taps the field: no tab opened, no skill pressed.
    data().setPower(1, GetParam());
    ASSERT_NO_FATAL_FAILURE(runMainGame(true));
    ASSERT_NE(under().getTutorialArrowStrength(), nullptr);
    ASSERT_NE(under().getTutorialArrowShop(), nullptr);
    ASSERT_NE(under().getTutorialArrowSkill(), nullptr);

    ASSERT_NO_FATAL_FAILURE(playToTheTutorialsEnd());
    EXPECT_EQ(data().getStage(), 3);
    EXPECT_EQ(mostArrowsAtOnce, 1) << "each arrow ends when the next one shows";
    EXPECT_EQ(arrowsShown(), 0) << "the tutorial's end leaves no arrow over the tabs or the skills";
    advance(30);
    EXPECT_EQ(arrowsShown(), 0);
}

INSTANTIATE_TEST_SUITE_P(HeroPower, TutorialEndTest, ::testing::Values(30.0, 1e9));

}  // namespace
}  // namespace pagestest
