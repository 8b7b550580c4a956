// The desktop program's world for the shell's tests: the real runtime (resources, a temporary data
// folder with its SQLite save and settings, the desktop host and its call record, silent audio),
// the null renderer, Tokyo's time zone and a wall clock the test sets, and the game's application.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bridge/Settings.h"
#include "common/DataManager.h"
#include "engine/scene/Scene.h"
#include "host/common/GameRuntime.h"
#include "host/common/HostGameApplication.h"
#include "host/common/LaunchOptions.h"
#include "host/desktop/DesktopHostServices.h"
#include "tests/support/GameWorld.h"

namespace shelltest {

using namespace engine;
using testsupport::kFrame;
using testsupport::kNineOClock;
using testsupport::ScopedTimeZone;
constexpr int kPushApplicationId = 4321;
constexpr const char* kPushSecret = "not-for-the-logs";
constexpr const char* kPushSenderId = "1234567890123456";

class ShellTest : public testsupport::GameWorld {
protected:
    void SetUp() override {
        resetEngine();
        ASSERT_NO_FATAL_FAILURE(makeFolder("shell"));
        // The data folder's settings override the resources' ones, as on a player's machine.
        std::ofstream(folder_ / "settings.json")
            << R"({"push": {"application_id": 4321, "secret": "not-for-the-logs", "sender_id": "1234567890123456"}})";
        catchLog();

        auto parsed = LaunchOptions::parse({"--headless", "--data-dir", folder_.string(), "--seed", "7"});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        options_ = parsed.options;
        runtime = std::make_unique<GameRuntime>(options_, desktopHostInstaller(options_));
        director()->getWallClock().setFixed(kNineOClock);
        silence();
    }

    void TearDown() override {
        printLogOnFailure();
        runtime.reset();
        setLogSink(nullptr);
        releaseEngine();
    }

    // The program started again on the same data folder, after the last one has closed its save.
    void restart(int64_t clock = kNineOClock) {
        runtime.reset();
        GameApplication::resetProcessState();
        runtime = std::make_unique<GameRuntime>(options_, desktopHostInstaller(options_));
        director()->getWallClock().setFixed(clock);
        silence();
    }

    // The host's launch: the view's size in pixels, then the application's hook.
    void launch(Size framePixels = Size(640, 1136)) {
        director()->setFrameSize(framePixels);
        app.applicationDidFinishLaunching();
    }

    std::string sceneName() const {
        Scene* scene = director()->getRunningScene();
        return scene ? scene->getName() : "<none>";
    }
    template <class T>
    T* runningLayer(int tag) const {
        Scene* scene = director()->getRunningScene();
        return scene ? dynamic_cast<T*>(scene->getChildByTag(tag)) : nullptr;
    }

    // The host calls of one method so far.
    std::vector<HostCallRecorder::Call> calls(const std::string& method) const {
        std::vector<HostCallRecorder::Call> found;
        for (const auto& call : runtime->hostCalls().calls())
            if (call.method == method) found.push_back(call);
        return found;
    }
    size_t callCount() const { return runtime->hostCalls().calls().size(); }

    std::unique_ptr<GameRuntime> runtime;
    HostGameApplication app{false};

private:
    ScopedTimeZone zone_{"JST-9"};
    LaunchOptions options_;
};

}  // namespace shelltest
