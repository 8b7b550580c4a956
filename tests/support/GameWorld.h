// The fresh world every game test starts from: the engine's singletons emptied, a temporary folder
// with the real SQLite save, a fixed clock and seed, silent audio, the null renderer, the log
// caught, and the helpers that run the battle scene, step frames and tap like a finger.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "Scene/MainGame.h"
#include "common/DataManager.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/ControlButton.h"

namespace testsupport {

constexpr float kFrame = 1.0f / 60;
// 2015-03-05 21:00:00 in Tokyo.
constexpr int64_t kNineOClock = 1425556800;
constexpr uint64_t kSeed = 20150305;

// Pins the local time zone for the duration of a test; the date keys and clock functions use it.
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

class GameWorld : public ::testing::Test {
protected:
    static constexpr int64_t kNow = kNineOClock;

    // The whole world in one call: resources from searchPaths, the save in a folder named after tag.
    void startWorld(const char* tag, std::initializer_list<std::string> searchPaths) {
        resetEngine();
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
        ASSERT_NO_FATAL_FAILURE(makeFolder(tag));
        openStore();
        director()->getWallClock().setFixed(kNow);
        director()->getRandom().seed(kSeed);
        silence();
        catchLog();
    }
    void stopWorld() {
        scene_ = nullptr;
        game_ = nullptr;
        engine::Director::reset();
        engine::setLogSink(nullptr);
        store_.reset();
        releaseEngine();
    }

    // The pieces, for the fixtures whose world is built another way (the desktop runtime).
    // The engine's singletons and the game's process-wide state, as a fresh start has them.
    static void resetEngine() {
        GameApplication::resetProcessState();
        engine::Director::reset();
        engine::FileUtils::reset();
        engine::ArmatureDataManager::reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    // The singletons a test leaves behind, and its folder.
    void releaseEngine() {
        GameApplication::resetProcessState();
        engine::ArmatureDataManager::reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }
    void makeFolder(const char* tag) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("mt-") + tag + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void openStore() {
        store_ = engine::PreferenceStore::open((folder_ / "save.db").string());
        director()->setPreferenceStore(store_);
    }
    void silence() {
        audio_ = std::make_shared<engine::SilentAudio>();
        director()->setAudioPlayer(audio_);
        director()->setRenderer(std::make_shared<engine::NullRenderer>());
    }
    void catchLog() {
        engine::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    }
    // The game's log, when it can explain a failure (or when asked for).
    void printLogOnFailure() const {
        if (HasFailure() || std::getenv("MT_TEST_LOG"))
            for (const auto& line : logLines_) std::fprintf(stderr, "log: %s\n", line.c_str());
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static common::DataManager& data() { return *common::DataManager::getInstance(); }
    static engine::EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }

    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> paths;
        for (const auto& effect : audio_->effects) paths.push_back(effect.path);
        return paths;
    }

    // The battle scene as a returning player sees it (no first conversation), unless firstBattle.
    void runMainGame(bool firstBattle = false) {
        if (!firstBattle) data().addTotalTapCount();
        scene_ = MainGame::createScene();
        director()->runWithScene(scene_);
        director()->mainLoop(0);
        game_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
        ASSERT_NE(game_, nullptr);
    }

    // The game ends where it stands, as when the player quits or the phone closes it (what the store
    // committed stays), and the battle starts again on the same save.
    void relaunch() {
        scene_ = nullptr;
        game_ = nullptr;
        engine::Director::reset();
        store_.reset();
        GameApplication::resetProcessState();
        openStore();
        director()->getWallClock().setFixed(kNow);
        director()->getRandom().seed(kSeed);
        silence();
        ASSERT_NO_FATAL_FAILURE(runMainGame(true));
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
    // Whole frames covering at least seconds.
    static void advance(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.999f)); }

    static void tap(engine::Vec2 point, int finger = 1) {
        dispatcher().dispatchTouchBegan(finger, point);
        dispatcher().dispatchTouchEnded(finger, point);
    }
    // A tap at the centre of a node, as a finger would land on it.
    static void tapNode(engine::Node* node, int finger = 1) {
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f)), finger);
    }
    // The first control button under root with that scene-file callback (and tag, when one is given).
    static engine::ControlButton* findButton(engine::Node* root, const std::string& callback, int tag = -1) {
        if (auto* button = dynamic_cast<engine::ControlButton*>(root);
            button && button->getCallbackName() == callback && (tag < 0 || button->getTag() == tag))
            return button;
        for (auto& child : root->getChildren())
            if (engine::ControlButton* found = findButton(child.get(), callback, tag)) return found;
        return nullptr;
    }
    static void press(engine::Node* dialog, const std::string& callback, int tag = -1) {
        engine::ControlButton* button = findButton(dialog, callback, tag);
        ASSERT_NE(button, nullptr) << callback << (tag < 0 ? "" : " " + std::to_string(tag));
        tapNode(button);
    }
    // The nodes of type T now directly under parent (the dialogs open on an overlay).
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* parent) {
        std::vector<T*> found;
        for (const auto& child : parent->getChildren())
            if (auto* node = dynamic_cast<T*>(child.get())) found.push_back(node);
        return found;
    }

    bool logged(const std::string& text) const { return loggedCount(text) > 0; }
    int loggedCount(const std::string& text) const {
        int count = 0;
        for (const auto& line : logLines_) count += line.find(text) != std::string::npos;
        return count;
    }

    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<MainGame> game_;
    std::shared_ptr<engine::SilentAudio> audio_;
    std::shared_ptr<engine::PreferenceStore> store_;
    std::vector<std::string> logLines_;
    std::filesystem::path folder_;
};

}  // namespace testsupport
