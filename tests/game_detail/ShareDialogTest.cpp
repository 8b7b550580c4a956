// The share quest's dialog on the real battle: each button's host call, the share time and quest
// re-check it leaves behind, the open animation it waits for, and that it pays nothing itself.
#include "DetailFixture.h"
#include "Dialog/ShareDialog.h"
#include "common/PointManager.h"

using namespace detailtest;

namespace {

// Opens the share dialog on a running battle and presses its buttons by callback name, then
// compares what the host call recorder, the stored data and the played effects hold afterwards.
// Each round or test presses once straight after opening, which must change nothing, and again
// after 0.7 s, which must close the dialog. The recorder keeps growing through a test, so the
// sharing test looks only at calls added since its round began.
class ShareDialogTest : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        runBattle();
    }
    // The local reference ends on return, so the raw pointer is good only while the shown dialog
    // is held elsewhere. Tests therefore count the open dialogs after a closing press instead of
    // reading the pointer.
    ShareDialog* open() {
        RefPtr<ShareDialog> dialog = ShareDialogCreator::createLayer();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->show(*battle_);
        return dialog.get();
    }
};

TEST_F(ShareDialogTest, EachButtonSharesTheLinkStoresTheTimeAndClearsTheShareQuest) {
    const std::string text = std::string("ミケトルーパーズvsギアノイド\n【Android】 ") + kAndroidLink;
    struct Case {
        const char* callback;
        const char* method;
        const char* signature;
        HostArgs args;
    };
    const char* withPicture = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    const char* textOnly = "(Ljava/lang/String;Ljava/lang/String;)V";
    const Case cases[] = {
        {"onTwitter",
         "snsPost",
         withPicture,
         {text, std::string("share/cara01_01.png"), std::string("com.twitter")}},
        {"onFacebook", "showShareDialogJava", textOnly, {text, std::string("facebook.katana")}},
        {"onLine", "showShareDialogJava", textOnly, {text, std::string("line.android")}},
    };
    // Raised before each use, so the three rounds run at kNow + 1, + 2 and + 3. A time left by the
    // previous button can't pass for this one's.
    int64_t shareTime = kNow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        director()->getWallClock().setFixed(++shareTime);
        audio_->effects.clear();
        const size_t before = recorder_->calls().size();
        ShareDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->shareText, text);

        press(dialog, c.callback);
        EXPECT_EQ(countDialogs<ShareDialog>(), 1u) << "a press before the dialog is ready does nothing";
        advance(0.7f);
        press(dialog, c.callback);
        EXPECT_EQ(countDialogs<ShareDialog>(), 0u);

        std::vector<HostCallRecorder::Call> shares;
        // Other host calls may be recorded in the same round, so only those of the expected method
        // are kept. A share sent by the early press would make two and fail.
        for (size_t i = before; i < recorder_->calls().size(); ++i)
            if (recorder_->calls()[i].method == c.method) shares.push_back(recorder_->calls()[i]);
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_EQ(shares[0].classPath, kHostClass);
        EXPECT_EQ(shares[0].signature, c.signature);
        EXPECT_EQ(shares[0].args, c.args);
        EXPECT_EQ(data()->getSnsShareLastTime(), shareTime);
        EXPECT_TRUE(effectsPlayed().empty()) << "the share buttons play no sound";
    }
    EXPECT_TRUE(logged("フェイスブックのシェア。リンクのみ"));
    EXPECT_TRUE(data()->isQuestCleared("snsShare", "86400"));
    EXPECT_FALSE(data()->isQuestItemReceived("snsShare", "86400"));
    // The quest pays for the share, not the dialog.
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    // Not cleared between rounds, so one entry for each of the three buttons is expected.
    EXPECT_EQ(launched_.size(), 3u);
}

TEST_F(ShareDialogTest, NamesBothStoresOnceTheIosEditionIsOut) {
    // Must be set before opening, because the text is compared as soon as the dialog is shown.
    AdTarn::isIosRelease = true;
    ShareDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->shareText, std::string("ミケトルーパーズvsギアノイド\n【iOS】 ") + kIosLink +
                                     " \n【Android】 " + kAndroidLink);
    EXPECT_FLOAT_EQ(dialog->getShareLabel()->getScale(), 0.625f);
    EXPECT_EQ(dialog->getShareLabel()->getColor(), Color3B::BLACK);
}

TEST_F(ShareDialogTest, CancelClosesWithoutSharing) {
    ShareDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    press(dialog, "onCancel");
    EXPECT_EQ(countDialogs<ShareDialog>(), 1u);
    advance(0.7f);
    press(dialog, "onCancel");
    EXPECT_EQ(countDialogs<ShareDialog>(), 0u);
    // Both counts are unsigned, so a zero sum means neither way of sharing was used.
    EXPECT_EQ(hostCallCount("snsPost") + hostCallCount("showShareDialogJava"), 0u);
    EXPECT_FALSE(data()->isQuestCleared("snsShare", "86400"));
    EXPECT_TRUE(effectsPlayed().empty());
}

}  // namespace
