// A fresh world for the detail, share and review dialogs: the real SQLite store in a temporary
// folder, the null renderer, silent audio, virtual time, the shipped resources, the real battle
// scene, and the desktop host behind a call recorder so every share and opened page can be checked.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scene/MainGame.h"
#include "bridge/AdTarn.h"
#include "bridge/Settings.h"
#include "common/DataManager.h"
#include "common/Sounds.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/ControlButton.h"
#include "host/desktop/DesktopHostServices.h"
#include "host/desktop/HostCallRecorder.h"

namespace detailtest {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr const char* kHostClass = "org/miketroopers/host/HostBridge";
constexpr const char* kIosLink = "https://example.com/mt/ios";
constexpr const char* kAndroidLink = "https://example.com/mt/android?ref=100%";

class DetailTest : public ::testing::Test {
protected:
    // 2015-03-05 21:00:00 in Tokyo.
    static constexpr int64_t kNow = 1425556800;

    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ArmatureDataManager::reset();
        AdTarn::reset();
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-detail-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        FileUtils::getInstance()->setWritablePath(folder_.string());
        store_ = PreferenceStore::open((folder_ / "save.db").string());
        director()->setPreferenceStore(store_);
        director()->getWallClock().setFixed(kNow);
        director()->getRandom().seed(20150305);
        audio_ = std::make_shared<SilentAudio>();
        director()->setAudioPlayer(audio_);
        director()->setRenderer(std::make_shared<NullRenderer>());
        setLogSink([this](const std::string& line) { logLines_.push_back(line); });

        bridge::Settings& settings = bridge::Settings::getInstance();
        settings.reset();
        settings.hostClassPath = kHostClass;
        settings.shareLinkIos = kIosLink;
        settings.shareLinkAndroid = kAndroidLink;
        settings.desktopSharePages = {{"twitter", "https://twitter.example/intent?text={text}"},
                                      {"facebook", "https://facebook.example/sharer?u={link}&quote={text}"},
                                      {"line", "https://line.example/share?url={link}&text={text}"}};
        DesktopHostOptions options;
        options.dataDir = folder_.string();
        options.launch = [this](const std::vector<std::string>& argv) {
            launched_.push_back(argv);
            return true;
        };
        options.notifierAvailable = false;
        options.loadSettings = false;
        services_ = installDesktopHost(options);
        recorder_ = std::make_shared<HostCallRecorder>(services_->sharedHost());
        StaticMethodHost::install(recorder_);
    }

    void TearDown() override {
        if (HasFailure() || std::getenv("MT_TEST_LOG"))
            for (const auto& line : logLines_) std::fprintf(stderr, "log: %s\n", line.c_str());
        scene_ = nullptr;
        Director::reset();
        StaticMethodHost::install(nullptr);
        recorder_.reset();
        services_.reset();
        setLogSink(nullptr);
        store_.reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ArmatureDataManager::reset();
        AdTarn::reset();
        bridge::Settings::getInstance().reset();
        FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }

    static Director* director() { return Director::getInstance(); }
    static common::DataManager* data() { return common::DataManager::getInstance(); }

    // The real battle scene, its tutorial start skipped (the player has tapped before).
    void runBattle() {
        data()->addTotalTapCount();
        scene_ = MainGame::createScene();
        director()->runWithScene(scene_);
        director()->mainLoop(0);
        battle_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
        ASSERT_NE(battle_, nullptr);
        overlay_ = battle_->getOverlayLayer();
        ASSERT_NE(overlay_, nullptr);
    }
    // The battle at stage, with every fellow's row known (the battle learns them as fellows come).
    void runBattleAtStage(int stage) {
        while (data()->getStage() < stage) data()->nextStage();
        runBattle();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
    void advance(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.999f)); }

    void tap(Vec2 point) {
        director()->getEventDispatcher().dispatchTouchBegan(1, point);
        director()->getEventDispatcher().dispatchTouchEnded(1, point);
    }
    void tapNode(Node* node) {
        ASSERT_NE(node, nullptr);
        const Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
    }
    // The first button under root with that scene-file callback (and tag, when one is given).
    static ControlButton* findButton(Node* root, const std::string& callback, int tag = -1) {
        if (auto* button = dynamic_cast<ControlButton*>(root);
            button && button->getCallbackName() == callback && (tag < 0 || button->getTag() == tag))
            return button;
        for (auto& child : root->getChildren())
            if (ControlButton* found = findButton(child.get(), callback, tag)) return found;
        return nullptr;
    }
    void press(Node* dialog, const std::string& callback, int tag = -1) {
        ControlButton* button = findButton(dialog, callback, tag);
        ASSERT_NE(button, nullptr) << callback << " " << tag;
        tapNode(button);
    }

    // The top dialog on the overlay as T, or null.
    template <class T>
    T* topDialog() const {
        if (!overlay_ || overlay_->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(overlay_->getChildren().back().get());
    }
    template <class T>
    size_t countDialogs() const {
        size_t count = 0;
        for (auto& child : overlay_->getChildren())
            if (dynamic_cast<T*>(child.get())) ++count;
        return count;
    }

    // Host calls of one method, in order.
    std::vector<HostCallRecorder::Call> hostCalls(const std::string& method) const {
        std::vector<HostCallRecorder::Call> found;
        for (const auto& call : recorder_->calls())
            if (call.method == method) found.push_back(call);
        return found;
    }
    size_t hostCallCount(const std::string& method) const { return hostCalls(method).size(); }

    bool logged(const std::string& text) const {
        for (const auto& line : logLines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> paths;
        for (const auto& effect : audio_->effects) paths.push_back(effect.path);
        return paths;
    }
    static std::string effect(const char* name) { return common::Sounds::getSePath(name).asString(); }

    RefPtr<Scene> scene_;
    MainGame* battle_ = nullptr;
    Node* overlay_ = nullptr;
    std::shared_ptr<SilentAudio> audio_;
    std::shared_ptr<PreferenceStore> store_;
    std::unique_ptr<DesktopHostServices> services_;
    std::shared_ptr<HostCallRecorder> recorder_;
    std::vector<std::vector<std::string>> launched_;
    std::vector<std::string> logLines_;
    std::filesystem::path folder_;
};

}  // namespace detailtest
