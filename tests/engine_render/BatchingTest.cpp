// What the renderer is asked to draw, counted by the null renderer: per-texture batches, clips,
// blend modes, skipped invisible nodes, and the bar's shown part.
#include "RenderTestSupport.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

const Rect kDesign(0, 0, 640, 1136);

// Sends a node tree through drawFrame. The clip and progress bar checks below call beginFrame and
// endFrame themselves, because they draw without a scene.
void render(NullRenderer& renderer, Node& root) {
    drawFrame(renderer, root, Color4B{}, kDesign, kDesign.size);
}

}  // namespace

TEST_F(RenderTest, ConsecutiveQuadsOfOneTextureShareOneBatch) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{0, 0, 80, 255}, 640, 1136));
    // The sprites cycle through three frames of one texture, each with its own position and
    // rotation. Neither a different frame nor a different transform may end a batch; only the
    // texture is shared.
    for (int i = 0; i < 30; ++i) {
        static const char* names[] = {"button/bottan_on.png", "coin.png", "arrow.png"};
        auto sprite = Sprite::createWithSpriteFrameName(names[i % 3]);
        sprite->setPosition(20.0f * i, 100);
        sprite->setRotation(i * 10.0f);
        scene->addChild(sprite);
    }
    NullRenderer renderer;
    // Recording is turned on before the frame is drawn, since getBatches() is read afterwards.
    renderer.setRecording(true);
    render(renderer, *scene);
    const FrameStats& stats = renderer.getFrameStats();
    EXPECT_EQ(stats.quads, 31u);
    EXPECT_EQ(stats.batches, 2u);  // the solid backdrop, then every atlas sprite in one call
    // The backdrop has no texture and is not counted, which leaves the atlas.
    EXPECT_EQ(stats.textures, 1u);
    ASSERT_EQ(renderer.getBatches().size(), 2u);
    EXPECT_EQ(renderer.getBatches()[0].texture, nullptr);
    EXPECT_EQ(renderer.getBatches()[1].quads, 30u);
}

TEST_F(RenderTest, ATextureChangeBlendChangeOrClipEndsABatch) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(Sprite::createWithSpriteFrameName("coin.png"));
    // Page 0 letters, then page 1 letters, then page 0 again.
    scene->addChild(Label::createWithBMFont("tiny.fnt", "ABあいA"));
    scene->addChild(Sprite::createWithSpriteFrameName("coin.png"));
    auto glow = Sprite::createWithSpriteFrameName("coin.png");
    glow->setBlendMode(BlendMode::Additive);
    scene->addChild(glow);
    // Nothing drawn for hidden or fully faded nodes.
    auto hidden = Sprite::createWithSpriteFrameName("arrow.png");
    hidden->setVisible(false);
    scene->addChild(hidden);
    auto faded = Sprite::createWithSpriteFrameName("arrow.png");
    faded->setOpacity(0);
    scene->addChild(faded);

    NullRenderer renderer;
    renderer.setRecording(true);
    render(renderer, *scene);
    std::vector<size_t> quads;
    for (const auto& b : renderer.getBatches()) quads.push_back(b.quads);
    // In drawing order: the coin, AB on page 0, あい on page 1, the last A back on page 0, the plain
    // coin and the glowing coin. Batches are not reordered to bring equal textures together, so
    // page 0 appears twice. The last two share a texture and are split by their blend mode alone.
    EXPECT_EQ(quads, (std::vector<size_t>{1, 2, 2, 1, 1, 1}));
    EXPECT_EQ(renderer.getBatches()[4].blend, BlendMode::Normal);
    EXPECT_EQ(renderer.getBatches()[5].blend, BlendMode::Additive);
    // Distinct textures, not changes of texture: the atlas and the two font pages, although the
    // atlas is used by three batches.
    EXPECT_EQ(renderer.getFrameStats().textures, 3u);
    EXPECT_EQ(renderer.getFrameStats().quads, 8u);

    // A clip ends the batch before it and after it; nested clips intersect.
    Texture* texture = SpriteFrameCache::getInstance()->findSpriteFrame("coin.png")->getTexture();
    Quad quad{};
    // A new frame starts the record afresh, so the five batches counted below do not include the
    // six from the scene.
    renderer.beginFrame(Color4B{}, kDesign, kDesign.size);
    renderer.drawQuad(texture, quad);
    renderer.pushClip(Rect(0, 0, 100, 100));
    renderer.drawQuad(texture, quad);
    renderer.pushClip(Rect(50, 50, 100, 100));
    // The inner clip reaches from 50 to 150 but the outer one ends at 100, which leaves 50 × 50.
    EXPECT_EQ(renderer.currentClip(), Rect(50, 50, 50, 50));
    renderer.drawQuad(texture, quad);
    renderer.popClip();
    renderer.drawQuad(texture, quad);
    renderer.popClip();
    EXPECT_EQ(renderer.currentClip(), std::nullopt);
    renderer.drawQuad(texture, quad);
    renderer.popClip();  // one too many: logged, harmless
    renderer.endFrame();
    // Five quads of one texture give five batches, because each push or pop between them changes
    // the clip. After an inner pop the outer clip applies again, as batch 3 shows.
    ASSERT_EQ(renderer.getBatches().size(), 5u);
    EXPECT_EQ(renderer.getBatches()[2].clip, Rect(50, 50, 50, 50));
    EXPECT_EQ(renderer.getBatches()[3].clip, Rect(0, 0, 100, 100));
    EXPECT_EQ(renderer.getBatches()[4].clip, std::nullopt);
    // One for each pushClip; the pops, including the surplus one, add nothing.
    EXPECT_EQ(renderer.getFrameStats().clips, 2u);
    EXPECT_EQ(countLogs("popClip without a pushed clip"), 1u);
}

// For each axis the expected part has the length 1 - rate × (1 - percentage / 100), and the
// midpoint decides how the hidden rest is shared between the two sides. At 40 % with rate 1 and
// midpoint 1, the length is 0.4 and the hidden 0.6 lies before it, giving 0.6 to 1. A rate of 0
// leaves that axis whole, whatever the midpoint.
TEST_F(RenderTest, ProgressBarShowsThePartItsMidpointAndRateSay) {
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        Vec2 min, max;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 40, {0, 0}, {0.4f, 1}},          // grows rightwards from the left edge
        {{1, 0.5f}, {1, 0}, 40, {0.6f, 0}, {1, 1}},          // grows leftwards
        {{0.5f, 0}, {0, 1}, 25, {0, 0}, {1, 0.25f}},         // grows upwards
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0}, {0.75f, 1}},  // outwards from the middle
        {{0.5f, 0.5f}, {1, 1}, 0, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {{0, 0}, {1, 0}, 150, {0, 0}, {1, 1}},  // clamped to 100
    };
    for (const Case& c : cases) {
        auto bar = ProgressTimer::create(Sprite::create("tiny_0.png"));
        bar->setType(ProgressTimer::Type::Bar);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        Vec2 min, max;
        bar->getVisibleUnitRect(min, max);
        EXPECT_NEAR(min.x, c.min.x, 1e-6) << c.percentage;
        EXPECT_NEAR(min.y, c.min.y, 1e-6);
        EXPECT_NEAR(max.x, c.max.x, 1e-6);
        EXPECT_NEAR(max.y, c.max.y, 1e-6);
    }

    // 40 % of the 100 × 16 bar frame: positions and texture coordinates cut alike.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    auto bar = ProgressTimer::create(Sprite::createWithSpriteFrameName("bar.png"));
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(40);
    EXPECT_EQ(bar->getContentSize(), Size(100, 16));
    // Copies the vertices out as each batch is flushed, because the checks below need exact
    // corners and not just counts. It appends, so it has to be cleared between frames.
    struct Capture : NullRenderer {
        std::vector<Vertex> vertices;
        void onFlush(Batch& batch) override {
            vertices.insert(vertices.end(), batch.vertices.begin(), batch.vertices.end());
        }
    } capture;
    capture.beginFrame(Color4B{}, kDesign, kDesign.size);
    // The bar is drawn directly with a transform that shifts by (10, 20), so its lower left corner
    // is expected at that point.
    bar->draw(capture, AffineTransform{1, 0, 0, 1, 10, 20});
    capture.endFrame();
    ASSERT_EQ(capture.vertices.size(), 4u);
    EXPECT_EQ(capture.vertices[0].position, Vec2(10, 20));
    // Right edge: 10 + 40 % of 100 = 50. Top edge: 20 + 16 = 36, uncut because the rate is 0 in y.
    // In the texture the bar starts at x = 2, so the cut falls at 2 + 40 = 42 of 256; if the
    // texture were not cut too, the picture would be squeezed.
    EXPECT_NEAR(capture.vertices[3].position.x, 50, 1e-4);
    EXPECT_NEAR(capture.vertices[3].position.y, 36, 1e-4);
    EXPECT_NEAR(capture.vertices[3].uv.x, 42 / 256.0f, 1e-6);
    EXPECT_NEAR(capture.vertices[0].uv.x, 2 / 256.0f, 1e-6);

    bar->setPercentage(0);
    capture.vertices.clear();
    capture.beginFrame(Color4B{}, kDesign, kDesign.size);
    bar->draw(capture, AffineTransform{});
    capture.endFrame();
    // At 0 % no quad is sent at all, not even one of zero width.
    EXPECT_TRUE(capture.vertices.empty());
}
