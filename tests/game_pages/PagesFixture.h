// A fresh world for the story and settings pages: the desktop runtime (resources, a temporary data
// folder with its SQLite save, the desktop host and its call record), the null renderer, silent audio,
// virtual time, the real battle scene, and helpers that open a tab and tap a page's buttons.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Layer/UnderMenu.h"
#include "Scene/MainGame.h"
#include "common/DataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "host/common/GameRuntime.h"
#include "host/common/LaunchOptions.h"
#include "host/desktop/DesktopHostServices.h"
#include "tests/support/GameWorld.h"

namespace pagestest {

using namespace engine;
using testsupport::kFrame;
constexpr int kStoryTab = 4;
constexpr int kSettingTab = 5;

class PagesTest : public testsupport::GameWorld {
protected:
    void SetUp() override {
        resetEngine();
        ASSERT_NO_FATAL_FAILURE(makeFolder("pages"));
        catchLog();

        auto parsed = LaunchOptions::parse({"--headless", "--data-dir", folder_.string(), "--seed", "7"});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        options_ = parsed.options;
        runtime_ = std::make_unique<GameRuntime>(options_, desktopHostInstaller(options_));
        director()->getWallClock().setFixed(kNow);
        silence();
    }

    void TearDown() override {
        printLogOnFailure();
        scene_ = nullptr;
        game_ = nullptr;
        runtime_.reset();
        setLogSink(nullptr);
        releaseEngine();
    }

    PreferenceStore& store() { return runtime_->store(); }
    DesktopHostServices& hostServices() { return desktopHostServices(*runtime_); }

    // The battle scene as a returning player sees it (the first conversation skipped).
    void runBattle() {
        ASSERT_NO_FATAL_FAILURE(runMainGame());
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
    static void tapNode(Node* node) {
        GameWorld::tapNode(node);
        director()->mainLoop(kFrame);
    }

    // The host calls of one method so far.
    std::vector<HostCallRecorder::Call> calls(const std::string& method) const {
        std::vector<HostCallRecorder::Call> found;
        for (const auto& call : runtime_->hostCalls().calls())
            if (call.method == method) found.push_back(call);
        return found;
    }

private:
    LaunchOptions options_;
    std::unique_ptr<GameRuntime> runtime_;
};

}  // namespace pagestest
