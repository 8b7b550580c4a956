// A fresh world for the detail, share and review dialogs: the real SQLite store in a temporary
// folder, the null renderer, silent audio, virtual time, the shipped resources, the real battle
// scene, and the desktop host behind a call recorder so every share and opened page can be checked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Scene/MainGame.h"
#include "bridge/AdTarn.h"
#include "bridge/Settings.h"
#include "common/DataManager.h"
#include "common/Sounds.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/ui/ControlButton.h"
#include "host/common/HostCallRecorder.h"
#include "host/desktop/DesktopHostServices.h"
#include "tests/support/GameWorld.h"
#include "tests/support/TestDesktopHost.h"

namespace detailtest {

using namespace engine;
using testsupport::kFrame;
constexpr const char* kHostClass = "org/miketroopers/host/HostBridge";
constexpr const char* kIosLink = "https://example.com/mt/ios";
constexpr const char* kAndroidLink = "https://example.com/mt/android?ref=100%";

class DetailTest : public testsupport::GameWorld {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startWorld("detail", {MT_SOURCE_DIR "/Resources"}));
        FileUtils::getInstance()->setWritablePath(folder_.string());

        bridge::Settings& settings = bridge::Settings::getInstance();
        settings.hostClassPath = kHostClass;
        settings.shareLinkIos = kIosLink;
        settings.shareLinkAndroid = kAndroidLink;
        settings.desktopSharePages = {{"twitter", "https://twitter.example/intent?text={text}"},
                                      {"facebook", "https://facebook.example/sharer?u={link}&quote={text}"},
                                      {"line", "https://line.example/share?url={link}&text={text}"}};
        services_ =
            testsupport::installTestDesktopHost(folder_, [this](const std::vector<std::string>& argv) {
                launched_.push_back(argv);
                return true;
            });
        recorder_ = std::make_shared<HostCallRecorder>(services_->sharedHost());
        StaticMethodHost::install(recorder_);
    }

    void TearDown() override {
        printLogOnFailure();
        scene_ = nullptr;
        Director::reset();
        StaticMethodHost::install(nullptr);
        recorder_.reset();
        services_.reset();
        stopWorld();
    }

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

    // The top dialog on the overlay as T, or null.
    template <class T>
    T* topDialog() const {
        if (!overlay_ || overlay_->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(overlay_->getChildren().back().get());
    }
    template <class T>
    size_t countDialogs() const {
        return childrenOf<T>(overlay_).size();
    }

    // Host calls of one method, in order.
    std::vector<HostCallRecorder::Call> hostCalls(const std::string& method) const {
        std::vector<HostCallRecorder::Call> found;
        for (const auto& call : recorder_->calls())
            if (call.method == method) found.push_back(call);
        return found;
    }
    size_t hostCallCount(const std::string& method) const { return hostCalls(method).size(); }

    static std::string effect(const char* name) { return common::Sounds::getSePath(name).asString(); }

    MainGame* battle_ = nullptr;
    Node* overlay_ = nullptr;
    std::unique_ptr<DesktopHostServices> services_;
    std::shared_ptr<HostCallRecorder> recorder_;
    std::vector<std::vector<std::string>> launched_;
};

}  // namespace detailtest
