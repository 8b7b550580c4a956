// The quest page on the real battle: each row's first waiting step, the reward dialog paying a
// cleared step once, a quest with every reward taken, and the share quest coming back after its
// period, with the steps reported through the save store.
#include "Dialog/QuestDialog.h"
#include "Dialog/ShareDialog.h"
#include "ShopFixture.h"

namespace shoptest {
namespace {

constexpr int kShareQuest = 1, kKillQuest = 2, kBossQuest = 4;

class QuestPageTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        runBattle();
    }
    Button* row(int id) { return rowButton(3, id); }
    std::string state(int id) { return buttonText(row(id), "diaGetLabel"); }
    std::string reward(int id) { return buttonText(row(id), "getDiaLabel"); }

    // What the quest tab does when it opens: the re-check and, when it reports, the refresh.
    void openQuestTab() {
        under().onMenu(under().getMenus()->getChildByTag(3));
        advance(0.4f);
    }
    // The row's button pressed; returns the reward dialog it opened, if any.
    QuestDialog* press(int id) {
        under().onQuestGet(row(id), Button::TouchEventType::Ended);
        return openDialog<QuestDialog>();
    }
    void closeDialogs() { game_->getOverlayLayer()->removeAllChildren(); }
    void kill(int count) {
        for (int i = 0; i < count; ++i) data().addTotalKillCount();
    }
    int eventCount(const std::string& action, const std::string& label) const {
        int count = 0;
        for (const Event& event : storeEvents_)
            if (event.category == "Quest" && event.action == action && event.label == label) ++count;
        return count;
    }
};

TEST_F(QuestPageTest, RowsShowTheirFirstStep) {
    ASSERT_EQ(game_->getRules().questInfos.size(), 7u);
    EXPECT_GE(pageList(3)->getInnerContainerSize().height, 800);
    EXPECT_EQ(rowDescription(3, kKillQuest), "ギアノイドを10体たおそう！");
    EXPECT_EQ(reward(kKillQuest), "×1");
    EXPECT_EQ(state(kKillQuest), "ダイヤを入手");
    EXPECT_FALSE(row(kKillQuest)->isEnabled()) << "not met yet";
    EXPECT_TRUE(showsFrame(row(kKillQuest), "button/bottan.png"));
    EXPECT_EQ(rowDescription(3, kShareQuest), "ゲームを友だちにシェアしよう！1日1回ダイヤがもらえるよ");
    EXPECT_EQ(reward(kShareQuest), "×2");
    EXPECT_EQ(state(kShareQuest), "シェアする");
    EXPECT_TRUE(row(kShareQuest)->isEnabled());
}

TEST_F(QuestPageTest, ClearedStepPaysItsRewardOnce) {
    kill(15);
    openQuestTab();
    EXPECT_EQ(rowDescription(3, kKillQuest), "ギアノイドを10体たおそう！");
    EXPECT_EQ(state(kKillQuest), "ダイヤを入手");
    EXPECT_TRUE(row(kKillQuest)->isEnabled());
    EXPECT_EQ(eventCount("QuestCleared", "killCount_10"), 1);

    // The player taps the button, waits for the dialog and takes the reward.
    tap(row(kKillQuest));
    QuestDialog* dialog = openDialog<QuestDialog>();
    ASSERT_NE(dialog, nullptr);
    advance(1);
    EXPECT_EQ(dialog->getLabel1()->getString(), "×1");
    RefPtr<QuestDialog> keep(dialog);
    tap(dialog->getYesBtn());
    EXPECT_EQ(openDialog<QuestDialog>(), nullptr);
    EXPECT_EQ(dia(), 1);
    EXPECT_EQ(top().getDiaLabel()->getString(), "1個");
    EXPECT_TRUE(data().isQuestItemReceived("killCount", "10"));
    keep->onYes(nullptr);
    EXPECT_EQ(dia(), 1) << "a second yes pays nothing";
    EXPECT_EQ(eventCount("QuestPresentReceived", "killCount_10"), 1);

    // The next step is not met: the row offers it with a disabled button.
    EXPECT_EQ(rowDescription(3, kKillQuest), "ギアノイドを50体たおそう！");
    EXPECT_EQ(reward(kKillQuest), "×2");
    EXPECT_EQ(state(kKillQuest), "ダイヤを入手");
    EXPECT_FALSE(row(kKillQuest)->isEnabled());

    // A dialog opened anyway finds nothing waiting; re-checks never clear a flag again.
    QuestDialog* empty = press(kKillQuest);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getLabel1()->getString(), "×0");
    empty->onYes(nullptr);
    EXPECT_TRUE(game_->checkClearQuest());
    EXPECT_EQ(dia(), 1);
    EXPECT_EQ(eventCount("QuestCleared", "killCount_10"), 1);
}

TEST_F(QuestPageTest, TwoRewardDialogsForOneStepPayOnce) {
    kill(15);
    openQuestTab();
    // Two dialogs for the same cleared step, both open before either is answered.
    RefPtr<QuestDialog> first = press(kKillQuest);
    ASSERT_NE(first, nullptr);
    RefPtr<QuestDialog> second = QuestDialogCreator::createLayer(kKillQuest);
    ASSERT_NE(second, nullptr);
    second->show(*game_);
    advance(1);
    EXPECT_EQ(second->getLabel1()->getString(), "×1");
    first->onYes(nullptr);
    second->onYes(nullptr);
    EXPECT_EQ(dia(), 1) << "one reward for one step";
    EXPECT_EQ(eventCount("QuestPresentReceived", "killCount_10"), 1);
}

TEST_F(QuestPageTest, NoLeavesTheRewardWaiting) {
    kill(10);
    openQuestTab();
    QuestDialog* dialog = press(kKillQuest);
    ASSERT_NE(dialog, nullptr);
    dialog->onNo(nullptr);
    EXPECT_EQ(openDialog<QuestDialog>(), nullptr);
    EXPECT_EQ(dia(), 0);
    EXPECT_TRUE(row(kKillQuest)->isEnabled());
    press(kKillQuest)->onYes(nullptr);
    EXPECT_EQ(dia(), 1);
}

TEST_F(QuestPageTest, EveryRewardTakenShowsTheLastStepDone) {
    for (int i = 0; i < 100; ++i) data().addTotalBossKillCount();
    openQuestTab();
    for (int step = 0; step < 6; ++step) {
        QuestDialog* dialog = press(kBossQuest);
        ASSERT_NE(dialog, nullptr);
        dialog->onYes(nullptr);
    }
    EXPECT_EQ(dia(), 1 + 2 + 3 + 5 + 10 + 20);
    EXPECT_EQ(rowDescription(3, kBossQuest), "ボスを100体たおそう！");
    EXPECT_EQ(reward(kBossQuest), "×20");
    EXPECT_EQ(state(kBossQuest), "ダイヤ入手済");
    EXPECT_FALSE(row(kBossQuest)->isEnabled());
    press(kBossQuest)->onYes(nullptr);
    EXPECT_EQ(dia(), 41);
}

TEST_F(QuestPageTest, ShareQuestComesBackAfterItsPeriod) {
    // Not shared yet: the button opens the share dialog.
    EXPECT_EQ(press(kShareQuest), nullptr);
    EXPECT_NE(openDialog<ShareDialog>(), nullptr);
    closeDialogs();

    int64_t shareTime = kNow;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        director()->getWallClock().setFixed(shareTime);
        data().setSnsShareLastTime();
        EXPECT_TRUE(game_->checkClearQuest());
        under().setQuest();
        EXPECT_EQ(state(kShareQuest), "ダイヤを入手");
        EXPECT_TRUE(row(kShareQuest)->isEnabled());

        QuestDialog* dialog = press(kShareQuest);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLabel1()->getString(), "×2");
        dialog->onYes(nullptr);
        EXPECT_EQ(dia(), 2 * round);
        EXPECT_EQ(state(kShareQuest), "ダイヤ入手済");
        EXPECT_FALSE(row(kShareQuest)->isEnabled());

        // A day less a second later it is still done; a full day later it is open again.
        director()->getWallClock().setFixed(shareTime + 86399);
        under().setQuest();
        EXPECT_EQ(state(kShareQuest), "ダイヤ入手済");
        director()->getWallClock().setFixed(shareTime + 86400);
        under().setQuest();
        EXPECT_EQ(state(kShareQuest), "シェアする");
        EXPECT_TRUE(row(kShareQuest)->isEnabled());
        EXPECT_FALSE(data().isQuestCleared("snsShare", "86400"));
        EXPECT_FALSE(data().isQuestItemReceived("snsShare", "86400"));
        // A re-check in that same second does not mark it met again: no reward without a share.
        game_->checkClearQuest();
        EXPECT_FALSE(data().isQuestCleared("snsShare", "86400"));
        EXPECT_EQ(state(kShareQuest), "シェアする");
        EXPECT_EQ(press(kShareQuest), nullptr) << "the share dialog opens, not a reward";
        closeDialogs();
        shareTime += 86400 + 3600;
    }
    EXPECT_EQ(eventCount("QuestPresentReceived", "snsShare_86400"), 2);
}

}  // namespace
}  // namespace shoptest
