// A fresh world for the skill tests: the real SQLite store in a temporary folder, the null
// renderer, the silent audio player, virtual time, a fixed wall clock and a seeded random source,
// the game's Resources/, and helpers to run the battle and press its buttons with real touches.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Layer/SkillLayer.h"
#include "Layer/SpAttackLayer.h"
#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"
#include "Scene/MainGame.h"
#include "character/FellowCharacter.h"
#include "character/HeroCharacter.h"
#include "character/Skill.h"
#include "common/DataManager.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/NotificationCenter.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"

namespace skilltest {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class SkillTest : public ::testing::Test {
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
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-skill-XXXXXX").string();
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

    // The battle scene on the given stage as a returning player sees it (no first conversation).
    void runBattle(int stage = 1) {
        for (int i = 1; i < stage; ++i) data().nextStage();
        data().addTotalTapCount();
        scene_ = MainGame::createScene();
        director()->runWithScene(scene_);
        director()->mainLoop(0);
        game_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
        ASSERT_NE(game_, nullptr);
        ASSERT_NE(game_->getTopMenu(), nullptr);
        ASSERT_NE(game_->getUnderMenu(), nullptr);
    }

    TopMenu& top() { return *game_->getTopMenu(); }
    UnderMenu& under() { return *game_->getUnderMenu(); }
    Skill* skill(int id) { return under().getSkill(id); }
    Node* skillButton(int id) { return under().getSkillCharacters()->getChildByTag(id); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
    // Whole frames covering at least seconds.
    void advance(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.999f)); }

    // A finger down and up on the middle of a node, as a player presses a button.
    void tapNode(Node* node) {
        ASSERT_NE(node, nullptr);
        const Size size = node->getContentSize();
        const Vec2 point = node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        dispatcher().dispatchTouchBegan(7, point);
        dispatcher().dispatchTouchEnded(7, point);
    }
    void tapField(float y = 700) {
        dispatcher().dispatchTouchBegan(1, Vec2(320, y));
        dispatcher().dispatchTouchEnded(1, Vec2(320, y));
    }
    // Makes every skill ready: the stored start times cleared and the first recovery tick run.
    void recoverAll() {
        under().fullRecoverySkill();
        advance(1.0f);
    }
    // The enemy keeps standing and no hit is critical, so the HP lost is the damage dealt.
    void steadyEnemy() {
        game_->criticalRate = 0;
        top().enemyHp = top().enemyMaxHp = 1e15;
    }
    double damageTaken() const { return 1e15 - game_->getTopMenu()->enemyHp; }

    RefPtr<Scene> scene_;
    RefPtr<MainGame> game_;
    std::shared_ptr<SilentAudio> audio_;
    std::shared_ptr<PreferenceStore> store_;
    std::vector<std::string> logLines_;

private:
    std::filesystem::path folder_;
};

}  // namespace skilltest
