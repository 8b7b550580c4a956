// A busy battle-like frame at 640 × 1136: 12 armatures of 20 bones in motion, 60 damage-style
// labels rising and fading, 200 atlas sprites turning. (a) the CPU of update and draw submission
// with the null renderer; (b) offscreen GL frames of our renderer against the very same quads
// handed to SDL_RenderGeometry by hand, one call per texture run, alternating in one run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

const Size kDesign(640, 1136);
constexpr const char* kAtlas = "ccbResources/MainGame/commons.plist";
const char* const kFrames[] = {"dialog/star.png",    "dialog/paw.png",        "top/howto_btn.png",
                               "tutorial_arrow.png", "dialog/next_arrow.png", "skill_gauge.png"};

// An armature file of one figure with 20 bones (a small tree) and a looping movement on every bone.
std::string writeArmatureFile() {
    using nlohmann::json;
    json bones = json::array(), tracks = json::object();
    for (int i = 0; i < 20; ++i) {
        std::string name = "bone" + std::to_string(i);
        bones.push_back({{"name", name},
                         {"parent", i == 0 ? json(nullptr) : json("bone" + std::to_string((i - 1) / 2))},
                         {"x", i == 0 ? 0 : (i % 2 ? -18 : 18)},
                         {"y", i == 0 ? 0 : 22},
                         {"z", i},
                         {"displays", {kFrames[i % 2], kFrames[2 + i % 4]}}});
        tracks[name] = {
            {{"time", 0}, {"rotation", 0}},
            {{"time", 0.4}, {"rotation", i % 2 ? 25 : -25}, {"opacity", 200}, {"easing", "inOut"}},
            {{"time", 0.8}, {"rotation", 0}, {"opacity", 255}, {"display", i % 3 == 0 ? 1 : 0}}};
    }
    json file = {
        {"format", "mt-armature/1"},
        {"atlases", {kAtlas}},
        {"armatures",
         {{{"name", "busy"},
           {"bones", bones},
           {"movements", {{{"name", "attack"}, {"duration", 0.8}, {"loop", true}, {"tracks", tracks}}}}}}}};
    std::string path = (std::filesystem::temp_directory_path() / "mt_bench_busy_armature.json").string();
    std::ofstream(path) << file.dump();
    return path;
}

RefPtr<Scene> buildScene() {
    FileUtils::getInstance()->setSearchPaths({std::string(MT_SOURCE_DIR) + "/Resources/"});
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    ArmatureDataManager::getInstance()->addArmatureFileInfo(writeArmatureFile());

    auto scene = Scene::create();
    auto background = Sprite::create("ccbResources/MainGame/bg/stage01.png");
    background->setPosition(kDesign.width / 2, kDesign.height / 2);
    scene->addChild(background);
    for (int i = 0; i < 200; ++i) {
        auto sprite = Sprite::createWithSpriteFrameName(kFrames[i % 6]);
        sprite->setPosition(static_cast<float>(30 + (i * 37) % 580),
                            static_cast<float>(60 + (i * 53) % 1000));
        sprite->runAction(RepeatForever::create(RotateBy::create(1.0f + i % 3, 90)));
        scene->addChild(sprite);
    }
    for (int i = 0; i < 12; ++i) {
        auto figure = Armature::create("busy");
        figure->setPosition(static_cast<float>(80 + (i % 4) * 160), static_cast<float>(420 + (i / 4) * 180));
        figure->getAnimation()->play("attack");
        scene->addChild(figure);
    }
    for (int i = 0; i < 60; ++i) {
        auto label = Label::createWithBMFont("fonts/main.fnt", std::to_string(1234 * (i + 1)) + "万",
                                             TextHAlignment::Center);
        label->setPosition(static_cast<float>(80 + (i * 71) % 480), static_cast<float>(400 + (i * 29) % 500));
        label->setCascadeOpacityEnabled(true);
        label->runAction(RepeatForever::create(
            Sequence::create(Spawn::create(MoveBy::create(0.6f, Vec2(0, 60)), FadeOut::create(0.6f)),
                             MoveBy::create(0, Vec2(0, -60)), FadeIn::create(0))));
        scene->addChild(label);
    }
    return scene;
}

void quiet() {
    setLogSink([](const std::string&) {});
}

// (a) A whole frame of the director with the null renderer: schedules, actions, armature poses,
// and every quad transformed and batched.
void BM_BusyFrameNullRenderer(benchmark::State& state) {
    quiet();
    Director::reset();
    auto renderer = std::make_shared<NullRenderer>(kDesign);
    Director* director = Director::getInstance();
    director->setRenderer(renderer);
    director->runWithScene(buildScene());
    director->mainLoop(1 / 60.0f);
    for (auto _ : state) director->mainLoop(1 / 60.0f);
    state.counters["quads"] = static_cast<double>(renderer->getFrameStats().quads);
    state.counters["batches"] = static_cast<double>(renderer->getFrameStats().batches);
    state.counters["nodes"] = static_cast<double>(Node::getLiveNodeCount());
    Director::reset();
    setLogSink(nullptr);
}
BENCHMARK(BM_BusyFrameNullRenderer)->Unit(benchmark::kMicrosecond);

void finishGpu(SDL_Renderer* renderer) {
    // Reading a pixel waits for the frame, so the GPU's work is inside the measurement.
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// The quads our renderer submits in one frame, recorded run by run.
class QuadRecorder : public NullRenderer {
public:
    using NullRenderer::NullRenderer;
    struct Run {
        const Texture* texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
    };
    std::vector<Run> runs;

protected:
    void onFlush(Batch& batch) override { runs.push_back({batch.texture, batch.blend, batch.vertices}); }
};

// The hand-written path: the same quads already in pixels, one SDL_RenderGeometry per run.
struct RawFrame {
    struct Call {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Call> calls;

    RawFrame(SdlRenderer& gl, const QuadRecorder& recorded) {
        for (const QuadRecorder::Run& run : recorded.runs) {
            Call call{run.texture ? gl.textureFor(*run.texture) : nullptr,
                      run.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                      {},
                      {}};
            for (const Vertex& v : run.vertices) {
                call.vertices.push_back({{v.position.x, kDesign.height - v.position.y},
                                         {v.color.r, v.color.g, v.color.b, v.color.a},
                                         {v.uv.x, v.uv.y}});
            }
            for (int q = 0; q < static_cast<int>(run.vertices.size() / 4); ++q) {
                int b = q * 4;
                call.indices.insert(call.indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
            }
            calls.push_back(std::move(call));
        }
    }

    void draw(SDL_Renderer* sdl) const {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (const Call& c : calls) {
            if (c.texture) {
                SDL_SetTextureBlendMode(c.texture, c.blend);
            } else {
                SDL_SetRenderDrawBlendMode(sdl, c.blend);
            }
            SDL_RenderGeometry(sdl, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                               c.indices.data(), static_cast<int>(c.indices.size()));
        }
    }
};

// (b) Our offscreen GL frame (scene walk, transforms, batching, SDL calls) against the raw calls.
// The two alternate frame by frame, so a busy machine slows both alike. "ratio" is the raw frame
// time over ours: our throughput relative to the library's own.
void BM_BusyFrameOffscreenGlAgainstRawGeometry(benchmark::State& state) {
    quiet();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Director::reset();
    auto gl = SdlRenderer::createOffscreen(static_cast<int>(kDesign.width), static_cast<int>(kDesign.height));
    if (!gl) {
        state.SkipWithError("no offscreen GL renderer");
        return;
    }
    Director* director = Director::getInstance();
    director->runWithScene(buildScene());
    director->mainLoop(1 / 60.0f);  // poses and actions applied once
    RefPtr<Scene> scene(director->getRunningScene());
    const Rect viewport(0, 0, kDesign.width, kDesign.height);

    QuadRecorder recorder(kDesign);
    drawFrame(recorder, *scene, Color4B{0, 0, 0, 255}, viewport, kDesign);
    RawFrame raw(*gl, recorder);
    SDL_Renderer* sdl = gl->getSdlRenderer();

    auto ours = [&] {
        drawFrame(*gl, *scene, Color4B{0, 0, 0, 255}, viewport, kDesign);
        finishGpu(sdl);
    };
    auto theirs = [&] {
        raw.draw(sdl);
        finishGpu(sdl);
    };
    for (int i = 0; i < 10; ++i) ours(), theirs();  // textures uploaded, caches warm

    using Clock = std::chrono::steady_clock;
    Clock::duration oursTotal{}, rawTotal{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        theirs();
        auto t2 = Clock::now();
        oursTotal += t1 - t0;
        rawTotal += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTotal).count() / n;
    state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTotal).count() / n;
    state.counters["ratio"] =
        std::chrono::duration<double>(rawTotal) / std::chrono::duration<double>(oursTotal);
    state.counters["quads"] = static_cast<double>(gl->getFrameStats().quads);
    state.counters["batches"] = static_cast<double>(raw.calls.size());

    scene = nullptr;
    gl.reset();
    Director::reset();
    setLogSink(nullptr);
}
BENCHMARK(BM_BusyFrameOffscreenGlAgainstRawGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
