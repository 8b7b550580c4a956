// Offscreen pictures of the detail, share and review dialogs over the running battle, for looking
// at. They go to MT_SCREENSHOT_DIR when it is set (docs/screenshots/ keeps the ones we looked at),
// else beside the build.
#include <cstdlib>
#include <filesystem>

#include "DetailFixture.h"
#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/ReviewDialog.h"
#include "Dialog/ShareDialog.h"
#include "engine/render/Image.h"
#include "engine/render/Screenshot.h"

using namespace detailtest;

namespace {

class DetailScreenshotTest : public DetailTest {
protected:
    void SetUp() override {
        DetailTest::SetUp();
        const char* dir = std::getenv("MT_SCREENSHOT_DIR");
        folder = dir && *dir ? dir : MT_BINARY_DIR "/screenshots";
        std::filesystem::create_directories(folder);
        runBattle();
    }
    void shoot(const std::string& name) {
        std::string path = folder + "/" + name;
        std::filesystem::remove(path);
        ASSERT_TRUE(screenshot.saveRunningScene(path));
        auto image = Image::loadFile(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 640);
        EXPECT_EQ(image->height, 1136);
    }
    void show(RefPtr<ModalLayer> dialog) {
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        advance(0.7f);
    }
    std::string folder;
    Screenshot screenshot;
};

TEST_F(DetailScreenshotTest, TheHeroFromTheStrengtheningPage) {
    data()->setEvolutionNo(1, 3);
    data()->setLevel(1, 57);
    data()->setPower(1, 123456789.0L);
    show(CharacterDetailDialogCreator::createLayer(1, false));
    shoot("character_detail_hero.png");
}

TEST_F(DetailScreenshotTest, ANewFellowWithItsGreeting) {
    data()->setEvolutionNo(2, 2);
    data()->setLevel(2, 12);
    data()->setPower(2, 98765.0L);
    show(CharacterDetailDialogCreator::createLayer(2, true));
    shoot("character_detail_new_fellow.png");
}

TEST_F(DetailScreenshotTest, ShareAndReview) {
    show(ShareDialogCreator::createLayer());
    shoot("share_dialog.png");
    overlay_->removeAllChildren();
    show(ReviewDialogCreator::createLayer());
    shoot("review_dialog.png");
}

}  // namespace
