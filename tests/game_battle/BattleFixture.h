// A fresh world for the battle tests: the real SQLite store in a temporary folder, the null
// renderer, the silent audio player, virtual time and a seeded random source, the game's
// Resources/ (with small fallback tables behind them), and helpers to run the battle scene.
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

namespace battletest {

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
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-battle-XXXXXX").string();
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

    void touchDown(int finger, float y) { dispatcher().dispatchTouchBegan(finger, Vec2(320, y)); }
    void touchUp(int finger, float y) { dispatcher().dispatchTouchEnded(finger, Vec2(320, y)); }
    void tapField(float y = 700) {
        touchDown(1, y);
        touchUp(1, y);
    }
    // Taps until the group on the field dies (or a limit is reached); true when it died.
    bool tapUntilDead(int limit = 100000) {
        for (int i = 0; i < limit && !game_->enemyDying; ++i) {
            tapField();
            director()->mainLoop(kFrame);
        }
        return game_->enemyDying;
    }
    // The damage labels now on the field.
    size_t damageLabelCount() const {
        size_t count = 0;
        for (const auto& child : game_->getDamageLayer()->getChildren())
            if (dynamic_cast<Label*>(child.get())) ++count;
        return count;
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
    std::filesystem::path folder_;
};

}  // namespace battletest
