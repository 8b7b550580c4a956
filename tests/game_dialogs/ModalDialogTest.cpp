// The modal dialogs on the battle's overlay: the pop-in that makes them ready, stacking and touch
// swallowing, the message dialog's texts, and the how-to dialog's pages.
#include "Dialog/CommonDialog.h"
#include "Dialog/HowToDialog.h"
#include "DialogFixture.h"
#include "common/CommFunc.h"
#include "common/Sounds.h"
#include "engine/scene/TouchListener.h"

using namespace dialogtest;

namespace {

// Each test opens dialogs on a plain battle whose overlay holds nothing else, so the overlay's
// child count tells exactly which dialogs are still open. showMessage creates and shows a message,
// frames and advance move virtual time through the pop-in, and press calls a dialog's handler by
// its name, while tap goes to a screen position. A dialog ignores its close button for the first
// 0.7 s, so a test that closes one has to let that time pass first. HowToDialogTest builds on the
// same setup and starts with its dialog already shown.
class ModalDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        runPlainBattle();
    }
    RefPtr<CommonDialog> showMessage(const std::string& key, const std::string& argument = "") {
        RefPtr<CommonDialog> dialog = CommonDialogCreator::createLayer(key, argument);
        // An ASSERT leaves its function without a value, which a helper that returns a dialog
        // cannot do. So a failed creation is recorded here, show is skipped, and the null goes
        // back to the caller.
        EXPECT_NE(dialog, nullptr);
        if (dialog) dialog->show(battle());
        return dialog;
    }
    // A listener where the battle's own tap listener sits: below the dialogs' backdrop.
    RefPtr<TouchListener> fieldListener(int& taps) {
        RefPtr<TouchListener> field = TouchListener::create();
        // The counter is captured by reference, so no tap may be sent once the caller's int has
        // gone out of scope.
        field->onTouchBegan = [&taps](Touch*) {
            ++taps;
            return true;
        };
        dispatcher().addListenerWithFixedPriority(field, -126);
        return field;
    }
};

TEST_F(ModalDialogTest, PopsInAndAnswersItsCloseButtonOnlyAfterSevenTenthsOfASecond) {
    RefPtr<CommonDialog> dialog = showMessage("dia_shortage");
    ASSERT_EQ(dialog->getParent(), overlay_.get());
    EXPECT_FALSE(dialog->isReady());

    frames(12);  // 0.2 s: the pop's peak
    for (auto& child : dialog->getChildren()) EXPECT_NEAR(child->getScale(), 1.05f, 1e-4f);
    frames(12);  // 0.4 s: settled
    for (auto& child : dialog->getChildren()) EXPECT_NEAR(child->getScale(), 1.0f, 1e-4f);

    // 12 + 12 + 16 = 40 frames, two short of the 42 that make 0.7 s: the last moment at which a
    // close must still be refused.
    frames(16);  // 0.667 s
    EXPECT_FALSE(dialog->isReady());
    press(dialog, "onClose");
    EXPECT_EQ(dialog->getParent(), overlay_.get()) << "a close during the open animation is ignored";
    EXPECT_TRUE(audio_->effects.empty());

    frames(2);  // 0.7 s
    EXPECT_TRUE(dialog->isReady());
    EXPECT_EQ(dialog->getParent(), overlay_.get()) << "the early press is not remembered";
    press(dialog, "onClose");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(overlay_->getChildrenCount(), 0u);
    // One sound in the whole test: the accepted close plays "cancel", and the early press added
    // nothing.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{common::Sounds::getSePath("cancel").asString()});
}

TEST_F(ModalDialogTest, StackedDialogsServeTheUpperOneFirstAndSwallowTheFieldUntilBothClose) {
    int fieldTaps = 0;
    RefPtr<TouchListener> field = fieldListener(fieldTaps);
    RefPtr<CommonDialog> first = showMessage("coin_get", "12コイン");
    RefPtr<CommonDialog> second = showMessage("dia_shortage");
    ASSERT_EQ(overlay_->getChildrenCount(), 2u);
    EXPECT_EQ(overlay_->getChildren().back().get(), second.get()) << "the later dialog is drawn on top";
    // Both dialogs were opened with no time between them, so one wait makes both ready and neither
    // close below needs another.
    advance(0.7f);

    tap(Vec2(320, 1000));  // on the backdrop, away from any button
    EXPECT_EQ(fieldTaps, 0);

    // Both OK buttons are at the same place: the upper dialog's takes the tap.
    press(second, "onClose");
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(first->getParent(), overlay_.get());
    // The lower dialog is still open and has to swallow the tap by itself now.
    tap(Vec2(320, 1000));
    EXPECT_EQ(fieldTaps, 0);

    press(first, "onClose");
    EXPECT_EQ(overlay_->getChildrenCount(), 0u);
    // The control for the zeros above: the same tap at the same place reaches the field once no
    // dialog is open, so it was the dialogs that held it back.
    tap(Vec2(320, 1000));
    EXPECT_EQ(fieldTaps, 1);
}

TEST_F(ModalDialogTest, MessageTextsComeFromTheTextFileWithTheirArgumentFilledIn) {
    // The expected texts are read through the same file constant the dialog class declares, so
    // rewording a message does not break the test.
    ValueMap texts = FileUtils::getInstance()->getValueMapFromFile(CommonDialog::kTextFile);
    auto raw = [&texts](const char* key) { return texts[key].asString(); };
    const std::string coins = common::CommFunc::numberFormatMeisu(12345ULL, "コイン");
    // 12345 is 1.2345 times 万 (10000) and is shown with one decimal, with the unit put behind it.
    ASSERT_EQ(coins, "1.2万コイン");
    std::string coinText = raw("coin_get");
    // Has to hold before the replace below: with npos as its position, replace would throw instead
    // of failing the check.
    ASSERT_NE(coinText.find("%s"), std::string::npos);
    // Swaps the two characters "%s" for the amount, the way the dialog is expected to fill its
    // text.
    coinText.replace(coinText.find("%s"), 2, coins);

    struct Case {
        const char* key;
        std::string argument;
        std::string expected;
    };
    const Case cases[] = {
        {"dia_shortage", "", raw("dia_shortage")},
        {"coin_get", coins, coinText},
        // Only "%s" takes the argument: the text is never a format, so "%d" stays as it is.
        {"dia_use_evol", "%n%s", raw("dia_use_evol")},
        {"no_such_key", "", "error."},
        {"no_such_key", "12", "error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RefPtr<CommonDialog> dialog = showMessage(c.key, c.argument);
        ASSERT_NE(dialog->getMessageLabel(), nullptr);
        // Without this, a key whose text came back empty would pass by matching an empty label.
        EXPECT_FALSE(c.expected.empty());
        EXPECT_EQ(dialog->getMessageLabel()->getString(), c.expected);
        // Closed directly, since no time has passed and the close button would still be ignored.
        dialog->hide();
    }
    // An unknown key shows "error." with or without an argument, and the log has to name the key.
    EXPECT_TRUE(logged("no_such_key"));
}

TEST_F(ModalDialogTest, MessageLabelIsBlackCentredAndScaledOnceShown) {
    // No time is advanced after show, so the label's look must be in place as soon as the dialog
    // is on the overlay.
    RefPtr<CommonDialog> dialog = showMessage("tutorial_2");
    Label* label = dialog->getMessageLabel();
    EXPECT_FLOAT_EQ(label->getScale(), 0.625f);
    EXPECT_EQ(label->getColor(), Color3B::BLACK);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::Center);
}

TEST_F(ModalDialogTest, ClosingATutorialMessageHandsItsStepToTheBattleOnce) {
    for (const char* key : {"tutorial_1", "tutorial_9", "dia_shortage"}) {
        RefPtr<CommonDialog> dialog = showMessage(key);
        advance(0.7f);
        press(dialog, "onClose");
        // The second press reaches a dialog that is already closed, which the local RefPtr keeps
        // alive. It must not hand over the step again.
        press(dialog, "onClose");
    }
    // Three keys were closed, but only the two tutorial ones arrive, once each and in closing
    // order; "dia_shortage" has no step.
    EXPECT_EQ(plainBattle_->tutorialSteps, (std::vector<std::string>{"tutorial_1", "tutorial_9"}));
    EXPECT_EQ(overlay_->getChildrenCount(), 0u) << "the battle, not the message, opens what follows";
}

TEST_F(ModalDialogTest, ShowWithoutABattleOverlayLogsAndDoesNothing) {
    plainBattle_->dropOverlay();
    RefPtr<CommonDialog> dialog = CommonDialogCreator::createLayer("dia_shortage");
    dialog->show(battle());
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(logged("no battle overlay"));
    dialog->hide();  // closing what never opened is harmless
}

// ---- the how-to dialog ----------------------------------------------------------------------

class HowToDialogTest : public ModalDialogTest {
protected:
    void SetUp() override {
        ModalDialogTest::SetUp();
        dialog = HowToDialogCreator::createLayer();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the dialog without checking it for null.
        ASSERT_NE(dialog, nullptr);
        dialog->show(battle());
    }
    // Returns the tag of the picture that is shown, or 0 when none is. A second visible picture
    // fails the check inside the loop.
    int visiblePage() const {
        int shown = 0;
        for (auto& picture : dialog->getPics()->getChildren()) {
            if (picture->isVisible()) {
                EXPECT_EQ(shown, 0) << "one page at a time";
                shown = picture->getTag();
            }
        }
        return shown;
    }
    RefPtr<HowToDialog> dialog;
};

TEST_F(HowToDialogTest, PagesTurnWithWrapAroundAndHideTheButtonThatWouldWrap) {
    EXPECT_EQ(dialog->getPage(), 1);
    EXPECT_EQ(visiblePage(), 1);
    EXPECT_FALSE(dialog->getPrevBtn()->isVisible()) << "as the scene file shows it";
    EXPECT_TRUE(dialog->getNextBtn()->isVisible());

    struct Turn {
        int direction;
        int page;
        bool next, prev;
    };
    // The rows run in order on one dialog, each starting from the page the row before left: 1, 2,
    // 3, 1, 3, 2, 1, 3. Moving or removing a row changes what the later ones must expect. Next is
    // hidden on page 3 and previous on page 1.
    const Turn turns[] = {
        {HowToDialog::kNext, 2, true, true},
        {HowToDialog::kNext, 3, false, true},
        {HowToDialog::kNext, 1, true, false},
        {HowToDialog::kPrevious, 3, false, true},
        {HowToDialog::kPrevious, 2, true, true},
        {HowToDialog::kPrevious, 1, true, false},
        {7, 3, false, true},  // any direction but next turns back
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(testing::Message() << "direction " << turn.direction << " to page " << turn.page);
        dialog->setPage(turn.direction);
        EXPECT_EQ(dialog->getPage(), turn.page);
        EXPECT_EQ(visiblePage(), turn.page);
        EXPECT_EQ(dialog->getNextBtn()->isVisible(), turn.next);
        EXPECT_EQ(dialog->getPrevBtn()->isVisible(), turn.prev);
    }
}

TEST_F(HowToDialogTest, PageButtonsWorkAtOnceAndCloseWaitsForTheOpenAnimation) {
    // No time has passed since SetUp showed the dialog, so these presses fall inside the open
    // animation that still blocks the close button.
    press(dialog, "onNext");
    EXPECT_EQ(dialog->getPage(), 2);
    press(dialog, "onPrev");
    EXPECT_EQ(dialog->getPage(), 1);
    EXPECT_TRUE(logged("HowToDialog::onPrev"));
    press(dialog, "onClose");
    EXPECT_EQ(dialog->getParent(), overlay_.get());

    advance(0.7f);
    press(dialog, "onClose");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(logged("HowToDialog::onClose"));
    const std::string button = common::Sounds::getSePath("button").asString();
    // Three sounds for four presses: next, previous and the late close. The refused close is
    // silent, and this dialog closes with "button" where the message dialog plays "cancel".
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{button, button, button}));
}

}  // namespace
