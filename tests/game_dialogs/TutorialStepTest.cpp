// The tutorial steps that the close of a message starts on the real battle: the tabs and arrows it
// reveals, the boss fights it starts, the panel it closes for the skill.
#include "Dialog/CommonDialog.h"
#include "DialogFixture.h"
#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"

using namespace dialogtest;

namespace {

// Runs on the real battle because the steps act on its menus, its boss timer and the saved coins.
// closeMessage opens a message by its key, waits until it can be closed and presses its close
// button; the battle then carries out the step for that key, and the test reads the result from
// the menus, the overlay or the save. Tests first hide what a step should reveal, so that finding
// it visible proves the step did it.
class TutorialStepTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        runBattle();
        under = mainGame_->getUnderMenu();
        top = mainGame_->getTopMenu();
        ASSERT_NE(under, nullptr);
        ASSERT_NE(top, nullptr);
    }
    void closeMessage(const char* key) {
        RefPtr<CommonDialog> dialog = CommonDialogCreator::createLayer(key);
        ASSERT_NE(dialog, nullptr);
        dialog->show(battle());
        advance(0.7f);
        press(dialog, "onClose");
        // Shows that the press was accepted. Otherwise a step that does nothing could not be told
        // from a message that never closed.
        ASSERT_EQ(dialog->getParent(), nullptr);
    }
    // Also false when no tab has this tag, so a missing tab reads as a hidden one.
    bool tabVisible(int tab) const {
        for (auto& child : under->getMenus()->getChildren())
            if (child->getTag() == tab) return child->isVisible();
        return false;
    }
    void hideTabs() {
        for (auto& child : under->getMenus()->getChildren()) child->setVisible(false);
    }
    UnderMenu* under = nullptr;
    TopMenu* top = nullptr;
};

TEST_F(TutorialStepTest, ClosingATutorialMessageOpensTheNextOneOnlyForItsKey) {
    struct Case {
        const char* key;
        const char* next;  // nullptr: nothing follows
    };
    const Case cases[] = {{"tutorial_1", "tutorial_2"},
                          {"tutorial_3", "tutorial_4"},
                          {"tutorial_2", nullptr},
                          {"tutorial_7", nullptr},
                          {"dia_shortage", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        closeMessage(c.key);
        if (!c.next) {
            EXPECT_EQ(overlay_->getChildrenCount(), 0u);
            continue;
        }
        // Exactly one child: the closed message has left and only its follow-up is open.
        ASSERT_EQ(overlay_->getChildrenCount(), 1u);
        auto* next = dynamic_cast<CommonDialog*>(overlay_->getChildren().front().get());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->textKey, c.next);
        // The follow-up has to go before the next case, which counts the overlay's children from
        // zero.
        next->hide();
        advance(0.5f);
    }
}

TEST_F(TutorialStepTest, StrengthAndShopMessagesRevealTheirTabAndArrow) {
    ASSERT_NE(under->getMenus(), nullptr);
    ASSERT_NE(under->getTutorialArrowStrength(), nullptr);
    ASSERT_NE(under->getTutorialArrowShop(), nullptr);
    hideTabs();
    under->getTutorialArrowStrength()->setVisible(false);
    under->getTutorialArrowShop()->setVisible(false);

    closeMessage("tutorial_4");
    EXPECT_TRUE(tabVisible(1));
    // Each message reveals its own tab only: "tutorial_4" shows tab 1 and leaves tab 2 for
    // "tutorial_6".
    EXPECT_FALSE(tabVisible(2));
    EXPECT_TRUE(under->getTutorialArrowStrength()->isVisible());
    EXPECT_TRUE(logged("矢印を表示する"));

    closeMessage("tutorial_6");
    EXPECT_TRUE(tabVisible(2));
    EXPECT_TRUE(under->getTutorialArrowShop()->isVisible());
    EXPECT_TRUE(logged("ショップの上に矢印を表示する"));
    EXPECT_EQ(overlay_->getChildrenCount(), 0u) << "neither opens another message";
}

TEST_F(TutorialStepTest, BossMessagesStartTheFightWhenClosed) {
    mainGame_->createMiniBossEnemy();
    closeMessage("tutorial_5");
    EXPECT_TRUE(top->isBossTimerRunning());
    EXPECT_FLOAT_EQ(top->getBossTimeLimit(), 30.0f);
    // Stops the first fight's clock. Its 30 s would outlast the 0.7 s wait below, and the timer
    // check after "tutorial_8" would pass without a new start.
    mainGame_->getState().stopBossClock();

    ASSERT_NE(under->getSkillCharacters(), nullptr);
    Node* heroSkill = under->getSkillCharacters()->getChildByTag(1);
    ASSERT_NE(heroSkill, nullptr);
    heroSkill->setVisible(false);
    ASSERT_NE(under->getUnderLayerBase(), nullptr);
    // Kept to show that closing the panel changes its height on the screen but not its sideways
    // position.
    float x = under->getUnderLayerBase()->getPositionX();
    closeMessage("tutorial_8");
    EXPECT_TRUE(top->isBossTimerRunning());
    EXPECT_TRUE(heroSkill->isVisible());
    EXPECT_EQ(under->getUnderLayerBase()->getTag(), 0);
    EXPECT_FLOAT_EQ(under->getUnderLayerBase()->getPositionY(), UnderMenu::kClosedY);
    EXPECT_FLOAT_EQ(under->getUnderLayerBase()->getPositionX(), x);
    ASSERT_NE(under->getTutorialArrowSkill(), nullptr);
    EXPECT_TRUE(under->getTutorialArrowSkill()->isVisible());
    EXPECT_TRUE(logged("スキルの上に矢印が出る"));
}

TEST_F(TutorialStepTest, TheLastMessageShowsEveryTabAndPaysTwentyCoinsOnce) {
    hideTabs();
    // Read before the message opens, so the exact difference of 20 at the end rules out both a
    // missing and a double payment.
    unsigned long long coins = common::DataManager::getInstance()->getCoin();
    closeMessage("tutorial_9");
    for (auto& child : under->getMenus()->getChildren()) EXPECT_TRUE(child->isVisible()) << child->getTag();
    EXPECT_EQ(common::DataManager::getInstance()->getCoin(), coins + 20);
}

}  // namespace
