// Drawing cost of a busy battle-like frame (200 atlas sprites turning, 60 labels fading): the CPU
// of update and draw submission with the null renderer, and offscreen GL frames of our renderer
// against the very same quads handed to SDL_RenderGeometry directly, measured in one run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Measures what drawing one crowded scene costs, first as whole Director frames without a GPU,
// then as GL frames against bare SDL calls. Both benchmarks build the same scene and reset the
// shared Director before and after, so neither inherits the other's state. For the GL comparison
// the scene is advanced once and then left still; its quads are recorded, turned into SDL vertices
// and drawn in turn with the engine's own drawing of that scene.
const Size kDesign(640, 1136);

RefPtr<Scene> buildScene() {
    FileUtils::getInstance()->setSearchPaths({std::string(MT_SOURCE_DIR) + "/Resources/"});
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ccbResources/MainGame/commons.plist");
    static const char* frames[] = {"coin.png", "dia.png", "effect.png", "button/bottan_on.png",
                                   "button/bottan.png"};
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{40, 60, 120, 255}, kDesign.width, kDesign.height));
    // Everything is derived from the index, so each run draws the same picture. Sprite 20 lands at
    // x = 40 + 740 % 560 = 220 and y = 80 + 1060 % 980 = 160; x stays within 40 to 599 and y
    // within 80 to 1059.
    for (int i = 0; i < 200; ++i) {
        auto sprite = Sprite::create(frames[i % 5]);
        sprite->setPosition(static_cast<float>(40 + (i * 37) % 560), static_cast<float>(80 + (i * 53) % 980));
        // Four sizes in turn: 0.5, 0.75, 1 and 1.25.
        sprite->setScale(0.5f + (i % 4) * 0.25f);
        // A quarter turn takes 1, 2 or 3 seconds depending on the index, so neighbours turn at
        // different speeds.
        sprite->runAction(RepeatForever::create(RotateBy::create(1.0f + i % 3, 90)));
        scene->addChild(sprite);
    }
    for (int i = 0; i < 60; ++i) {
        // Texts run from 1234万 to 74040万, so the glyph count differs between labels.
        auto label = Label::createWithBMFont("fonts/main.fnt", std::to_string(1234 * (i + 1)) + "万",
                                             TextHAlignment::Center);
        label->setPosition(static_cast<float>(80 + (i * 71) % 480), static_cast<float>(300 + (i * 29) % 600));
        label->runAction(
            RepeatForever::create(Sequence::create(FadeOut::create(0.5f), FadeIn::create(0.5f))));
        scene->addChild(label);
    }
    return scene;
}

void BM_BusyFrameNullRenderer(benchmark::State& state) {
    Director::reset();
    setLogSink([](const std::string&) {});
    auto renderer = std::make_shared<NullRenderer>();
    Director* director = Director::getInstance();
    director->setRenderer(renderer);
    director->runWithScene(buildScene());
    // One untimed frame keeps first-frame costs out of the measurement.
    director->mainLoop(1 / 60.0f);
    for (auto _ : state) director->mainLoop(1 / 60.0f);
    state.counters["quads"] = static_cast<double>(renderer->getFrameStats().quads);
    state.counters["batches"] = static_cast<double>(renderer->getFrameStats().batches);
    Director::reset();
    setLogSink(nullptr);
}
BENCHMARK(BM_BusyFrameNullRenderer)->Unit(benchmark::kMicrosecond);

// Reading a pixel back makes SDL finish the queued drawing first, so a timer stopped afterwards
// includes the GPU's work.
void syncGpu(SDL_Renderer* renderer) {
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

struct GlFixture {
    std::unique_ptr<SdlRenderer> renderer;
    RefPtr<Scene> scene;
    // Stays false when no renderer could be made; the destructor still runs then, so the Director
    // and log sink are restored either way.
    bool ok = false;
    GlFixture() {
        // The final 0 keeps a video driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Director::reset();
        setLogSink([](const std::string&) {});
        renderer =
            SdlRenderer::createOffscreen(static_cast<int>(kDesign.width), static_cast<int>(kDesign.height));
        if (!renderer) return;
        Director::getInstance()->runWithScene(buildScene());
        // Applies the actions once. The benchmark never calls mainLoop again, so the recorded
        // quads keep matching what the engine draws.
        Director::getInstance()->mainLoop(1 / 60.0f);
        scene = RefPtr<Scene>(Director::getInstance()->getRunningScene());
        ok = true;
    }
    ~GlFixture() {
        renderer.reset();
        scene = nullptr;
        Director::reset();
        setLogSink(nullptr);
    }
};

// Our renderer against the same quads, already in pixels, each run of one texture in one
// SDL_RenderGeometry call: what a hand-written renderer with perfect knowledge of the frame does.
// The two alternate frame by frame, so a busy machine slows both alike; "ratio" is the raw frame
// time over ours (our throughput relative to the raw library's).
void BM_BusyFrameOursAgainstRawSdlGeometry(benchmark::State& state) {
    GlFixture gl;
    if (!gl.ok) return state.SkipWithError("no offscreen GL renderer");
    // Stands in for a real renderer and keeps each flushed batch in order. Vertices are copied,
    // but the texture is only a borrowed pointer, used below to look up its SDL counterpart.
    struct Recorder : NullRenderer {
        struct Run {
            const Texture* texture;
            BlendMode blend;
            std::vector<Vertex> vertices;
        };
        std::vector<Run> runs;
        void onFlush(Batch& batch) override { runs.push_back({batch.texture, batch.blend, batch.vertices}); }
    } recorder;
    Rect viewport(0, 0, kDesign.width, kDesign.height);
    drawFrame(recorder, *gl.scene, Color4B{0, 0, 0, 255}, viewport, kDesign);
    SDL_Renderer* sdl = gl.renderer->getSdlRenderer();
    struct Prepared {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Prepared> prepared;
    for (auto& run : recorder.runs) {
        // A run without a texture keeps a null pointer, and SDL then fills it with the vertex
        // colours alone.
        Prepared p{run.texture ? gl.renderer->textureFor(*run.texture) : nullptr,
                   run.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                   {},
                   {}};
        for (const Vertex& v : run.vertices) {
            // The scene's y grows upward and SDL's downward, so y is flipped: 80 becomes 1136 - 80
            // = 1056.
            p.vertices.push_back({{v.position.x, kDesign.height - v.position.y},
                                  {v.color.r, v.color.g, v.color.b, v.color.a},
                                  {v.uv.x, v.uv.y}});
        }
        for (int q = 0; q < static_cast<int>(run.vertices.size() / 4); ++q) {
            int b = q * 4;
            // Two triangles for each four vertices, sharing the edge between the second and third;
            // quad 1 gives 4, 5, 6 and 6, 5, 7.
            p.indices.insert(p.indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
        }
        prepared.push_back(std::move(p));
    }
    auto raw = [&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Prepared& p : prepared) {
            // SDL takes the blend mode from the texture if there is one, otherwise from the
            // renderer's draw state, so it must be set in the matching place before each call.
            if (p.texture) {
                SDL_SetTextureBlendMode(p.texture, p.blend);
            } else {
                SDL_SetRenderDrawBlendMode(sdl, p.blend);
            }
            SDL_RenderGeometry(sdl, p.texture, p.vertices.data(), static_cast<int>(p.vertices.size()),
                               p.indices.data(), static_cast<int>(p.indices.size()));
        }
        syncGpu(sdl);
    };
    auto ours = [&] {
        drawFrame(*gl.renderer, *gl.scene, Color4B{0, 0, 0, 255}, viewport, kDesign);
        syncGpu(sdl);
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTotal{}, rawTotal{};
    for (int i = 0; i < 10; ++i) ours(), raw();  // warm up both paths
    for (auto _ : state) {
        // The middle reading closes one span and opens the next, so nothing falls between the two;
        // each span includes its own GPU wait.
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        raw();
        auto t2 = Clock::now();
        oursTotal += t1 - t0;
        rawTotal += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTotal).count() / n;
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTotal).count() / n;
    // Above 1 means the engine's frame was the quicker one: 900 µs raw against 1000 µs ours gives
    // 0.9.
    state.counters["ratio"] =
        std::chrono::duration<double>(rawTotal) / std::chrono::duration<double>(oursTotal);
    state.counters["batches"] = static_cast<double>(prepared.size());
}
BENCHMARK(BM_BusyFrameOursAgainstRawSdlGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
