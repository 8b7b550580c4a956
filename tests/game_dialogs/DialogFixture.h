// A fresh world for the dialog tests: the real SQLite store in a temporary folder, the null renderer,
// the silent audio player, virtual time, the scene files of Resources/ and the test texts in front
// of them, and a running scene with a battle layer and its overlay to open dialogs on.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Scene/MainGame.h"
#include "common/DataManager.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/ControlButton.h"

namespace dialogtest {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class DialogTest : public ::testing::Test {
protected:
    static constexpr const char* kFixtures = MT_SOURCE_DIR "/tests/data/dialogs";
    // 2015-03-05 21:00:00 in Tokyo.
    static constexpr int64_t kNow = 1425556800;

    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        // The armatures' atlases go with the frames, so both start empty.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ArmatureDataManager::reset();
        FileUtils::getInstance()->setSearchPaths({kFixtures, MT_SOURCE_DIR "/Resources"});
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-dialogs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        store_ = PreferenceStore::open((folder_ / "save.db").string());
        director()->setPreferenceStore(store_);
        director()->getWallClock().setFixed(kNow);
        director()->getRandom().seed(20150305);
        audio_ = std::make_shared<SilentAudio>();
        director()->setAudioPlayer(audio_);
        director()->setRenderer(std::make_shared<NullRenderer>());
        setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    }

    void TearDown() override {
        // The game's log, when it can explain a failure (or when asked for).
        if (HasFailure() || std::getenv("MT_TEST_LOG"))
            for (const auto& line : logLines_) std::fprintf(stderr, "log: %s\n", line.c_str());
        scene_ = nullptr;
        battle_ = nullptr;
        overlay_ = nullptr;
        Director::reset();
        setLogSink(nullptr);
        store_.reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        ArmatureDataManager::reset();
        FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }

    static Director* director() { return Director::getInstance(); }
    EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }

    // A running scene whose child tag 1 holds the overlay (tag 88) dialogs open on.
    void runPlainBattle() {
        scene_ = Scene::create();
        RefPtr<Layer> battle = Layer::create();
        RefPtr<Node> overlay = Node::create();
        battle->addChild(overlay, MainGame::kOverlayZOrder, MainGame::kOverlayTag);
        scene_->addChild(battle, 0, MainGame::kTag);
        battle_ = battle;
        overlay_ = overlay;
        director()->runWithScene(scene_);
        director()->mainLoop(0);
    }

    // The real battle scene (its tutorial start skipped: the player has tapped before).
    void runBattle() {
        common::DataManager::getInstance()->addTotalTapCount();
        scene_ = MainGame::createScene();
        director()->runWithScene(scene_);
        director()->mainLoop(0);
        mainGame_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
        ASSERT_NE(mainGame_, nullptr);
        battle_ = mainGame_;
        overlay_ = mainGame_->getOverlayLayer();
        ASSERT_NE(overlay_, nullptr);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
    // Whole frames covering at least seconds.
    void advance(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.999f)); }

    void tap(Vec2 point) {
        dispatcher().dispatchTouchBegan(1, point);
        dispatcher().dispatchTouchEnded(1, point);
    }
    // A tap at the centre of a node, as a finger would land on it.
    void tapNode(Node* node) {
        ASSERT_NE(node, nullptr);
        const Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
    }
    // The first button under root whose scene-file callback is name.
    static ControlButton* findButton(Node* root, const std::string& callback) {
        if (auto* button = dynamic_cast<ControlButton*>(root);
            button && button->getCallbackName() == callback)
            return button;
        for (auto& child : root->getChildren()) {
            if (ControlButton* found = findButton(child.get(), callback)) return found;
        }
        return nullptr;
    }
    void press(Node* dialog, const std::string& callback) {
        ControlButton* button = findButton(dialog, callback);
        ASSERT_NE(button, nullptr) << callback;
        tapNode(button);
    }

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

    RefPtr<Scene> scene_;
    RefPtr<Node> battle_;
    RefPtr<Node> overlay_;
    MainGame* mainGame_ = nullptr;
    std::shared_ptr<SilentAudio> audio_;
    std::shared_ptr<PreferenceStore> store_;
    std::vector<std::string> logLines_;

private:
    std::filesystem::path folder_;
};

}  // namespace dialogtest
