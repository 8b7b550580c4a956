// What the battle's parts (the HUD, the under menu and its pages, the dialogs, the figures) may ask
// of the battle. The battle scene implements it and hands itself to a part when it creates the part,
// and to a dialog when the dialog is shown; no part includes the battle scene or searches for it.
#pragma once

#include <string>
#include <vector>

#include "common/BattleState.h"
#include "engine/base/Value.h"

namespace engine {
class Node;
}
class CharacterArmature;

// What the battle does when a conversation of the story has closed (or has no text to show).
enum class ConversationPurpose {
    StageStart,   // a fellow who joins now comes in, with its detail dialog
    BossBefore,   // the chapter boss and its alert
    BossAfter,    // the success dialog
    FinalBefore,  // before the first final boss, and after the first and the second:
    FinalAfter1,  //   the next final boss and its alert
    FinalAfter2,
    Ending,          // the ending scene
    TutorialBefore,  // the first tutorial message
    TutorialAfter,   // chapter 1's stage-start story is unlocked
};

// The under menu's pages a dialog or the HUD asks to show again after what it changed.
enum class MenuPage {
    Strengthening,  // the buttons' prices and enabled state follow the coins
    Shop,
    Quest,
    Story,
};

// The story page's rows that replace the battle with a scene of their own.
enum class StoryReplay { Opening, Ending };

class Battle {
public:
    // ---- the fight's state and its rules, read-only: the battle alone changes them --------------
    virtual const common::BattleState& getState() const = 0;
    const common::BattleRules& getRules() const { return getState().rules(); }

    // ---- where dialogs open, and the pause they may hold --------------------------------------
    virtual engine::Node* getOverlayLayer() const = 0;
    // A count of holds, one per owner; an owner holds at most once and releases only its own.
    virtual void holdBattle(const void* owner) = 0;
    virtual void releaseBattle(const void* owner) = 0;
    virtual bool isBattlePaused() const = 0;
    // Every dialog on the overlay covers the fight while it is open: the boss clock stands.
    virtual void coverBattle(const void* owner) = 0;
    virtual void uncoverBattle(const void* owner) = 0;
    // True from the moment the scene starts leaving: what a leaving dialog would start has nothing
    // left to run on.
    virtual bool isTearingDown() const = 0;

    // ---- the battle's parts -------------------------------------------------------------------
    // Skill cut-ins go here, above the field.
    virtual engine::Node* getDamageLayer() const = 0;
    // The special attack's cut-in of these characters.
    virtual void showSpAttack(const std::vector<int>& ids) = 0;
    virtual void refreshPage(MenuPage page) = 0;
    // The hero (id 1) or the fellow of that id on the field, or null.
    virtual CharacterArmature* getFigure(int id) const = 0;
    virtual std::vector<int> getFellowIds() const = 0;
    // Damage per second of the fellows on the field.
    virtual double getFellowsPower() const = 0;

    // ---- wallets: every coin paid goes through addCoin; the rest refresh what the HUD shows ----
    virtual void addCoin(unsigned long long coins) = 0;
    virtual void refreshCoins() = 0;
    virtual void refreshDia() = 0;
    // "unity_ads_receive_callback" after delay seconds, unless the battle has gone by then.
    virtual void showDiaReceivedMessage(float delay) = 0;

    // ---- hits ---------------------------------------------------------------------------------
    virtual void showDamageLabel(long double damage, float y) = 0;
    virtual void showDamageSpLabel(long double damage, float y, float x, float scale) = 0;
    // ---- purchases ----------------------------------------------------------------------------
    // The shop's item for its dia, with its effect on the fight.
    virtual common::BattleState::ShopResult buyShopItem(int itemId) = 0;
    // One level-up or evolution of character id, dressed in evo, paid with coins or with dia
    // already taken; the coins' and the party's read-outs follow.
    virtual common::BattleState::StrengthResult strengthen(int id, const engine::ValueMap& evo,
                                                           bool paidWithDia) = 0;
    // The under menu's strengthening of id once its dia are taken.
    virtual void strengthenWithDia(int id) = 0;
    // Some skill is still recovering: the recovery item has something to do.
    virtual bool hasSkillToRecover() const = 0;
    virtual void recoverSkills() = 0;

    // ---- enemies and bosses -------------------------------------------------------------------
    virtual bool isEnemyDying() const = 0;
    // A hit on the group on the field; its death follows when its HP runs out.
    virtual void hitEnemies(long double damage) = 0;
    // The group's HP has run out.
    virtual void deadEnemies() = 0;
    // The row of the first enemy on the field (the boss in a boss fight); empty when none.
    virtual engine::ValueMap getFrontEnemyInfo() const = 0;
    // "ボスに挑戦": true when the boss comes, now or (a normal group dying) once its kill is paid;
    // false while the battle is held.
    virtual bool challengeBoss() = 0;
    virtual void showBossAlert(int type) = 0;
    virtual void showBossResultDialog(bool success) = 0;
    // Ten more seconds against the boss.
    virtual void retryBoss() = 0;
    // Leaving the boss for the normal enemies, from the HUD or from the failure dialog.
    virtual void retreatFromBoss() = 0;
    virtual void setBgImage() = 0;
    virtual bool checkClearQuest() = 0;

    // ---- the story ----------------------------------------------------------------------------
    // The conversation of key with its follow-up; without its text the follow-up runs at once.
    virtual void openConversation(const std::string& key, ConversationPurpose purpose) = 0;
    // What the battle does after a conversation of this purpose.
    virtual void followConversation(ConversationPurpose purpose) = 0;
    // A tutorial message (key "tutorial_N") was closed: the step it leads to.
    virtual void followTutorial(const std::string& key) = 0;
    virtual void replayStory(StoryReplay which) = 0;

protected:
    ~Battle() = default;
};
