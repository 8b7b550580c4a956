// A fresh world for the skill tests: the real SQLite store in a temporary folder, the null
// renderer, the silent audio player, virtual time, a fixed wall clock and a seeded random source,
// the game's Resources/, and helpers to run the battle and press its buttons with real touches.
#pragma once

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
#include "engine/scene/NotificationCenter.h"
#include "tests/support/GameWorld.h"

namespace skilltest {

using namespace engine;
using testsupport::kFrame;

class SkillTest : public testsupport::GameWorld {
protected:
    void SetUp() override {
        startWorld("skill", {MT_SOURCE_DIR "/Resources", MT_SOURCE_DIR "/tests/data/battle"});
    }
    void TearDown() override { stopWorld(); }

    // The battle scene on the given stage as a returning player sees it (no first conversation).
    void runBattle(int stage = 1) {
        for (int i = 1; i < stage; ++i) data().nextStage();
        ASSERT_NO_FATAL_FAILURE(runMainGame());
        ASSERT_NE(game_->getTopMenu(), nullptr);
        ASSERT_NE(game_->getUnderMenu(), nullptr);
    }

    TopMenu& top() { return *game_->getTopMenu(); }
    UnderMenu& under() { return *game_->getUnderMenu(); }
    Skill* skill(int id) { return under().getSkill(id); }
    Node* skillButton(int id) { return under().getSkillCharacters()->getChildByTag(id); }

    // A finger down and up on the middle of a node, as a player presses a button.
    static void tapNode(Node* node) { GameWorld::tapNode(node, 7); }
    void tapField(float y = 700) { tap(Vec2(320, y)); }
    // Makes every skill ready: the stored start times cleared and the first recovery tick run.
    void recoverAll() {
        under().fullRecoverySkill();
        advance(1.0f);
    }
    // The enemy keeps standing and no hit is critical, so the HP lost is the damage dealt.
    void steadyEnemy() {
        game_->getRules().criticalRate = 0;
        game_->getState().setGroupHp(1e15, 1e15);
    }
    double damageTaken() const { return 1e15 - game_->getState().getEnemyHp(); }
};

}  // namespace skilltest
