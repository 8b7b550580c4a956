// A fresh world for the story and settings pages: the desktop runtime (resources, a temporary data
// folder with its SQLite save, the desktop host and its call record), the null renderer, silent audio,
// virtual time, the real battle scene, and helpers that open a tab and tap a page's buttons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Layer/UnderMenu.h"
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
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "host/desktop/GameRuntime.h"
#include "host/desktop/LaunchOptions.h"

namespace pagestest {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr int kStoryTab = 4;
constexpr int kSettingTab = 5;

class PagesTest : public ::testing::Test {
protected:
    // 2015-03-05 21:00:00 in Tokyo.
    static constexpr int64_t kNow = 1425556800;

    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        ArmatureDataManager::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-pages-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        setLogSink([this](const std::string& line) { logLines_.push_back(line); });

        auto parsed = LaunchOptions::parse({"--headless", "--data-dir", folder_.string(), "--seed", "7"});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        options_ = parsed.options;
        runtime_ = std::make_unique<GameRuntime>(options_);
        director()->getWallClock().setFixed(kNow);
        director()->setRenderer(std::make_shared<NullRenderer>());
        audio_ = std::make_shared<SilentAudio>();
        director()->setAudioPlayer(audio_);
    }

    void TearDown() override {
        if (HasFailure() || std::getenv("MT_TEST_LOG"))
            for (const auto& line : logLines_) std::fprintf(stderr, "log: %s\n", line.c_str());
        scene_ = nullptr;
        game_ = nullptr;
        runtime_.reset();
        setLogSink(nullptr);
        ArmatureDataManager::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        FileUtils::reset();
        std::filesystem::remove_all(folder_);
    }

    static Director* director() { return Director::getInstance(); }
    static common::DataManager& data() { return *common::DataManager::getInstance(); }
    EventDispatcher& dispatcher() { return director()->getEventDispatcher(); }
    PreferenceStore& store() { return runtime_->store(); }
    DesktopHostServices& hostServices() { return runtime_->hostServices(); }

    // The battle scene as a returning player sees it (the first conversation skipped).
    void runBattle() {
        data().addTotalTapCount();
        scene_ = MainGame::createScene();
        director()->runWithScene(scene_);
        director()->mainLoop(0);
        game_ = dynamic_cast<MainGame*>(scene_->getChildByTag(MainGame::kTag));
        ASSERT_NE(game_, nullptr);
        ASSERT_NE(game_->getUnderMenu(), nullptr);
    }

    UnderMenu& under() { return *game_->getUnderMenu(); }

    // Opens a tab as its button would, and lets the panel slide up.
    void openTab(int tab) {
        Node* item = under().getMenus()->getChildByTag(tab);
        ASSERT_NE(item, nullptr) << tab;
        under().onMenu(item);
        advance(0.35f);
    }

    ScrollView* pageScroll(int tab) {
        Node* page = under().getPage(tab);
        return page ? page->getChildByName<ScrollView>("scrollView") : nullptr;
    }
    Button* storyRow(const std::string& key) {
        ScrollView* scroll = pageScroll(kStoryTab);
        return scroll ? scroll->getChildByName<Button>(key) : nullptr;
    }
    Button* settingSwitch(const std::string& name) {
        ScrollView* scroll = pageScroll(kSettingTab);
        return scroll ? scroll->getChildByName<Button>(name) : nullptr;
    }

    // Scrolls the node's row to the top of its scroll view's window.
    static void scrollTo(ScrollView& scroll, Node& row) {
        const float top = row.getPositionY() + row.getContentSize().height * (1 - row.getAnchorPoint().y);
        scroll.setInnerContainerPosition(Vec2(0, scroll.getViewSize().height - top));
    }

    // The top of the tab bar on the screen: what lies below it is hidden by the tabs.
    float tabBarTop() {
        float top = 0;
        for (const auto& item : under().getMenus()->getChildren())
            top = std::max(top, item->convertToWorldSpace(Vec2(0, item->getContentSize().height)).y);
        return top;
    }
    // Whether the node lies wholly inside its scroll view's window and above the tab bar.
    bool inSight(Node& node, ScrollView& scroll) {
        const Size& size = node.getContentSize();
        const Vec2 low = node.convertToWorldSpace(Vec2(0, 0));
        const Vec2 high = node.convertToWorldSpace(Vec2(size.width, size.height));
        const Vec2 windowLow = scroll.convertToWorldSpace(Vec2(0, 0));
        const Vec2 windowHigh = scroll.convertToWorldSpace(Vec2(0, scroll.getViewSize().height));
        return low.y >= std::max(windowLow.y, tabBarTop()) && high.y <= windowHigh.y;
    }

    // A finger down and up at the centre of a node, then a frame.
    void tapNode(Node* node) {
        ASSERT_NE(node, nullptr);
        const Size& size = node->getContentSize();
        const Vec2 point = node->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
        dispatcher().dispatchTouchBegan(1, point);
        dispatcher().dispatchTouchEnded(1, point);
        director()->mainLoop(kFrame);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
    // Whole frames covering at least seconds.
    void advance(float seconds) { frames(static_cast<int>(seconds / kFrame + 0.999f)); }

    // The host calls of one method so far.
    std::vector<HostCallRecorder::Call> calls(const std::string& method) const {
        std::vector<HostCallRecorder::Call> found;
        for (const auto& call : runtime_->hostCalls().calls())
            if (call.method == method) found.push_back(call);
        return found;
    }

    bool logged(const std::string& text) const {
        for (const auto& line : logLines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    RefPtr<Scene> scene_;
    RefPtr<MainGame> game_;
    std::shared_ptr<SilentAudio> audio_;
    std::vector<std::string> logLines_;

private:
    std::filesystem::path folder_;
    LaunchOptions options_;
    std::unique_ptr<GameRuntime> runtime_;
};

}  // namespace pagestest
