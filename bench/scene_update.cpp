// The cost of one frame for a large tree: 10,000 nodes each running actions, stepped by
// Director::mainLoop with no renderer and with the null renderer (tree walk, no quads); the same
// with short-lived labels coming and going; and the teardown of the whole tree.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/gfx/NullRenderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EaseActions.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;

// Every node bobs; every other one also pulses its opacity; every tenth turns and calls back.
RefPtr<Scene> buildScene(int& calls) {
    auto scene = Scene::create();
    for (int g = 0; g < kGroups; ++g) {
        auto group = Node::create();
        scene->addChild(group, g % 3);
        for (int i = 0; i < kPerGroup; ++i) {
            auto node = Node::create();
            node->setPosition(float(i * 6), float(g * 11));
            group->addChild(node, i % 5);
            node->runAction(RepeatForever::create(Sequence::create(
                EaseOut::create(MoveBy::create(0.5f, {0, 30}), 2), MoveBy::create(0.5f, {0, -30}))));
            if (i % 2 == 0) {
                node->runAction(
                    RepeatForever::create(Sequence::create(FadeTo::create(0.3f, 80), FadeIn::create(0.3f))));
            }
            if (i % 10 == 0) {
                node->runAction(RepeatForever::create(
                    Sequence::create(RotateBy::create(0.25f, 90), CallFunc::create([&calls] { ++calls; }))));
            }
        }
    }
    return scene;
}

void runFrames(benchmark::State& state, bool withRenderer) {
    Director::reset();
    Director* director = Director::getInstance();
    if (withRenderer) director->setRenderer(std::make_shared<NullRenderer>());
    int calls = 0;
    director->runWithScene(buildScene(calls));
    director->mainLoop(1.0f / 60);
    for (auto _ : state) director->mainLoop(1.0f / 60);
    state.counters["nodes"] = double(Node::getLiveNodeCount());
    state.counters["actions"] = double(director->getActionManager().getNumberOfRunningActions());
    benchmark::DoNotOptimize(calls);
    Director::reset();
}

void BM_SceneUpdateNoRenderer(benchmark::State& state) {
    runFrames(state, false);
}
void BM_SceneUpdateNullRenderer(benchmark::State& state) {
    runFrames(state, true);
}

// The same tree while ten damage-label-like nodes a frame pop in, float up, fade and remove
// themselves: finished actions leave holes and dead entries that compaction must absorb.
void BM_SceneUpdateWithLabelChurn(benchmark::State& state) {
    Director::reset();
    Director* director = Director::getInstance();
    int calls = 0;
    auto scene = buildScene(calls);
    director->runWithScene(scene);
    auto labels = Node::create();
    scene->addChild(labels, 2);
    auto spawnLabels = [&] {
        for (int i = 0; i < 10; ++i) {
            auto label = Node::create();
            label->setOpacity(0);
            labels->addChild(label);
            label->runAction(Sequence::create(
                FadeIn::create(0.2f), Spawn::create(MoveBy::create(0.5f, {0, 80}), FadeOut::create(0.5f)),
                RemoveSelf::create()));
        }
    };
    for (int i = 0; i < 60; ++i) {
        spawnLabels();
        director->mainLoop(1.0f / 60);
    }
    for (auto _ : state) {
        spawnLabels();
        director->mainLoop(1.0f / 60);
    }
    state.counters["nodes"] = double(Node::getLiveNodeCount());
    state.counters["actions"] = double(director->getActionManager().getNumberOfRunningActions());
    scene = nullptr;
    Director::reset();
}

// Tearing the whole tree down at once (a scene replaced): must stay linear in the node count.
void BM_SceneTeardown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Director::reset();
        int calls = 0;
        Director::getInstance()->runWithScene(buildScene(calls));
        Director::getInstance()->mainLoop(1.0f / 60);
        state.ResumeTiming();
        Director::reset();
    }
}

}  // namespace

BENCHMARK(BM_SceneUpdateNoRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneUpdateNullRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneUpdateWithLabelChurn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneTeardown)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
