// Offscreen pictures of the settings page, for looking at. They go to MT_SCREENSHOT_DIR when it is
// set (docs/screenshots/ keeps the ones we looked at), else beside the build.
#include "PagesFixture.h"
#include "tests/support/Screenshots.h"

namespace pagestest {
namespace {

class PagesScreenshotTest : public testsupport::Screenshots<PagesTest> {};

TEST_F(PagesScreenshotTest, SettingPage) {
    data().setBgmEnable(false);
    for (int i = 0; i < 1234; ++i) data().addTotalTapCount();
    data().addTotalCoinCount(98765432);
    runBattle();
    openTab(kSettingTab);
    shoot("under_menu_setting.png");
}

}  // namespace
}  // namespace pagestest
