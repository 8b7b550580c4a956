// The tab bar covers the open panel's lower part: at the design's height and on tall phones (no
// window lays the game out shorter than the design), every story row and every switch and
// statistic of the settings page can still be scrolled into sight.
#include "DesignResolution.h"
#include "PagesFixture.h"

namespace pagestest {
namespace {

class PagesInSightTest : public PagesTest, public ::testing::WithParamInterface<float> {};

TEST_P(PagesInSightTest, EveryRowCanBeScrolledClearOfTheTabs) {
    DesignResolution::apply(*director(), Size(640, GetParam()));
    ASSERT_FLOAT_EQ(director()->getWinSize().height, GetParam());
    runBattle();

    struct Page {
        int tab;
        const char* what;
    } pages[] = {{kStoryTab, "story"}, {kSettingTab, "settings"}};
    for (const Page& page : pages) {
        openTab(page.tab);
        ScrollView* scroll = pageScroll(page.tab);
        ASSERT_NE(scroll, nullptr) << page.what;
        for (const auto& child : scroll->getChildren()) {
            Node& node = *child;
            scrollTo(*scroll, node);
            if (!inSight(node, *scroll)) scroll->jumpToBottom();
            EXPECT_TRUE(inSight(node, *scroll))
                << page.what << " " << node.getName() << " at y " << node.getPositionY();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowHeights, PagesInSightTest, ::testing::Values(1136.0f, 1385.0f, 1493.0f));

}  // namespace
}  // namespace pagestest
