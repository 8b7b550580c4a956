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

#include <algorithm>
#include <cmath>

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

// The share of the middle of a letter's box on the screen that shows the plate through its strokes: a kanji
// drawn with its outline filled in is a solid blob, one drawn as strokes lets the cream through.
double plateShareInLetter(const Image& screen, Label& label, size_t letter) {
    Sprite* sprite = label.getLetter(letter);
    if (!sprite) return -1;
    const Size size = sprite->getContentSize();
    Vec2 a = sprite->convertToWorldSpace(Vec2(0, 0));
    Vec2 b = sprite->convertToWorldSpace(Vec2(size.width, size.height));
    // The middle of the box: a blob shows the plate only around its rim.
    const float inset = 0.2f;
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float top = screen.height - std::max(a.y, b.y), bottom = screen.height - std::min(a.y, b.y);
    const int x0 = std::max(0, static_cast<int>(left + (right - left) * inset));
    const int x1 = std::min(screen.width, static_cast<int>(right - (right - left) * inset));
    const int y0 = std::max(0, static_cast<int>(top + (bottom - top) * inset));
    const int y1 = std::min(screen.height, static_cast<int>(bottom - (bottom - top) * inset));
    int plate = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const uint8_t* p = screen.pixel(x, y);
            if ((p[0] + p[1] + p[2]) / 3 > 170) ++plate;
        }
    return all ? static_cast<double>(plate) / all : -1;
}

TEST_F(DialogScreenshotTest, MessageKanjiKeepTheirInnerStrokes) {
    // Many-stroked kanji of the tutorial's first message: 画面をタップすると / ミケがギアノイドを攻撃するよ！
    CommonDialogCreator::show(battle(), "tutorial_1");
    advance(0.7f);
    auto* dialog = dynamic_cast<CommonDialog*>(overlay_->getChildren().back().get());
    ASSERT_NE(dialog, nullptr);
    Label& message = *dialog->getMessageLabel();
    const std::string path = folder + "/tutorial_1_strokes.png";
    ASSERT_TRUE(screenshot.saveRunningScene(path));
    auto screen = Image::loadFile(path);
    ASSERT_TRUE(screen);
    const std::u32string text = U"画面をタップすると\nミケがギアノイドを攻撃するよ！";
    for (char32_t kanji : {U'画', U'面', U'攻', U'撃'}) {
        const size_t at = text.find(kanji);
        ASSERT_NE(at, std::u32string::npos);
        const double share = plateShareInLetter(*screen, message, at);
        // Drawn as strokes 14-38 % of the middle of a box is plate; as a blob under 1 %.
        EXPECT_GT(share, 0.1) << "letter " << at << " (U+" << std::hex << static_cast<uint32_t>(kanji)
                              << ") shows the plate in " << share << " of its box";
    }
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
