// The boss result dialogs on the real battle scene: a time-out's failure dialog with its paid
// extension and its retreat, the success dialog's dia, and the battle's pause held per owner.
#include "Dialog/BossFailureDialog.h"
#include "Dialog/BossSuccessDialog.h"
#include "Dialog/CommonDialog.h"
#include "DialogFixture.h"
#include "Layer/TextBox.h"
#include "Layer/TopMenu.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/gfx/SpriteFrameCache.h"

using namespace dialogtest;

namespace {

class BossDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        runBattle();
        top = mainGame_->getTopMenu();
        ASSERT_NE(top, nullptr);
    }
    // Starts a boss fight and lets its 30 seconds run out.
    BossFailureDialog* timeOut() {
        // The boss has to exist before the alert, which starts the timer.
        mainGame_->createMiniBossEnemy();
        mainGame_->showBossAlert(0);
        // An EXPECT, because the fatal ASSERT macros return without a value and do not compile in
        // a function that returns one.
        EXPECT_TRUE(top->isBossTimerRunning());
        // The extra 0.05 seconds keep rounding in the summed frame steps from leaving the clock
        // just short of 30.
        advance(30.05f);
        return topDialog<BossFailureDialog>();
    }
    // The last child lies on top. Null means either an empty overlay or a top dialog of another
    // type.
    template <class T>
    T* topDialog() const {
        return overlay_->getChildrenCount() ? dynamic_cast<T*>(overlay_->getChildren().back().get())
                                            : nullptr;
    }
    std::string music(const char* name) const { return common::Sounds::getBgmPath(name).asString(); }

    TopMenu* top = nullptr;
};

TEST_F(BossDialogTest, ATimeOutOpensTheFailureDialogAndPausesTheBattle) {
    RefPtr<BossFailureDialog> dialog = timeOut();  // held: the dialog leaves the overlay when it closes
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(mainGame_->isBattlePaused());
    EXPECT_FALSE(top->isBossTimerRunning());
    // The clock must stop at exactly zero, not below it, although time ran on past the limit.
    EXPECT_FLOAT_EQ(top->getBossTimeLeft(), 0.0f);
    EXPECT_EQ(dialog->getEscapeLabel()->getString(), "撤退する");
    EXPECT_EQ(dialog->getRetryLabel()->getString(), "10秒延長する");
}

TEST_F(BossDialogTest, WithoutADiaTheRetryButtonIsGreyAndDisabled) {
    ASSERT_EQ(common::PointManager::getPointCount(), 0);
    RefPtr<BossFailureDialog> dialog = timeOut();  // held: the dialog leaves the overlay when it closes
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getRetryBtn()->isEnabled());
    // The grey of every disabled button, never a tint of the red one.
    EXPECT_TRUE(dialog->getRetryBtn()->getBackgroundSprite()->isFrameDisplayed(
        SpriteFrameCache::getInstance()->getSpriteFrameByName("dialog/btn_gray.png")));
    // White means no tint, so the grey comes from the picture itself.
    EXPECT_EQ(dialog->getRetryBtn()->getBackgroundSprite()->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(dialog->getRetryLabel()->getColor(), Color3B(138, 129, 143));
    EXPECT_EQ(dialog->getNeedDiaLabel()->getColor(), Color3B(138, 129, 143));
    // Lets the opening animation finish, so the refused press below is due to the missing dia and
    // not to the animation.
    advance(0.7f);
    press(dialog, "onRetry");
    EXPECT_EQ(topDialog<BossFailureDialog>(), dialog);
    EXPECT_FALSE(top->isBossTimerRunning());
}

// The button's state is settled when the dialog opens, but the dia can be gone by the time it is
// pressed. The press must therefore look at the balance again: with one dia at opening and none at
// the press, it shows the shortage message and gives no time.
TEST_F(BossDialogTest, RetryWhoseDiaIsGoneShowsTheShortageAndKeepsTheTimerStopped) {
    common::PointManager::setAddPoint(1);
    RefPtr<BossFailureDialog> dialog = timeOut();  // held: the dialog leaves the overlay when it closes
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->getRetryBtn()->isEnabled());
    ASSERT_TRUE(common::PointManager::setUsePoint(1));  // spent elsewhere while the dialog is open
    advance(0.7f);

    press(dialog, "onRetry");
    auto* shortage = topDialog<CommonDialog>();
    ASSERT_NE(shortage, nullptr);
    EXPECT_EQ(shortage->textKey, "dia_shortage");
    // The shortage message lies above the failure dialog and does not replace it.
    EXPECT_EQ(dialog->getParent(), overlay_.get()) << "the player can still retreat";
    EXPECT_FALSE(top->isBossTimerRunning());
    EXPECT_FLOAT_EQ(top->getBossTimeLeft(), 0.0f);
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    EXPECT_TRUE(mainGame_->isBattlePaused());
}

// Of two dia one is left, and the timer starts over with a limit of 10 seconds rather than 30.
// When that runs out, the failure dialog must come back as it did the first time.
TEST_F(BossDialogTest, RetrySpendsOneDiaForAFreshTenSeconds) {
    common::PointManager::setAddPoint(2);
    RefPtr<BossFailureDialog> dialog = timeOut();  // held: the dialog leaves the overlay when it closes
    ASSERT_NE(dialog, nullptr);
    advance(0.7f);
    press(dialog, "onRetry");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
    EXPECT_FALSE(mainGame_->isBattlePaused());
    EXPECT_TRUE(top->isBossTimerRunning());
    EXPECT_FLOAT_EQ(top->getBossTimeLimit(), 10.0f);
    advance(10.05f);
    EXPECT_NE(topDialog<BossFailureDialog>(), nullptr) << "the extension runs out like the fight";
}

TEST_F(BossDialogTest, EscapeStopsTheFightAndGoesBackToTheBattleMusic) {
    RefPtr<BossFailureDialog> dialog = timeOut();  // held: the dialog leaves the overlay when it closes
    ASSERT_NE(dialog, nullptr);
    // Pressed at once, before the animation has ended, and so without effect. The same press after
    // 0.7 seconds closes the dialog.
    press(dialog, "onEscape");
    EXPECT_EQ(dialog->getParent(), overlay_.get()) << "ignored during the open animation";
    advance(0.7f);
    press(dialog, "onEscape");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_FALSE(mainGame_->isBattlePaused());
    EXPECT_FALSE(top->isBossTimerRunning());
    // Passes both when there is no HP frame and when there is one that is hidden.
    EXPECT_FALSE(top->getBossHpFrame() && top->getBossHpFrame()->isVisible());
    EXPECT_EQ(mainGame_->getLastBossIndex(), 0);
    EXPECT_EQ(audio_->currentMusic(), music("bgm_game"));
}

// One battle and one save serve all three rows, so the rows must stand in rising order of stage:
// the loop can only move the stage forward. Balances are read afresh in every round because they
// carry over from the row before.
TEST_F(BossDialogTest, SuccessShowsTheKillsDiaOnNextAndTheTutorialFollowsOnStagesTwoAndThree) {
    struct Case {
        // Before the kill the save is brought to at least one stage below this number, so the row
        // for 2 fights from stage 1.
        int stage;
        const char* tutorial;      // nullptr: nothing follows
        const char* conversation;  // what the message's close opens, if anything
        unsigned long long coins;  // what the message's close pays
    };
    const Case cases[] = {
        {2, "tutorial_6", nullptr, 0}, {3, "tutorial_9", "tutorial_after", 20}, {4, nullptr, nullptr, 0}};
    common::DataManager* data = common::DataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        while (data->getStage() < c.stage - 1) data->nextStage();
        int dia = common::PointManager::getPointCount();
        mainGame_->removeEnemies();
        mainGame_->createMiniBossEnemy();
        mainGame_->setBossAppearance(true);
        // Far more damage than the boss has HP, so a single hit ends the fight.
        mainGame_->hitEnemies(1e30L);
        advance(0.75f);
        auto* dialog = topDialog<BossSuccessDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(mainGame_->isBattlePaused());
        EXPECT_EQ(common::PointManager::getPointCount(), dia + 1) << "the kill paid the dia";
        // The kill has already raised the balance, but the label still shows the old number until
        // the dialog is left. With 4 dia before the kill it reads "4個" and then "5個".
        const std::string before = std::to_string(dia) + "個";
        press(dialog, "onNext");
        EXPECT_EQ(top->getDiaLabel()->getString(), before) << "nothing happens before the dialog is ready";
        advance(0.7f);
        press(dialog, "onNext");
        EXPECT_EQ(common::PointManager::getPointCount(), dia + 1) << "paid once";
        EXPECT_EQ(top->getDiaLabel()->getString(), std::to_string(dia + 1) + "個") << "the HUD shows it now";
        EXPECT_EQ(audio_->currentMusic(), music("bgm_game"));
        if (c.tutorial) {
            auto* message = topDialog<CommonDialog>();
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->textKey, c.tutorial);
            EXPECT_FALSE(mainGame_->isBattlePaused()) << "a message does not pause the battle";
            unsigned long long coins = data->getCoin();
            advance(0.7f);
            // The message pays on closing: 20 coins in the row for stage 3, nothing in the row for
            // stage 2.
            press(message, "onClose");
            EXPECT_EQ(data->getCoin(), coins + c.coins);
            if (c.conversation) {
                auto* box = topDialog<TextBox>();
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->conversationKey, c.conversation);
                // Closes the conversation, so the overlay is empty for the check below and for the
                // next row.
                box->hide();
            }
        }
        EXPECT_EQ(overlay_->getChildrenCount(), 0u);
        EXPECT_FALSE(mainGame_->isBattlePaused());
    }
}

// Two owners hold the pause here. The first hide gives back the box's hold and leaves the
// dialog's; the second must change nothing. A bare counter would fall from 2 to 1 to 0 and let the
// battle run on under the open dialog.
TEST_F(BossDialogTest, EachOwnerReleasesOnlyItsOwnHoldOnTheBattle) {
    RefPtr<TextBox> box = TextBoxCreator::createLayer("ten_lines", false, ConversationPurpose::StageStart);
    box->startText(battle());
    EXPECT_TRUE(mainGame_->isBattlePaused());
    RefPtr<BossSuccessDialog> success = BossSuccessDialogCreator::createLayer();
    success->show(battle());

    box->hide();
    EXPECT_TRUE(mainGame_->isBattlePaused()) << "the success dialog is still open";
    box->hide();
    EXPECT_TRUE(mainGame_->isBattlePaused()) << "hiding again gives back nothing more";
    success->hide();
    EXPECT_FALSE(mainGame_->isBattlePaused());
}

TEST_F(BossDialogTest, NoLeavingStepRunsWhileTheBattleSceneIsTornDown) {
    // Opened with its follow-up on, so an ordinary close would bring the boss. This makes a
    // wrongly run leaving step visible.
    RefPtr<TextBox> box = TextBoxCreator::createLayer("story_boss", true, ConversationPurpose::BossBefore);
    box->startText(battle());
    RefPtr<CommonDialog> message = CommonDialogCreator::createLayer("tutorial_5");
    message->show(battle());
    ASSERT_EQ(overlay_->getChildrenCount(), 2u);
    // Forgets the music started so far, so what the list holds later was started by the change of
    // scene.
    audio_->musicStarts.clear();
    size_t enemies = mainGame_->getEnemies().size();

    director()->replaceScene(Scene::create());
    // The new scene takes over at the next frame, so the old one is not torn down before this.
    frames(1);
    EXPECT_EQ(box->getParent(), overlay_.get()) << "left with the scene, not closed";
    EXPECT_TRUE(audio_->musicStarts.empty()) << "neither the boss alert nor the battle music";
    EXPECT_EQ(mainGame_->getEnemies().size(), enemies) << "no boss was created";
    // The battle left with its scene, so nothing after this point should reach it through the
    // fixture.
    mainGame_ = nullptr;
}

}  // namespace
