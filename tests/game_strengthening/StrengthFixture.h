// A fresh world for the strengthening tests: the real SQLite store in a temporary folder, the null
// renderer, the silent audio player, virtual time and a seeded random source, the game's
// Resources/, the battle scene, and helpers to reach the strengthening page and its dialogs.
#pragma once

#include <string>
#include <vector>

#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"
#include "Scene/MainGame.h"
#include "character/EnemyCharacter.h"
#include "character/FellowCharacter.h"
#include "character/HeroCharacter.h"
#include "common/DataManager.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/GameWorld.h"

namespace strengthtest {

using namespace engine;
using testsupport::kFrame;

class BattleTest : public testsupport::GameWorld {
protected:
    void SetUp() override {
        startWorld("strength", {MT_SOURCE_DIR "/Resources", MT_SOURCE_DIR "/tests/data/battle"});
    }
    void TearDown() override { stopWorld(); }

    // The battle scene as a returning player sees it (no first conversation), unless firstBattle.
    void runBattle(bool firstBattle = false) {
        ASSERT_NO_FATAL_FAILURE(runMainGame(firstBattle));
        ASSERT_NE(game_->getTopMenu(), nullptr);
    }

    TopMenu& top() { return *game_->getTopMenu(); }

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
        return childrenOf<T>(game_->getOverlayLayer());
    }
    void closeDialogs() {
        game_->getOverlayLayer()->removeAllChildren(true);
        frames(1);
    }
};

}  // namespace strengthtest
