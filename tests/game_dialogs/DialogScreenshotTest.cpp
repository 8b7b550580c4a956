// Offscreen pictures of the dialogs over the running battle, for looking at: the boss results, a
// message, the how-to pages and conversations. They go to MT_SCREENSHOT_DIR when it is
// set (docs/screenshots/ keeps the ones we looked at), else beside the build.
#include "Dialog/BossFailureDialog.h"
#include "Dialog/BossSuccessDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/HowToDialog.h"
#include "DialogFixture.h"
#include "Layer/TextBox.h"
#include "Layer/TopMenu.h"
#include "common/CommFunc.h"
#include "common/PointManager.h"
#include "tests/support/Screenshots.h"

using namespace dialogtest;

namespace {

class DialogScreenshotTest : public testsupport::Screenshots<DialogTest> {
protected:
    void SetUp() override {
        Screenshots::SetUp();
        // The shipped texts and conversations only.
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
        runBattle();
    }
};

TEST_F(DialogScreenshotTest, BossResults) {
    common::PointManager::setAddPoint(1);
    mainGame_->createMiniBossEnemy();
    mainGame_->showBossAlert(0);
    advance(30.05f);
    ASSERT_NE(dynamic_cast<BossFailureDialog*>(overlay_->getChildren().back().get()), nullptr);
    advance(0.7f);
    shoot("boss_failure_dialog.png");
    press(overlay_->getChildren().back(), "onEscape");

    mainGame_->createMiniBossEnemy();
    mainGame_->showBossResultDialog(true);
    advance(0.7f);
    shoot("boss_success_dialog.png");
}

TEST_F(DialogScreenshotTest, MessageAndHowTo) {
    CommonDialogCreator::show(battle(), "coin_get", common::CommFunc::numberFormatMeisu(12345ULL, "コイン"));
    advance(0.7f);
    shoot("common_dialog.png");
    overlay_->removeAllChildren();

    RefPtr<HowToDialog> howTo = HowToDialogCreator::createLayer();
    howTo->show(battle());
    howTo->setPage(HowToDialog::kNext);
    advance(0.7f);
    shoot("howto_dialog.png");
}

TEST_F(DialogScreenshotTest, Conversations) {
    RefPtr<TextBox> box =
        TextBoxCreator::createLayer("tutorial_before", false, ConversationPurpose::TutorialBefore);
    box->startText(battle());
    advance(0.6f);
    ASSERT_FALSE(box->fullyShown);
    shoot("text_box_mid_line.png");
    box->hide();

    // A boss speaking, then listening in grey while the hero answers.
    box = TextBoxCreator::createLayer("chapter1_boss_before", false, ConversationPurpose::BossBefore);
    box->startText(battle());
    box->onSkip(nullptr);
    advance(0.7f);
    shoot("text_box_listener.png");
}

}  // namespace
