// A fresh world for the battle tests: the real SQLite store in a temporary folder, the null
// renderer, the silent audio player, virtual time and a seeded random source, the game's
// Resources/ (with small fallback tables behind them), and helpers to run the battle scene.
#pragma once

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
#include "engine/scene/Label.h"
#include "tests/support/GameWorld.h"

namespace battletest {

using namespace engine;
using testsupport::kFrame;

class BattleTest : public testsupport::GameWorld {
protected:
    void SetUp() override { startBattleWorld(); }
    // A fresh engine and save on the game's Resources/ and the small fallback tables.
    void startBattleWorld() {
        startWorld("battle", {MT_SOURCE_DIR "/Resources", MT_SOURCE_DIR "/tests/data/battle"});
    }
    void TearDown() override { stopWorld(); }

    // The battle scene as a returning player sees it (no first conversation), unless firstBattle.
    void runBattle(bool firstBattle = false) {
        ASSERT_NO_FATAL_FAILURE(runMainGame(firstBattle));
        ASSERT_NE(game_->getTopMenu(), nullptr);
    }

    TopMenu& top() { return *game_->getTopMenu(); }

    void touchDown(int finger, float y) { dispatcher().dispatchTouchBegan(finger, Vec2(320, y)); }
    void touchUp(int finger, float y) { dispatcher().dispatchTouchEnded(finger, Vec2(320, y)); }
    void tapField(float y = 700) {
        touchDown(1, y);
        touchUp(1, y);
    }
    // Taps until the group on the field dies (or a limit is reached); true when it died.
    bool tapUntilDead(int limit = 100000) {
        for (int i = 0; i < limit && !game_->isEnemyDying(); ++i) {
            tapField();
            director()->mainLoop(kFrame);
        }
        return game_->isEnemyDying();
    }
    // The damage labels now on the field.
    size_t damageLabelCount() const {
        size_t count = 0;
        for (const auto& child : game_->getDamageLayer()->getChildren())
            if (dynamic_cast<Label*>(child.get())) ++count;
        return count;
    }
};

}  // namespace battletest
