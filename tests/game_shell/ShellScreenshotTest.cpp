// Offscreen pictures of the shell's scenes, for looking at: the splash, the loading cat mid-run, the
// opening mid-way, the ending's text and prompt, and the launch's word on a save it could not read. They go to MT_SCREENSHOT_DIR when it is set
// (docs/screenshots/ keeps the ones we looked at), else beside the build.
#include "Dialog/ModalLayer.h"
#include "Scene/Ending.h"
#include "ShellFixture.h"
#include "tests/support/Screenshots.h"

namespace shelltest {
namespace {

class ShellScreenshotTest : public testsupport::Screenshots<ShellTest> {};

TEST_F(ShellScreenshotTest, SplashLoadingAndOpening) {
    launch();
    advance(1.0f);
    ASSERT_EQ(sceneName(), "splash");
    shoot("shell_splash.png");

    advance(1.0f + 1.3f);  // the cat halfway across
    ASSERT_EQ(sceneName(), "loading");
    shoot("shell_loading.png");

    advance(1.3f + 8.5f);  // the opening's second card
    shoot("shell_opening.png");
}

TEST_F(ShellScreenshotTest, Ending) {
    launch();
    director()->replaceScene(Ending::createScene(true));
    advance(3.0f);
    shoot("shell_ending.png");
    advance(23.0f);
    ASSERT_TRUE(runningLayer<Ending>(Ending::kTag)->touchReady);
    shoot("shell_ending_prompt.png");
}

TEST_F(ShellScreenshotTest, BackupOfferedForAnUnreadableSave) {
    data().addTotalTapCount();
    launch();  // the day's backup
    runtime.reset();
    std::ofstream(folder_ / GameApplication::kSaveFile, std::ios::trunc) << std::string(4096, 'x');
    restart(kNineOClock + 24 * 60 * 60);
    launch();
    advance(2.0f + 2.6f + 0.1f + ModalLayer::kOpenTime);
    shoot("shell_backup_offer.png");
}

}  // namespace
}  // namespace shelltest
