// A fresh world for the dialog tests: the real SQLite store in a temporary folder, the null renderer,
// the silent audio player, virtual time, the scene files of Resources/ and the test texts in front
// of them, and a running scene with a battle layer and its overlay to open dialogs on.
#pragma once

#include <string>
#include <vector>

#include "Scene/MainGame.h"
#include "common/DataManager.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"
#include "tests/support/GameWorld.h"

namespace dialogtest {

using namespace engine;
using testsupport::kFrame;

class DialogTest : public testsupport::GameWorld {
protected:
    static constexpr const char* kFixtures = MT_SOURCE_DIR "/tests/data/dialogs";

    void SetUp() override { startWorld("dialogs", {kFixtures, MT_SOURCE_DIR "/Resources"}); }

    void TearDown() override {
        printLogOnFailure();
        battle_ = nullptr;
        overlay_ = nullptr;
        stopWorld();
    }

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

    RefPtr<Node> battle_;
    RefPtr<Node> overlay_;
    MainGame* mainGame_ = nullptr;
};

}  // namespace dialogtest
