// Offscreen pictures of the detail, share and review dialogs over the running battle, for looking
// at. They go to MT_SCREENSHOT_DIR when it is set (docs/screenshots/ keeps the ones we looked at),
// else beside the build.
#include "DetailFixture.h"
#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/ReviewDialog.h"
#include "Dialog/ShareDialog.h"
#include "tests/support/Screenshots.h"

using namespace detailtest;

namespace {

class DetailScreenshotTest : public testsupport::Screenshots<DetailTest> {
protected:
    void SetUp() override {
        Screenshots::SetUp();
        runBattle();
    }
    void show(RefPtr<ModalLayer> dialog) {
        ASSERT_NE(dialog, nullptr);
        dialog->show(*battle_);
        advance(0.7f);
    }
};

TEST_F(DetailScreenshotTest, TheHeroFromTheStrengtheningPage) {
    data()->setEvolutionNo(1, 3);
    data()->setLevel(1, 57);
    data()->setPower(1, 123456789.0L);
    show(CharacterDetailDialogCreator::createLayer(1, false));
    shoot("character_detail_hero.png");
}

TEST_F(DetailScreenshotTest, ANewFellowWithItsGreeting) {
    data()->setEvolutionNo(2, 2);
    data()->setLevel(2, 12);
    data()->setPower(2, 98765.0L);
    show(CharacterDetailDialogCreator::createLayer(2, true));
    shoot("character_detail_new_fellow.png");
}

TEST_F(DetailScreenshotTest, ShareAndReview) {
    show(ShareDialogCreator::createLayer());
    shoot("share_dialog.png");
    overlay_->removeAllChildren();
    show(ReviewDialogCreator::createLayer());
    shoot("review_dialog.png");
}

}  // namespace
