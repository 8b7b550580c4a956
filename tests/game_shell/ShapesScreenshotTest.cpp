// The game's main screens at the shapes players hold: a phone, a tall phone, the design, a shape
// between phone and tablet and a tablet, each the window's own size in pixels, borders included,
// matched against its reference under tests/data/golden/shapes; and a live resize from one shape to
// another mid-battle, which must look as a battle begun at that shape does.
#include <cstdio>
#include <string>

#include "DesignResolution.h"
#include "Dialog/CommonDialog.h"
#include "Layer/UnderMenu.h"
#include "Scene/Ending.h"
#include "Scene/MainGame.h"
#include "ShellFixture.h"
#include "engine/ui/Menu.h"
#include "tests/support/Screenshots.h"

namespace shelltest {
namespace {

struct Shape {
    int width, height;
};

std::string shapeName(Shape shape) {
    return std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

class ShapesScreenshotTest : public ShellTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const char* dir = std::getenv("MT_SCREENSHOT_DIR");
        folder = dir && *dir ? dir : MT_BINARY_DIR "/screenshots";
        std::filesystem::create_directories(folder);
    }

    // The window as the player sees it, at its size now.
    void shoot(const std::string& screen) {
        const Size frame = director()->getFrameSize();
        const Shape shape{static_cast<int>(frame.width), static_cast<int>(frame.height)};
        const std::string name = screen + "_" + shapeName(shape) + ".png";
        const std::string path = folder + "/" + name;
        std::filesystem::remove(path);
        engine::Screenshot shot(shape.width, shape.height);
        ASSERT_TRUE(shot.saveRunningScene(path)) << name;
        auto image = Image::loadFile(path);
        ASSERT_TRUE(image) << name;
        ASSERT_EQ(image->width, shape.width);
        ASSERT_EQ(image->height, shape.height);
        testsupport::expectMatchesGolden(*image, MT_SOURCE_DIR "/tests/data/golden/shapes/" + name,
                                         testsupport::kScreenTolerance);
    }

    // The battle of a player who has tapped before, its tutorial behind them.
    MainGame* runBattle() {
        director()->replaceScene(MainGame::createScene());
        advance(0.5f);
        return runningLayer<MainGame>(MainGame::kTag);
    }

    void openTab(MainGame& game, int tab) {
        Node* item = game.getUnderMenu()->getMenus()->getChildByTag(tab);
        ASSERT_NE(item, nullptr) << tab;
        game.getUnderMenu()->onMenu(item);
        advance(0.5f);
    }

    std::string folder;
};

TEST_P(ShapesScreenshotTest, EveryMainScreen) {
    launch(Size(GetParam().width, GetParam().height));
    advance(1.0f);
    ASSERT_EQ(sceneName(), "splash");
    shoot("splash");
    advance(1.0f + 2.7f + 8.5f);  // the loading scene, then the opening's second card
    shoot("opening");

    data().addTotalTapCount();
    MainGame* game = runBattle();
    ASSERT_NE(game, nullptr);
    shoot("battle");

    CommonDialogCreator::show(*game, "coin_get", "1.2万コイン");
    advance(0.7f);
    shoot("dialog");
    game->getOverlayLayer()->removeAllChildren();

    game->createMiniBossEnemy();
    game->showBossAlert(0);
    advance(3.0f);
    shoot("boss");

    static constexpr const char* kPages[] = {"", "strengthening", "shop", "quest", "story", "setting"};
    for (int tab = 1; tab <= 5; ++tab) {
        openTab(*game, tab);
        shoot(std::string("page_") + kPages[tab]);
    }

    director()->replaceScene(Ending::createScene(true));
    advance(3.0f);
    shoot("ending");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapesScreenshotTest,
                         ::testing::Values(Shape{390, 844}, Shape{360, 800}, Shape{640, 1136},
                                           Shape{700, 1000}, Shape{768, 1024}),
                         [](const auto& info) { return shapeName(info.param); });

// The window dragged from a phone's shape to a tablet's and to a tall phone's while the battle runs:
// each frame is the battle laid out for the new shape, the HUD at the top and the menu at the bottom.
TEST_F(ShapesScreenshotTest, LiveResizeLaysTheBattleOutAgain) {
    data().addTotalTapCount();
    launch(Size(390, 844));
    MainGame* game = runBattle();
    ASSERT_NE(game, nullptr);
    for (Shape shape : {Shape{768, 1024}, Shape{360, 800}, Shape{700, 1000}, Shape{390, 844}}) {
        DesignResolution::apply(*director(), Size(shape.width, shape.height));
        advance(0.1f);
        shoot("resized_battle");
    }
}

}  // namespace
}  // namespace shelltest
