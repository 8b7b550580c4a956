// A fresh world for the shop and quest pages: the real SQLite store in a temporary folder, the null
// renderer, silent audio, virtual time with a fixed wall clock, the game's Resources/, the battle
// scene running, and the host's analytics calls recorded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dialog/ModalLayer.h"
#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"
#include "Scene/MainGame.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/GameWorld.h"
#include "tests/support/RecordingHost.h"

namespace shoptest {

using namespace engine;
using testsupport::kFrame;

using testsupport::RecordingHost;

struct Event {
    std::string category, action, label;
    bool operator==(const Event&) const = default;
};

class ShopTest : public testsupport::GameWorld {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startWorld("shop", {MT_SOURCE_DIR "/Resources"}));
        host_ = std::make_shared<RecordingHost>();
        StaticMethodHost::install(host_);
        // As at start-up: the save store reports quest steps through the host.
        common::DataManager::setAnalyticsSink(
            [this](const std::string& category, const std::string& action, const std::string& label, int) {
                storeEvents_.push_back({category, action, label});
            });
    }

    void TearDown() override {
        stopWorld();
        common::DataManager::setAnalyticsSink(nullptr);
        StaticMethodHost::install(nullptr);
    }

    static int dia() { return common::PointManager::getPointCount(); }
    static void setDia(int count) { common::PointManager::setAddPoint(count - dia()); }

    // The battle scene as a returning player sees it (no first conversation).
    void runBattle() {
        ASSERT_NO_FATAL_FAILURE(runMainGame());
        ASSERT_NE(game_->getUnderMenu(), nullptr);
        // The battle may open a dialog of its own at the start; the tests begin on a clear overlay.
        game_->getOverlayLayer()->removeAllChildren();
    }

    UnderMenu& under() { return *game_->getUnderMenu(); }
    TopMenu& top() { return *game_->getTopMenu(); }

    ScrollView* pageList(int tab) {
        Node* page = under().getPage(tab);
        return page ? page->getChildByName<ScrollView>("scrollView") : nullptr;
    }
    Button* rowButton(int tab, int id) {
        const std::string prefix = tab == 2 ? "shop-btn-" : "quest-btn-";
        ScrollView* list = pageList(tab);
        return list ? list->getChildByName<Button>(prefix + std::to_string(id)) : nullptr;
    }
    std::string rowDescription(int tab, int id) {
        auto* label = pageList(tab)->getChildByName<Label>("description-" + std::to_string(id));
        return label ? label->getString() : "<none>";
    }
    // The text of a label two levels down a row button ("diaBase" then the price or reward).
    static std::string buttonText(Button* button, const char* name) {
        if (auto* label = button->getChildByName<Label>(name)) return label->getString();
        if (Node* base = button->getChildByName("diaBase"))
            if (auto* label = base->getChildByName<Label>(name)) return label->getString();
        return "<none>";
    }
    static bool showsFrame(Button* button, const char* frame) {
        Sprite* normal = button->getNormalRenderer();
        return normal &&
               normal->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }

    // A tap on a node as a finger makes it, at the centre of its box.
    static void tap(Node* node) { tapNode(node, 7); }

    // The dialog of that type open on the overlay, or null.
    template <class T>
    T* openDialog() {
        for (const auto& child : game_->getOverlayLayer()->getChildren())
            if (auto* dialog = dynamic_cast<T*>(child.get())) return dialog;
        return nullptr;
    }
    size_t overlayCount() { return game_->getOverlayLayer()->getChildrenCount(); }

    // The host's analytics events of that category.
    std::vector<Event> hostEvents(const std::string& category) const {
        std::vector<Event> events;
        for (const auto& call : host_->calls) {
            if (call.name != "trackEvent" || call.args.size() < 3) continue;
            Event event{std::get<std::string>(call.args.at(0)), std::get<std::string>(call.args.at(1)),
                        std::get<std::string>(call.args.at(2))};
            if (event.category == category) events.push_back(event);
        }
        return events;
    }

    std::shared_ptr<RecordingHost> host_;
    std::vector<Event> storeEvents_;
};

}  // namespace shoptest
