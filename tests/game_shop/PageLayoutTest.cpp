// The shop and quest lists as the player reaches them: the open panel's lower part lies behind
// the tab bar, so scrolled to the end each list shows its last row whole above the tabs, where
// a tap on its button lands; at the top the first row sits at the window's top.
#include <algorithm>

#include "ShopFixture.h"

namespace shoptest {
namespace {

class PageLayoutTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        runBattle();
    }
    float tabTop() {
        float top = 0;
        for (const auto& item : under().getMenus()->getChildren())
            top = std::max(top, item->convertToWorldSpace(Vec2(0, item->getContentSize().height)).y);
        return top;
    }
    static float worldBottom(Node* node) { return node->convertToWorldSpace(Vec2(0, 0)).y; }
    static float worldTop(Node* node) {
        return node->convertToWorldSpace(Vec2(0, node->getContentSize().height)).y;
    }
};

TEST_F(PageLayoutTest, LastRowScrollsClearOfTheTabBar) {
    // The last quest met, so its button answers.
    data().addTotalAppLaunch();
    data().addTotalAppLaunch();
    game_->checkClearQuest();
    under().setQuest();
    struct Page {
        int tab;
        int rows;
        const char* prefix;
    };
    for (const Page& page : {Page{2, 5, "shop-btn-"}, Page{3, 7, "quest-btn-"}}) {
        SCOPED_TRACE(page.tab);
        under().onMenu(under().getMenus()->getChildByTag(page.tab));
        advance(0.4f);
        ScrollView* list = pageList(page.tab);
        ASSERT_NE(list, nullptr);

        list->jumpToTop();
        Button* first = list->getChildByName<Button>(std::string(page.prefix) + "1");
        EXPECT_NEAR(worldTop(first), worldTop(list), 0.5f);

        list->jumpToBottom();
        Button* last = list->getChildByName<Button>(page.prefix + std::to_string(page.rows));
        ASSERT_NE(last, nullptr);
        EXPECT_GE(worldBottom(last), tabTop());
        EXPECT_LE(worldTop(last), worldTop(list));
        const size_t before = overlayCount();
        tap(last);
        EXPECT_EQ(overlayCount(), before + 1) << "the last row's button answers a tap";
        game_->getOverlayLayer()->removeAllChildren();
    }
}

}  // namespace
}  // namespace shoptest
