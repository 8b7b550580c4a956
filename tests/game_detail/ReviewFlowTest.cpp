// A new fellow's way through the dialogs: the conversation that brings it, its detail dialog holding
// the battle, and the review request that follows until the player agrees once.
#include "DetailFixture.h"
#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/ReviewDialog.h"
#include "Layer/TextBox.h"
#include "Layer/TopMenu.h"
#include "common/PointManager.h"

using namespace detailtest;

namespace {

// Follows the review request from the dialog that causes it to the answer that ends it. Closing a
// detail dialog that was opened for a new fellow puts a ReviewDialog on the overlay, unless the
// reviewed flag is already stored. Declining leaves the flag unset, so the next new fellow brings
// the request back. Agreeing opens the store page, pays one dia and sets the flag.
class ReviewFlowTest : public DetailTest {
protected:
    // The battle starts first and the stages are counted up afterwards. runBattleAtStage does it
    // the other way round, and the battle would then already know fellow 2.
    void SetUp() override {
        DetailTest::SetUp();
        // Fellow 2 has not come yet: it joins with chapter 2's opening story, at stage 6.
        runBattle();
        while (data()->getStage() < 6) data()->nextStage();
    }
    // A detail dialog opened and closed again once it is ready.
    void openAndClose(int id, bool newFellow) {
        // Holding a reference keeps the dialog alive after closing has taken it off the overlay,
        // so its parent can still be read below.
        RefPtr<CharacterDetailDialog> dialog = CharacterDetailDialogCreator::createLayer(id, newFellow);
        ASSERT_NE(dialog, nullptr);
        dialog->show(*battle_);
        // A press on onClose is ignored until the open animation is over.
        advance(0.7f);
        press(dialog.get(), "onClose");
        ASSERT_EQ(dialog->getParent(), nullptr);
    }
    bool reviewed() { return data()->readBool(ReviewDialog::kReviewedKey, false); }
};

TEST_F(ReviewFlowTest, AStageStartConversationIntroducesTheNewFellowAndHoldsTheBattle) {
    RefPtr<TextBox> box =
        TextBoxCreator::createLayer("chapter2_stage_start", true, ConversationPurpose::StageStart);
    ASSERT_NE(box, nullptr);
    box->startText(*battle_);
    box->onSkip(nullptr);
    // No time passes between the second skip and the next check, so the detail dialog has to open
    // within the skip itself.
    box->onSkip(nullptr);

    CharacterDetailDialog* detail = topDialog<CharacterDetailDialog>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->charaId, 2);
    EXPECT_TRUE(detail->shareRewardPending);
    EXPECT_TRUE(detail->getNewFellowMsg()->isVisible());
    EXPECT_TRUE(detail->getNewFellowShareMsg()->isVisible());
    EXPECT_TRUE(battle_->isBattlePaused()) << "the conversation's pause handed over to the dialog";

    advance(0.7f);
    press(detail, "onClose");
    EXPECT_EQ(countDialogs<CharacterDetailDialog>(), 0u);
    // The review request is on the overlay by now, but it does not hold the battle.
    EXPECT_FALSE(battle_->isBattlePaused());
    EXPECT_NE(topDialog<ReviewDialog>(), nullptr);
}

TEST_F(ReviewFlowTest, OnlyANewFellowsDialogAsksForAReview) {
    // The flag decides, not the character: fellow 2 brings no request here, yet does so further
    // down when opened as new.
    openAndClose(2, false);
    EXPECT_EQ(countDialogs<ReviewDialog>(), 0u);
    openAndClose(1, false);
    EXPECT_EQ(countDialogs<ReviewDialog>(), 0u);

    // Paying the share does not take away the request.
    RefPtr<CharacterDetailDialog> dialog = CharacterDetailDialogCreator::createLayer(2, true);
    dialog->show(*battle_);
    press(dialog.get(), "onSns", CharacterDetailDialog::kShareTwitter);
    advance(0.7f);
    ASSERT_FALSE(dialog->shareRewardPending);
    press(dialog.get(), "onClose");
    EXPECT_EQ(countDialogs<ReviewDialog>(), 1u);
}

TEST_F(ReviewFlowTest, DecliningBringsTheRequestBackWithTheNextNewFellow) {
    openAndClose(2, true);
    ReviewDialog* review = topDialog<ReviewDialog>();
    ASSERT_NE(review, nullptr);
    audio_->effects.clear();
    // No wait for the open animation.
    press(review, "onNo");
    EXPECT_EQ(countDialogs<ReviewDialog>(), 0u);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{effect("cancel")});
    EXPECT_EQ(hostCallCount("showOpenUrl"), 0u);
    // The flag stays unset after a refusal, which is what lets fellow 3 ask again below.
    EXPECT_FALSE(reviewed());
    EXPECT_EQ(common::PointManager::getPointCount(), 0);

    openAndClose(3, true);
    EXPECT_EQ(countDialogs<ReviewDialog>(), 1u);
}

TEST_F(ReviewFlowTest, AgreeingOpensTheStorePagePaysADiaAndEndsTheRequests) {
    openAndClose(2, true);
    ReviewDialog* review = topDialog<ReviewDialog>();
    ASSERT_NE(review, nullptr);
    EXPECT_FLOAT_EQ(review->getTitleLabel()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(review->getMessageLabel()->getScale(), 0.625f);
    EXPECT_EQ(review->getMessageLabel()->getColor(), Color3B::BLACK);
    audio_->effects.clear();

    press(review, "onYes");
    EXPECT_EQ(countDialogs<ReviewDialog>(), 0u);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{effect("enter")});
    auto opened = hostCalls("showOpenUrl");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].classPath, kHostClass);
    EXPECT_EQ(opened[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(opened[0].args, HostArgs{std::string(kAndroidLink)});
    // The link is handed over as one argument, with its question mark and percent sign unchanged.
    EXPECT_EQ(launched_, (std::vector<std::vector<std::string>>{{"xdg-open", kAndroidLink}}));
    // The dia and the menu label change with the press itself. Only the message waits, absent at
    // 0.45 seconds and present at 0.55.
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
    EXPECT_EQ(battle_->getTopMenu()->getDiaLabel()->getString(), "1個");
    EXPECT_TRUE(reviewed());

    advance(0.45f);
    EXPECT_EQ(countDialogs<CommonDialog>(), 0u) << "the message waits 0.5 seconds";
    advance(0.1f);
    ASSERT_NE(topDialog<CommonDialog>(), nullptr);
    EXPECT_EQ(topDialog<CommonDialog>()->textKey, "unity_ads_receive_callback");
    overlay_->removeAllChildren();

    // For good: the flag is in the save store, and no later new fellow asks again.
    openAndClose(3, true);
    EXPECT_EQ(countDialogs<ReviewDialog>(), 0u);
    // Read from the store itself, so the answer is known to be saved under that key and not just
    // held by DataManager.
    EXPECT_TRUE(store_->getBool(ReviewDialog::kReviewedKey, false));
}

}  // namespace
