// Offscreen pictures of the shop and quest pages and their dialogs, for looking at. They go to
// MT_SCREENSHOT_DIR when it is set (docs/screenshots/ keeps the ones we looked at), else beside
// the build.
#include "Dialog/QuestDialog.h"
#include "Dialog/ShopUseDialog.h"
#include "ShopFixture.h"
#include "tests/support/Screenshots.h"

namespace shoptest {
namespace {

class ShopScreenshotTest : public testsupport::Screenshots<ShopTest> {
protected:
    void openTab(int tab) {
        under().onMenu(under().getMenus()->getChildByTag(tab));
        advance(0.4f);
    }
};

TEST_F(ShopScreenshotTest, ShopPageAndPurchase) {
    data().setShopItemStatus("pointDowsing", 5);  // sold out, at the end of the list
    data().setShopItemStatus("criticalHitProbabilityUp", 2);
    setDia(12);
    runBattle();
    openTab(2);
    shoot("under_menu_shop.png");
    pageList(2)->jumpToBottom();
    shoot("under_menu_shop_end.png");
    tap(rowButton(2, 4));  // 15 dia for the next level: more than held
    advance(1);
    ASSERT_NE(openDialog<ShopUseDialog>(), nullptr);
    shoot("shop_use_dialog.png");
}

TEST_F(ShopScreenshotTest, QuestPageAndReward) {
    for (int i = 0; i < 15; ++i) data().addTotalKillCount();
    for (int i = 0; i < 5; ++i) data().addTotalSkillCount();
    data().setSnsShareLastTime();
    runBattle();
    openTab(3);
    // The skill quest's first reward taken.
    RefPtr<QuestDialog> dialog = QuestDialogCreator::createLayer(3);
    ASSERT_NE(dialog, nullptr);
    dialog->show(*game_);
    frames(1);
    dialog->onYes(nullptr);
    shoot("under_menu_quest.png");
    tap(rowButton(3, 2));
    advance(1);
    ASSERT_NE(openDialog<QuestDialog>(), nullptr);
    shoot("quest_dialog.png");
}

}  // namespace
}  // namespace shoptest
