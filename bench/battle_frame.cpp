// The battle scene headless under load: six fellows on the field against a boss, the player tapping
// ten times a second, the damage labels rising. CPU per frame with the null renderer, whole
// frames with the offscreen GL renderer at 640 x 1136, and a 30-minute virtual run whose nodes,
// actions, schedules and resident memory must stay flat.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Layer/TopMenu.h"
#include "Scene/MainGame.h"
#include "common/DataManager.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/store/PreferenceStore.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// A save on stage 40 (all six fellows) with the boss due, and the battle running against it.
class BattleWorld {
public:
    enum class Fight { Boss, Groups };

    explicit BattleWorld(std::shared_ptr<Renderer> renderer, Fight fight = Fight::Boss) : fight_(fight) {
        Director::reset();
        setLogSink([](const std::string&) {});
        FileUtils::getInstance()->setSearchPaths({std::string(MT_SOURCE_DIR) + "/Resources"});
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        store_ = PreferenceStore::open((folder_ / "save.db").string());
        Director* director = Director::getInstance();
        director->setPreferenceStore(store_);
        director->getWallClock().setFixed(1425556800);
        director->getRandom().seed(40);
        audio_ = std::make_shared<SilentAudio>();
        director->setAudioPlayer(audio_);
        director->setRenderer(std::move(renderer));

        auto* data = common::DataManager::getInstance();
        data->addTotalTapCount();
        for (int i = 1; i < 40; ++i) data->nextStage();
        for (int i = 0; i < 9; ++i) data->addStageEnemyKill();
        data->setPower(1, fight == Fight::Boss ? 123456 : common::BattleRules::getEnemyHp(40) / 4);
        // Past the third kill of a life, whose message would stop the tapping.
        for (int i = 0; i < 100; ++i) data->addTotalKillCount();

        director->runWithScene(MainGame::createScene());
        director->mainLoop(0);
        game_ = dynamic_cast<MainGame*>(director->getRunningScene()->getChildByTag(MainGame::kTag));
        if (fight == Fight::Boss) {
            game_->removeEnemies();
            game_->setBossAppearance(true);
            game_->createBossEnemy();
            game_->showBossAlert(1);
        } else {
            data->resetStageEnemyKillCount();
        }
        keepBossAlive();
    }
    ~BattleWorld() {
        game_ = nullptr;
        Director::reset();
        setLogSink(nullptr);
        store_.reset();
        std::filesystem::remove_all(folder_);
    }

    // One frame; every sixth frame a tap (ten a second). The boss never falls and its clock is
    // wound back before it runs out, so the fight goes on for as long as we like.
    void frame() {
        Director* director = Director::getInstance();
        if (frame_ % 6 == 0) {
            director->getEventDispatcher().dispatchTouchBegan(1, Vec2(320, 700));
            director->getEventDispatcher().dispatchTouchEnded(1, Vec2(320, 700));
        }
        director->mainLoop(kFrame);
        if (++frame_ % (fight_ == Fight::Boss ? 600 : 60) == 0) keepBossAlive();
    }
    MainGame& game() { return *game_; }
    size_t fellows() const { return game_->getFellowsNode()->getChildrenCount(); }

private:
    void keepBossAlive() {
        // The silent player keeps a record of every sound asked for; that record is not the game's.
        audio_->effects.clear();
        audio_->musicStarts.clear();
        audio_->preloadedEffects.clear();
        if (fight_ == Fight::Groups) {
            // Group after group, never the ninth kill's boss.
            if (common::DataManager::getInstance()->getStageEnemyKillCount() > 5)
                common::DataManager::getInstance()->resetStageEnemyKillCount();
            return;
        }
        game_->getState().setGroupHp(1e18, 1e18);
        game_->getState().startBossClock(30.0f);
    }

    Fight fight_;
    std::filesystem::path folder_;
    std::shared_ptr<PreferenceStore> store_;
    std::shared_ptr<SilentAudio> audio_;
    RefPtr<MainGame> game_;
    unsigned long frame_ = 0;
};

long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_BattleFrameNullRenderer(benchmark::State& state) {
    auto renderer = std::make_shared<NullRenderer>();
    BattleWorld world(renderer);
    for (int i = 0; i < 120; ++i) world.frame();
    for (auto _ : state) world.frame();
    state.counters["fellows"] = static_cast<double>(world.fellows());
    state.counters["quads"] = static_cast<double>(renderer->getFrameStats().quads);
    state.counters["labels"] = static_cast<double>(world.game().getDamageLayer()->getChildrenCount());
}
BENCHMARK(BM_BattleFrameNullRenderer)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameOffscreenGl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::shared_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(640, 1136);
    if (!renderer) return state.SkipWithError("no offscreen GL renderer");
    BattleWorld world(renderer);
    SDL_Renderer* sdl = renderer->getSdlRenderer();
    auto finish = [sdl] {
        // Reading a pixel back waits for the GPU, so the frame is timed to its end.
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    };
    for (int i = 0; i < 60; ++i) world.frame(), finish();
    for (auto _ : state) {
        world.frame();
        finish();
    }
    state.counters["quads"] = static_cast<double>(renderer->getFrameStats().quads);
    state.counters["batches"] = static_cast<double>(renderer->getFrameStats().batches);
}
BENCHMARK(BM_BattleFrameOffscreenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// Thirty minutes of virtual play after a minute's warm-up: what is alive at the end must be what
// was alive at the start (labels come and go; nothing may pile up).
void BM_ThirtyMinuteRun(benchmark::State& state) {
    const auto fight = static_cast<BattleWorld::Fight>(state.range(0));
    for (auto _ : state) {
        BattleWorld world(std::make_shared<NullRenderer>(), fight);
        for (int i = 0; i < 60 * 60; ++i) world.frame();
        Director* director = Director::getInstance();
        const double nodes0 = static_cast<double>(Node::getLiveNodeCount());
        const double actions0 = static_cast<double>(director->getActionManager().getNumberOfRunningActions());
        const double schedules0 = static_cast<double>(director->getScheduler().getNumberOfSchedules());
        const double rss0 = static_cast<double>(residentKiB());
        // Resident memory every ten minutes: the store's page cache fills early, then nothing grows.
        for (int tenMinutes = 1; tenMinutes <= 3; ++tenMinutes) {
            for (int i = 0; i < 10 * 60 * 60; ++i) world.frame();
            state.counters["rss_kib_" + std::to_string(10 * tenMinutes) + "min"] =
                static_cast<double>(residentKiB());
        }
        state.counters["nodes_start"] = nodes0;
        state.counters["nodes_end"] = static_cast<double>(Node::getLiveNodeCount());
        state.counters["actions_start"] = actions0;
        state.counters["actions_end"] =
            static_cast<double>(director->getActionManager().getNumberOfRunningActions());
        state.counters["schedules_start"] = schedules0;
        state.counters["schedules_end"] =
            static_cast<double>(director->getScheduler().getNumberOfSchedules());
        state.counters["rss_kib_start"] = rss0;
        state.counters["taps"] = static_cast<double>(common::DataManager::getInstance()->getTotalTapCount());
        state.counters["kills"] =
            static_cast<double>(common::DataManager::getInstance()->getTotalKillCount() - 100);
    }
}
// 0: against the boss; 1: normal groups killed one after another (figures made and dropped).
BENCHMARK(BM_ThirtyMinuteRun)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
