// A fresh world for the dialog tests: the real SQLite store in a temporary folder, the null renderer,
// the silent audio player, virtual time, the scene files of Resources/ and the test texts in front
// of them, and a running scene with a battle layer and its overlay to open dialogs on.
#pragma once

#include <string>
#include <vector>

#include "Scene/MainGame.h"
#include "common/DataManager.h"
#include "engine/ui/ControlButton.h"
#include "tests/support/GameWorld.h"
#include "tests/support/PlainBattle.h"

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
        plainBattle_ = nullptr;
        overlay_ = nullptr;
        stopWorld();
    }

    // A running scene with a battle that has only the overlay dialogs open on.
    void runPlainBattle() {
        scene_ = Scene::create();
        plainBattle_ = testsupport::PlainBattle::create();
        scene_->addChild(plainBattle_);
        battle_ = plainBattle_;
        overlay_ = plainBattle_->getOverlayLayer();
        on_ = plainBattle_.get();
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
        on_ = mainGame_;
        overlay_ = mainGame_->getOverlayLayer();
        ASSERT_NE(overlay_, nullptr);
    }

    // The battle dialogs are shown on.
    Battle& battle() { return *on_; }

    RefPtr<Node> battle_;
    RefPtr<testsupport::PlainBattle> plainBattle_;
    RefPtr<Node> overlay_;
    MainGame* mainGame_ = nullptr;
    Battle* on_ = nullptr;
};

}  // namespace dialogtest
