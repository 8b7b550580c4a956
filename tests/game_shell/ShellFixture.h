// The desktop program's world for the shell's tests: the real runtime (resources, a temporary data
// folder with its SQLite save and settings, the desktop host and its call record, silent audio),
// the null renderer, Tokyo's time zone and a wall clock the test sets, and the game's application.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bridge/Settings.h"
#include "common/DataManager.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/desktop/DesktopGameApplication.h"
#include "host/desktop/GameRuntime.h"
#include "host/desktop/LaunchOptions.h"

namespace shelltest {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
// 2015-03-05 21:00:00 in Tokyo.
constexpr int64_t kNineOClock = 1425556800;
constexpr int kPushApplicationId = 4321;
constexpr const char* kPushSecret = "not-for-the-logs";
constexpr const char* kPushSenderId = "1234567890123456";

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old, hadPrevious_ = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadPrevious_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        ArmatureDataManager::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-shell-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The data folder's settings override the resources' ones, as on a player's machine.
        std::ofstream(folder_ / "settings.json")
            << R"({"push": {"application_id": 4321, "secret": "not-for-the-logs", "sender_id": "1234567890123456"}})";
        setLogSink([this](const std::string& line) { logLines.push_back(line); });

        auto parsed = LaunchOptions::parse({"--headless", "--data-dir", folder_.string(), "--seed", "7"});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        options_ = parsed.options;
        runtime = std::make_unique<GameRuntime>(options_);
        director()->getWallClock().setFixed(kNineOClock);
        director()->setRenderer(std::make_shared<NullRenderer>());
        audio = std::make_shared<SilentAudio>();
        director()->setAudioPlayer(audio);
    }

    void TearDown() override {
        runtime.reset();
        common::DataManager::setAnalyticsSink(nullptr);
        bridge::Settings::getInstance().reset();
        setLogSink(nullptr);
        ArmatureDataManager::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }

    static Director* director() { return Director::getInstance(); }
    static common::DataManager& data() { return *common::DataManager::getInstance(); }

    // The host's launch: the view's size in pixels, then the application's hook.
    void launch(Size framePixels = Size(640, 1136)) {
        director()->setFrameSize(framePixels);
        app.applicationDidFinishLaunching();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
    // Whole frames covering at least seconds.
    void advance(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.999f)); }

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

    bool logged(const std::string& text) const {
        for (const auto& line : logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    int loggedCount(const std::string& text) const {
        int count = 0;
        for (const auto& line : logLines) count += line.find(text) != std::string::npos;
        return count;
    }

    std::unique_ptr<GameRuntime> runtime;
    std::shared_ptr<SilentAudio> audio;
    DesktopGameApplication app{false};
    std::vector<std::string> logLines;

private:
    ScopedTimeZone zone_{"JST-9"};
    std::filesystem::path folder_;
    LaunchOptions options_;
};

}  // namespace shelltest
