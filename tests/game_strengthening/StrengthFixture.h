// A fresh world for the strengthening tests: the real SQLite store in a temporary folder, the null
// renderer, the silent audio player, virtual time and a seeded random source, the game's
// Resources/, the battle scene, and helpers to reach the strengthening page and its dialogs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"
#include "Scene/MainGame.h"
#include "character/EnemyCharacter.h"
#include "character/FellowCharacter.h"
#include "character/HeroCharacter.h"
#include "common/DataManager.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Label.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"

namespace strengthtest {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class BattleTest : public ::testing::Test {
protected:
    // 2015-03-05 21:00:00 in Tokyo.
    static constexpr int64_t kNow = 1425556800;

    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        ArmatureDataManager::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::getInstance()->setSearchPaths(
            {MT_SOURCE_DIR "/Resources", MT_SOURCE_DIR "/tests/data/battle"});
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-strength-XXXXXX").string();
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
        scene_ = nullptr;
        game_ = nullptr;
        Director::reset();
        setLogSink(nullptr);
        store_.reset();
        ArmatureDataManager::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }

    static Director* director() { return Director::getInstance(); }
    static common::DataManager& data() { return *common::DataManager::getInstance(); }
    EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }

    // The battle scene as a returning player sees it (no first conversation), unless firstBattle.
    void runBattle(bool firstBattle = false) {
        if (!firstBattle) data().addTotalTapCount();
        scene_ = MainGame::createScene();
        director()->runWithScene(scene_);
        director()->mainLoop(0);
        game_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
        ASSERT_NE(game_, nullptr);
        ASSERT_NE(game_->getTopMenu(), nullptr);
    }

    TopMenu& top() { return *game_->getTopMenu(); }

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

    UnderMenu& under() { return *game_->getUnderMenu(); }
    // Opens the strengthening tab and lets the panel finish its slide.
    void openPage() {
        under().onMenu(under().getMenus()->getChildByTag(1));
        advance(0.35f);
    }
    ScrollView* rows() { return under().getPage(1)->getChildByName<ScrollView>("scrollView"); }
    Button* strengthBtn(int id) {
        return rows()->getChildByName<Button>("strength-btn-" + std::to_string(id));
    }
    Button* dialogBtn(int id) {
        return rows()->getChildByName<Button>("strength-dialog-btn-" + std::to_string(id));
    }
    Label* buttonLabel(int id, const char* name) {
        Node* button = strengthBtn(id);
        if (std::string(name) == "coinLabel") button = button->getChildByName("coinBase");
        return button->getChildByName<Label>(name);
    }
    Label* rowLabel(const std::string& node) {
        return rows()->getChildByName(node)->getChildByName<Label>("label");
    }

    // The dialogs of type T now open on the battle's overlay.
    template <class T>
    std::vector<T*> openDialogs() {
        std::vector<T*> found;
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (auto* dialog = dynamic_cast<T*>(child.get())) found.push_back(dialog);
        return found;
    }
    void closeDialogs() {
        game_->getOverlayLayer()->removeAllChildren(true);
        frames(1);
    }
    // The first control button under root whose scene-file callback is name.
    static ControlButton* findButton(Node* root, const std::string& callback) {
        if (auto* button = dynamic_cast<ControlButton*>(root);
            button && button->getCallbackName() == callback)
            return button;
        for (auto& child : root->getChildren())
            if (ControlButton* found = findButton(child.get(), callback)) return found;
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

    RefPtr<Scene> scene_;
    RefPtr<MainGame> game_;
    std::shared_ptr<SilentAudio> audio_;
    std::shared_ptr<PreferenceStore> store_;
    std::vector<std::string> logLines_;

private:
    std::filesystem::path folder_;
};

}  // namespace strengthtest
