// The SDL back end offscreen (a real GL renderer with no display): pixels, clipping, the design to
// frame mapping, screenshots of the running scene, and the golden picture of a small scene.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "RenderTestSupport.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/gfx/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screenshot.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Golden.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

// Copies one pixel's four channels into ints. It does no bounds check of its own, so callers must
// pass a point inside the image. Row 0 is the top of the picture while design y grows upwards, so
// in a frame 100 high a design point at y = 10 is looked up in row 90.
std::array<int, 4> at(const Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Compares only red, green and blue: the loop stops at index 2, so the alpha in the expected
// values has no effect. With the default tolerance 125 still matches 128, but 124 does not, which
// leaves room for a GPU's rounding.
bool near(const std::array<int, 4>& a, const std::array<int, 4>& b, int tolerance = 3) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

// Leaves alpha out, just as the comparison does, so a failure message shows exactly the channels
// that were judged.
std::string show(const std::array<int, 4>& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

class SdlRenderTest : public RenderTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed creation
    // therefore still returns an empty pointer, and each caller must ASSERT the result before
    // using it.
    std::unique_ptr<SdlRenderer> make(int w, int h) {
        auto renderer = SdlRenderer::createOffscreen(w, h);
        EXPECT_TRUE(renderer) << "no offscreen GL renderer: " << allLogs();
        return renderer;
    }

    // The small battle the kept-frame cases play on, 200 × 300: a field and the hero on it.
    static RefPtr<Node> fieldWithHero(const Color4B& field, RefPtr<Sprite>& hero) {
        RefPtr<Node> root = Node::create();
        root->addChild(LayerColor::create(field, 200, 300));
        hero = Sprite::create("atlas.png");
        hero->setPosition(100, 150);
        hero->setScale(0.5f);
        root->addChild(hero);
        return root;
    }
    // The same frame through the kept frame and through a renderer drawing it whole, both read back.
    static std::pair<std::optional<Image>, std::optional<Image>> drawOnBoth(SdlRenderer& kept,
                                                                            SdlRenderer& whole, Node& root,
                                                                            const Color4B& clear,
                                                                            const Rect& viewport) {
        drawFrame(kept, root, clear, viewport, Size(200, 300));
        auto shown = kept.readPixels();
        drawFrame(whole, root, clear, viewport, Size(200, 300));
        return {std::move(shown), whole.readPixels()};
    }
};

}  // namespace

TEST_F(SdlRenderTest, OffscreenRendererIsGlAndMapsDesignPointsThroughTheViewport) {
    auto renderer = make(200, 100);
    ASSERT_TRUE(renderer);
    // A software fallback could draw the same pixels, so the back end's name is checked to be sure
    // that GL is what gets tested.
    EXPECT_NE(renderer->getBackendName(), "software");
    EXPECT_EQ(renderer->getOutputSize(), Size(200, 100));

    // A 100 × 100 design shown in the middle of a 200 × 100 frame, with bars either side.
    RefPtr<Node> root = Node::create();
    // Design x 0 to 50 lands on frame columns 50 to 100, and design y 0 to 50 on rows 50 to 100.
    // Pixel (60, 90) is thus design point (10, 10), inside the square, and (110, 90) is (60, 10),
    // just right of it.
    root->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 50, 50));   // bottom-left quarter
    auto overflow = LayerColor::create(Color4B{0, 255, 0, 255}, 400, 20);  // reaches past the design
    // The strip covers design x −200 to 200 and y 80 to 100. Unclipped it would span the whole top
    // of the frame, so the samples at columns 20 and 180 stay blue only if the viewport cuts it.
    overflow->setPosition(-200, 80);
    root->addChild(overflow);
    // The clear colour is expected in the bars too, not just inside the viewport: the samples
    // beside the design look for the same blue.
    drawFrame(*renderer, *root, Color4B{0, 0, 255, 255}, Rect(50, 0, 100, 100), Size(100, 100));
    auto image = renderer->readPixels();
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(at(*image, 60, 90), {255, 0, 0, 255})) << show(at(*image, 60, 90));
    EXPECT_TRUE(near(at(*image, 110, 90), {0, 0, 255, 255})) << show(at(*image, 110, 90));
    EXPECT_TRUE(near(at(*image, 60, 10), {0, 255, 0, 255})) << show(at(*image, 60, 10));
    // Nothing outside the viewport.
    EXPECT_TRUE(near(at(*image, 20, 10), {0, 0, 255, 255})) << show(at(*image, 20, 10));
    EXPECT_TRUE(near(at(*image, 180, 10), {0, 0, 255, 255})) << show(at(*image, 180, 10));
}

TEST_F(SdlRenderTest, ClipsBlendsAndTintsLikeTheNullRendererCounts) {
    auto renderer = make(100, 100);
    ASSERT_TRUE(renderer);
    // Viewport, design and frame have the same size, so one point is one pixel and only y is
    // turned over.
    renderer->beginFrame(Color4B{0, 0, 0, 255}, Rect(0, 0, 100, 100), Size(100, 100));
    renderer->pushClip(Rect(0, 0, 50, 100));  // left half
    renderer->drawSolidRect(Rect(0, 0, 100, 50), AffineTransform{}, Color4B{255, 255, 255, 255});
    // The red rectangle must be drawn without the clip. It is sampled at column 50, the first one
    // outside the clipped half, which would stay black if the clip were still in force.
    renderer->popClip();
    // Straight alpha: half-transparent red over black is half red.
    renderer->drawSolidRect(Rect(0, 50, 100, 50), AffineTransform{}, Color4B{255, 0, 0, 128});
    renderer->endFrame();
    auto image = renderer->readPixels();
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(at(*image, 25, 75), {255, 255, 255, 255})) << show(at(*image, 25, 75));
    EXPECT_TRUE(near(at(*image, 75, 75), {0, 0, 0, 255})) << show(at(*image, 75, 75));
    EXPECT_TRUE(near(at(*image, 50, 25), {128, 0, 0, 255})) << show(at(*image, 50, 25));
    // Both rectangles are plain colour, yet they are drawn under different clips and have to count
    // as two batches.
    EXPECT_EQ(renderer->getFrameStats().batches, 2u);
}

// A window keeps its last frame and draws again only what changed. Step after step of a small scene,
// what it shows is exactly what a renderer drawing every frame whole shows, and an unchanged frame
// draws nothing again.
TEST_F(SdlRenderTest, AKeptFrameShowsExactlyWhatAWholeRedrawShows) {
    auto renderer = SdlRenderer::createOffscreen(200, 300, SdlRenderer::Redraw::Changes);
    auto reference = make(200, 300);
    ASSERT_TRUE(renderer && reference) << allLogs();
    RefPtr<Sprite> hero;
    RefPtr<Node> root = fieldWithHero(Color4B{30, 90, 40, 255}, hero);
    RefPtr<LayerColor> veil = LayerColor::create(Color4B{0, 0, 0, 120}, 120, 80);
    veil->setPosition(10, 10);
    root->addChild(veil);
    RefPtr<Sprite> number;

    Color4B clear{0, 0, 0, 255};
    Rect viewport(0, 0, 200, 300);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawsNothing = false;
    };
    const std::vector<Step> steps = {
        {"the first frame", [] {}},
        {"nothing changed", [] {}, true},
        {"the hero moved by a third of a pixel", [&] { hero->setPosition(100.33f, 150); }},
        {"the hero turned", [&] { hero->setRotation(12); }},
        {"the hero faded", [&] { hero->setOpacity(100); }},
        {"a number popped in over the veil",
         [&] {
             number = Sprite::create("atlas.png");
             number->setScale(0.2f);
             number->setPosition(60, 40);
             root->addChild(number);
         }},
        {"the veil went over the number", [&] { veil->setLocalZOrder(5); }},
        {"nothing changed again", [] {}, true},
        {"the hero hid", [&] { hero->setVisible(false); }},
        {"the number went", [&] { number->removeFromParent(); }},
        {"the clear colour changed",
         [&] {
             clear = Color4B{90, 0, 0, 255};
         }},
        {"the window's shape changed: borders either side", [&] { viewport = Rect(20, 0, 160, 240); }},
        {"the hero came back", [&] { hero->setVisible(true); }},
    };
    for (const Step& step : steps) {
        step.change();
        auto [kept, whole] = drawOnBoth(*renderer, *reference, *root, clear, viewport);
        ASSERT_TRUE(kept && whole) << allLogs();
        size_t differing = 0;
        for (size_t i = 0; i < kept->pixels.size(); ++i) differing += kept->pixels[i] != whole->pixels[i];
        EXPECT_EQ(differing, 0u) << step.what;
        EXPECT_EQ(renderer->getLastDamage().isEmpty(), step.drawsNothing) << step.what;
    }
}

// A dialog's black backdrop over the whole view is not drawn as a pass of its own: what it covers
// is drawn darker. Step after step the kept frame shows what a renderer drawing the backdrop shows,
// to a level of a colour channel (both round, at different moments).
TEST_F(SdlRenderTest, UnderADialogsBackdropAKeptFrameShowsTheSamePictureDarkened) {
    auto renderer = SdlRenderer::createOffscreen(200, 300, SdlRenderer::Redraw::Changes);
    auto reference = make(200, 300);
    ASSERT_TRUE(renderer && reference) << allLogs();
    RefPtr<Sprite> hero;
    RefPtr<Node> root = fieldWithHero(Color4B{200, 220, 90, 255}, hero);
    RefPtr<Sprite> glow = Sprite::create("atlas.png");
    glow->setBlendMode(BlendMode::Additive);
    glow->setPosition(60, 220);
    glow->setScale(0.3f);
    glow->setVisible(false);
    root->addChild(glow);
    RefPtr<LayerColor> backdrop = LayerColor::create(Color4B{0, 0, 0, 180}, 200, 300);
    RefPtr<Sprite> box = Sprite::create("atlas.png");  // the dialog, not darkened
    box->setPosition(100, 60);
    box->setScale(0.4f);
    RefPtr<LayerColor> second;

    Color4B clear{0, 0, 0, 255};
    Rect viewport(0, 0, 200, 300);
    struct Step {
        const char* what;
        std::function<void()> change;
        std::array<int, 3> field;  // a pixel of the field, top right
    };
    const std::vector<Step> steps = {
        {"the battle", [] {}, {200, 220, 90}},
        {"a dialog opened over it",
         [&] {
             root->addChild(backdrop);
             root->addChild(box);
         },
         {59, 65, 26}},
        {"the hero moved under the backdrop", [&] { hero->setPosition(104, 150); }, {59, 65, 26}},
        // Additive light saturates, so what it lights is drawn under the backdrop as it is.
        {"a glow flashed under the backdrop", [&] { glow->setVisible(true); }, {59, 65, 26}},
        {"the glow went", [&] { glow->setVisible(false); }, {59, 65, 26}},
        {"a second dialog over the first",
         [&] {
             second = LayerColor::create(Color4B{0, 0, 0, 128}, 200, 300);
             root->addChild(second);
         },
         {29, 32, 13}},
        {"the second went", [&] { second->removeFromParent(); }, {59, 65, 26}},
        {"the backdrop faded", [&] { backdrop->setOpacity(90); }, {130, 142, 58}},
        {"the window's shape changed: borders either side",
         [&] { viewport = Rect(20, 0, 160, 240); },
         {0, 0, 0}},
        {"a backdrop of grey, drawn as it is",
         [&] {
             viewport = Rect(0, 0, 200, 300);
             backdrop->setColor(Color3B{60, 60, 60});
         },
         {151, 163, 79}},
        {"a clear colour not black, drawn as it is",
         [&] {
             backdrop->setColor(Color3B{0, 0, 0});
             clear = Color4B{90, 0, 0, 255};
         },
         {130, 142, 58}},
    };
    for (const Step& step : steps) {
        step.change();
        auto [kept, whole] = drawOnBoth(*renderer, *reference, *root, clear, viewport);
        ASSERT_TRUE(kept && whole) << allLogs();
        int furthest = 0;
        for (size_t i = 0; i < kept->pixels.size(); ++i)
            furthest = std::max(furthest, std::abs(kept->pixels[i] - whole->pixels[i]));
        EXPECT_LE(furthest, 1) << step.what;
        EXPECT_TRUE(near(at(*kept, 190, 10), {step.field[0], step.field[1], step.field[2], 255}, 2))
            << step.what << ": " << show(at(*kept, 190, 10));
    }
}

// A phone's GL context can go with the pictures in it; SDL says so, and the kept frame is drawn whole.
TEST_F(SdlRenderTest, AKeptFrameIsDrawnWholeAfterSdlSaysItsTargetsWereLost) {
    auto renderer = SdlRenderer::createOffscreen(100, 100, SdlRenderer::Redraw::Changes);
    ASSERT_TRUE(renderer) << allLogs();
    RefPtr<Node> root = LayerColor::create(Color4B{30, 90, 40, 255}, 50, 50);
    const Rect whole(0, 0, 100, 100);
    drawFrame(*renderer, *root, Color4B{0, 0, 0, 255}, whole, Size(100, 100));
    drawFrame(*renderer, *root, Color4B{0, 0, 0, 255}, whole, Size(100, 100));
    ASSERT_TRUE(renderer->getLastDamage().isEmpty());
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event event{};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_FlushEvent(type);
        drawFrame(*renderer, *root, Color4B{0, 0, 0, 255}, whole, Size(100, 100));
        EXPECT_EQ(renderer->getLastDamage().getRects(), (std::vector<PixelRect>{{0, 0, 100, 100}})) << type;
        drawFrame(*renderer, *root, Color4B{0, 0, 0, 255}, whole, Size(100, 100));
        EXPECT_TRUE(renderer->getLastDamage().isEmpty()) << type << ": and then only what changed again";
    }
}

// And a reset device takes every texture with it: each is uploaded again as it is next drawn, once,
// and the picture is what it was.
TEST_F(SdlRenderTest, AfterSdlSaysTheDeviceWasResetEveryPictureIsUploadedAgain) {
    for (auto redraw : {SdlRenderer::Redraw::Changes, SdlRenderer::Redraw::Whole}) {
        auto renderer = SdlRenderer::createOffscreen(256, 128, redraw);
        ASSERT_TRUE(renderer) << allLogs();
        RefPtr<Sprite> sprite = Sprite::create("atlas.png");
        sprite->setAnchorPoint(Vec2(0, 0));
        const Rect whole(0, 0, 256, 128);
        drawFrame(*renderer, *sprite, Color4B{0, 0, 0, 255}, whole, Size(256, 128));
        auto before = renderer->readPixels();
        SDL_Texture* uploaded = renderer->textureFor(*sprite->getTexture());
        SDL_Event event{};
        event.type = SDL_RENDER_DEVICE_RESET;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_FlushEvent(SDL_RENDER_DEVICE_RESET);
        drawFrame(*renderer, *sprite, Color4B{0, 0, 0, 255}, whole, Size(256, 128));
        auto after = renderer->readPixels();
        SDL_Texture* again = renderer->textureFor(*sprite->getTexture());
        EXPECT_NE(again, uploaded) << "the picture was not uploaded again";
        ASSERT_TRUE(before && after) << allLogs();
        EXPECT_EQ(before->pixels, after->pixels);
        drawFrame(*renderer, *sprite, Color4B{0, 0, 0, 255}, whole, Size(256, 128));
        EXPECT_EQ(renderer->textureFor(*sprite->getTexture()), again) << "and then kept";
    }
}

TEST_F(SdlRenderTest, TexturesOutliveTheirRendererAndUploadAgainForTheNext) {
    // Created once, outside the loop, so the same sprite and texture are drawn by both renderers.
    RefPtr<Sprite> sprite = Sprite::create("atlas.png");
    // With the corner as anchor the sprite starts at the frame's origin, so picture pixels can be
    // compared with texture pixels directly.
    sprite->setAnchorPoint(Vec2(0, 0));
    for (int round = 0; round < 2; ++round) {
        // Local to the loop body, so the first renderer is destroyed before the second is made.
        // The second round can pass only if nothing still relies on what was uploaded to the
        // first.
        auto renderer = make(256, 128);
        ASSERT_TRUE(renderer);
        drawFrame(*renderer, *sprite, Color4B{0, 0, 0, 255}, Rect(0, 0, 256, 128), Size(256, 128));
        auto image = renderer->readPixels();
        ASSERT_TRUE(image);
        // The bar frame's left end, red, at texture pixel (3, 108).
        EXPECT_TRUE(near(at(*image, 3, 108), {255, 0, 40, 255}, 8))
            << round << ": " << show(at(*image, 3, 108));
    }
}

// The splash's picture must not stay for good: when a scene goes, the pictures it alone drew go with
// it, those the next scene shows stay, and the census says which scene first drew each.
TEST_F(SdlRenderTest, PicturesOnlyALeavingSceneDrewGoWithIt) {
    std::shared_ptr<SdlRenderer> renderer = make(256, 128);
    ASSERT_TRUE(renderer);
    Director* director = Director::getInstance();
    director->setRenderer(renderer);
    director->setFrameSize(Size(256, 128));
    auto scene = [](const char* name, std::initializer_list<const char*> pictures) {
        RefPtr<Scene> result = Scene::create();
        result->setName(name);
        for (const char* picture : pictures) result->addChild(Sprite::create(picture));
        return result;
    };
    auto resident = [] {
        std::map<std::string, std::string> found;
        for (const auto& entry : TextureCache::getInstance()->census())
            found[std::filesystem::path(entry.key).filename().string()] =
                entry.uploaded ? entry.uploadedDuring : "-";
        return found;
    };
    director->runWithScene(scene("splash", {"atlas.png", "tiny_0.png"}));
    director->mainLoop(1 / 60.0f);
    EXPECT_EQ(resident(),
              (std::map<std::string, std::string>{{"atlas.png", "splash"}, {"tiny_0.png", "splash"}}));

    director->replaceScene(scene("battle", {"tiny_0.png", "tiny_1.png"}));
    director->mainLoop(1 / 60.0f);
    EXPECT_EQ(resident(),
              (std::map<std::string, std::string>{{"tiny_0.png", "splash"}, {"tiny_1.png", "battle"}}));

    // A picture held outside any scene (a preloaded one) stays too, undrawn.
    RefPtr<Texture> kept(TextureCache::getInstance()->addImage("atlas.png"));
    director->replaceScene(scene("ending", {}));
    director->mainLoop(1 / 60.0f);
    EXPECT_EQ(resident(), (std::map<std::string, std::string>{{"atlas.png", "-"}}));
}

TEST_F(SdlRenderTest, ScreenshotOfTheRunningSceneWritesAPng) {
    Director* director = Director::getInstance();
    director->setFrameSize(Size(320, 568));
    // The design has the same proportions as the frame, 640 : 1136 = 320 : 568, so ShowAll leaves
    // no bars.
    director->setDesignResolutionSize(Size(640, 1136), ResolutionPolicy::ShowAll);
    RefPtr<Scene> scene = Scene::create();
    auto top = LayerColor::create(Color4B{255, 200, 0, 255}, 640, 568);
    top->setPosition(0, 568);
    scene->addChild(top);
    director->runWithScene(scene);

    // A quarter of the design each way. Pixel (80, 30) is design point (320, 1016), in the yellow
    // upper half; (80, 250) is (320, 136), where no node lies and black shows.
    Screenshot shot(160, 284);
    std::string path = std::string(MT_BINARY_DIR) + "/render-screenshot-test.png";
    // Removes a picture left by an earlier run, which could otherwise be loaded below and pass for
    // a new one.
    std::filesystem::remove(path);
    ASSERT_TRUE(shot.saveRunningScene(path)) << allLogs();
    auto image = Image::loadFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 160);
    EXPECT_EQ(image->height, 284);
    EXPECT_TRUE(near(at(*image, 80, 30), {255, 200, 0, 255})) << show(at(*image, 80, 30));
    EXPECT_TRUE(near(at(*image, 80, 250), {0, 0, 0, 255})) << show(at(*image, 80, 250));
}

// A small scene with every kind of quad: atlas sprites, a turned, trimmed frame scaled up, a
// rotated, tinted and flipped sprite, labels on two font pages, a bar at 40 %. MT_UPDATE_GOLDEN=1
// rewrites the reference picture.
TEST_F(SdlRenderTest, SmallSceneMatchesTheGoldenPicture) {
    // Must come before the sprites are created by frame name: the fixture empties the frame cache
    // before each test.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    RefPtr<Scene> scene = Scene::create();
    scene->setContentSize(Size(320, 240));
    scene->addChild(LayerColor::create(Color4B{30, 40, 90, 255}, 320, 240));

    auto button = Sprite::createWithSpriteFrameName("button/bottan_on.png");
    button->setPosition(80, 200);
    scene->addChild(button);
    auto coin = Sprite::createWithSpriteFrameName("coin.png");
    coin->setPosition(200, 195);
    coin->setScale(1.5f);
    scene->addChild(coin);
    auto arrow = Sprite::createWithSpriteFrameName("arrow.png");
    arrow->setPosition(275, 190);
    arrow->setRotation(30);
    arrow->setColor(Color3B{255, 120, 120});
    arrow->setFlippedX(true);
    scene->addChild(arrow);
    auto faded = Sprite::createWithSpriteFrameName("coin.png");
    faded->setPosition(240, 120);
    faded->setOpacity(120);
    faded->setRotation(-90);
    scene->addChild(faded);

    auto title = Label::createWithBMFont("tiny.fnt", "MIKE TROOPERS!", TextHAlignment::Center);
    title->setPosition(110, 130);
    title->setColor(Color3B{255, 230, 80});
    scene->addChild(title);
    auto words = Label::createWithBMFont("tiny.fnt", "あいねこ。あいねこ", TextHAlignment::Left, 70);
    // Pins the top left corner at (20, 110), so the lines wrapped at 70 points run downwards from
    // there.
    words->setAnchorPoint(Vec2(0, 1));
    words->setPosition(20, 110);
    scene->addChild(words);

    // Added before the bar and at the same position, so it lies behind the bar as a black backing.
    auto frame = Sprite::createWithSpriteFrameName("white.png");
    frame->setScaleX(13.0f);
    frame->setScaleY(3.0f);
    frame->setColor(Color3B{0, 0, 0});
    frame->setPosition(200, 40);
    scene->addChild(frame);
    auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("bar.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint's x of 0 fixes the left edge and the change rate lets only the width vary, so
    // 40 % shows the left two fifths of the bar at full height.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(40);
    bar->setPosition(200, 40);
    scene->addChild(bar);

    auto renderer = make(320, 240);
    ASSERT_TRUE(renderer);
    // One design point per pixel, so the reference picture does not depend on any scaling of the
    // frame.
    drawFrame(*renderer, *scene, Color4B{0, 0, 0, 255}, Rect(0, 0, 320, 240), Size(320, 240));
    auto actual = renderer->readPixels();
    ASSERT_TRUE(actual);
    EXPECT_EQ(renderer->getFrameStats().quads, 7u + 13u + 8u + 1u) << "sprites, title letters, words, bar";

    testsupport::expectMatchesGolden(*actual, rendertest::kData + "golden/small_scene.png");
}
