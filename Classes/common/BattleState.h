// One fight, below every view: the group on the field and its HP, its death, the boss and its
// clock, what covers the fight, the pending boss result, the modifiers of skills and shop items,
// and the purchases that change them. The battle scene owns one and shows it; the HUD, the menus
// and the dialogs read it and send intents through the battle, never deciding a rule themselves.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "common/BattleRules.h"
#include "common/SkillEffect.h"

namespace common {

class BattleState {
public:
    static constexpr float kBossTimeLimit = 30.0f;
    static constexpr float kBossRetryTime = 10.0f;
    static constexpr float kBossClockStep = 0.1f;

    // The rules of this fight; the skills and shop items change their modifiers through the state.
    BattleRules& rules() { return rules_; }
    const BattleRules& rules() const { return rules_; }

    // ---- the group on the field ----------------------------------------------------------------
    // A new group with this shared HP (saved as the stage's enemy HP) and the name the HUD shows.
    void startGroup(double hp, std::string name);
    // A hit on the group; true when its HP has run out. A dying group takes no more.
    bool hit(long double damage);
    // The group's death begins; false when it had begun already.
    bool killGroup() { return !std::exchange(enemyDying_, true); }
    // The group is gone from play (killed, or taken off for the boss); its payment may be pending.
    void endGroup() { enemyDying_ = true; }
    // The group's HP as it stands, without a new group (a tougher group for a benchmark or a test).
    void setGroupHp(double hp, double maxHp) {
        enemyHp_ = hp;
        enemyMaxHp_ = maxHp;
    }
    double getEnemyHp() const { return enemyHp_; }
    double getEnemyMaxHp() const { return enemyMaxHp_; }
    const std::string& getEnemyName() const { return enemyName_; }
    bool isEnemyDying() const { return enemyDying_; }

    // ---- covers: whatever is over the fight, so the player cannot tap it ------------------------
    // A hold pauses the fight (a conversation, a result dialog): no hits, and a win waits for it.
    // A count of holds, one per owner; an owner holds at most once and releases only its own.
    void hold(const void* owner);
    // True when this release took the last hold away.
    bool release(const void* owner);
    bool isHeld() const { return !holds_.empty(); }
    // Any other cover (a message, an offer, a video) lets the fight go on for the player, but
    // nothing runs against them: the boss clock stands.
    void cover(const void* owner);
    void uncover(const void* owner);
    bool isCovered() const { return isHeld() || !covers_.empty(); }

    // ---- the boss fight --------------------------------------------------------------------------
    void setBossFight(bool fight) { bossFight_ = fight; }
    bool isBossFight() const { return bossFight_; }
    // Which of the final bosses is on the field (1 to 3); 0 outside the final fight.
    int getLastBossIndex() const { return lastBossIndex_; }
    // The next final boss's index (1 for the first).
    int nextLastBoss() { return ++lastBossIndex_; }
    void endFinalFight() { lastBossIndex_ = 0; }
    // A new boss on the field: its one result is still to be decided.
    void startBossResult() { bossResultDecided_ = false; }

    // ---- the boss clock: 30 seconds, then 10 more per retry; it stands while the fight is covered --
    void startBossClock(float limit);
    // The boss has fallen: the clock stops where it stands, still shown.
    void standBossClock() { bossClockRunning_ = false; }
    // The fight is over: the clock stops and goes from the HUD.
    void stopBossClock();
    // One 0.1-second step; true on the step the time runs out.
    bool tickBossClock();
    bool isBossClockRunning() const { return bossClockRunning_; }
    bool isBossClockShown() const { return bossClockShown_; }
    float getBossTimeLeft() const { return bossTimeLeft_; }
    float getBossTimeLimit() const { return bossTimeLimit_; }

    // ---- the boss's result -------------------------------------------------------------------------
    enum class BossResult {
        None,         // nothing to show now (decided already, or a time-out the win overtakes)
        Success,      // show the success dialog
        Failure,      // show the failure dialog
        WaitCovered,  // a win while the fight is covered: it is shown when the cover goes
    };
    // What a result reached now leads to: a win is shown once per fight, a time-out as the boss dies
    // is the win's, and a win under a cover waits for it.
    BossResult decideBossResult(bool success);
    // The last cover went: the win that waited for it, if any.
    bool takeWaitingSuccess();

    // "ボスに挑戦" while a normal group dies: the boss follows that kill's payment.
    void askBossAfterDeath() { bossAfterDeath_ = true; }
    bool takeBossAfterDeath();
    void dropBossAfterDeath() { bossAfterDeath_ = false; }

    // ---- skills --------------------------------------------------------------------------------
    // The modifiers a skill's start or finish changes.
    void startSkill(SkillEffect effect);
    void finishSkill(SkillEffect effect);
    bool isFellowPowerSkillRunning() const { return fellowPowerSkill_; }
    bool isFellowSpeedSkillRunning() const { return fellowSpeedSkill_; }
    int getActiveSkillCount() const { return activeSkillCount_; }
    // Skill 6: each tap earns a hundredth of a kill's coins, kept in the save until paid.
    bool isTapCoinRunning() const { return tapCoin_; }
    unsigned long long getTapCoinTotal() const { return tapCoinTotal_; }
    // A tap while skill 6 runs: the new total, saved.
    unsigned long long addTapCoin();
    // Skill 6's saved total, paid and cleared in one write.
    void payTapCoins();

    // ---- shop items ------------------------------------------------------------------------------
    // Every hit critical for seconds more: one end for every spell bought, the later of the two.
    void startAllCritical(double seconds);
    // Time passes for what lasts a while (the all-critical spell); true when the spell ended now.
    bool advance(double seconds);

    enum class ShopPurchase {
        Bought,
        TooFewDia,
        NothingToDo,    // the skill recovery with every skill ready
        TopLevelOwned,  // a lasting item bought to its top level
        Refused,        // the dia could not be taken
    };
    struct ShopResult {
        ShopPurchase purchase = ShopPurchase::Refused;
        bool recoverSkills = false;        // the caller's skills recover at once
        unsigned long long coinsPaid = 0;  // the coin bag's coins, already paid
    };
    // The shop's item id for its dia: checks, takes the dia and applies what the state holds in one
    // write. skillsToRecover: whether a skill is still recovering.
    ShopResult buyShopItem(int itemId, bool skillsToRecover);

    // ---- the wallet --------------------------------------------------------------------------------
    // Coins earned: the purse and the lifetime count in one write.
    static void payCoins(unsigned long long coins);

    // ---- strengthening ---------------------------------------------------------------------------
    enum class StrengthOffer {
        LevelUp,     // for coins
        DiaLevelUp,  // from the level cap on, coins buy no level: dia only
        Evolution,
        Nothing,
    };
    // What the next purchase for character id is, from its level, evolution and power; evo is the
    // evolution row the character is dressed in.
    StrengthOffer getStrengthOffer(int id, const engine::ValueMap& evo) const;
    // The coins the evolution from evo costs.
    unsigned long long evolutionPrice(int id, const engine::ValueMap& evo) const;
    // The power one more level leaves in the save.
    double levelUpPower(int id, double power, int nextLevel, const engine::ValueMap& evo) const;
    struct StrengthResult {
        bool bought = false;
        bool evolved = false;
        unsigned long long coinsPaid = 0;
        bool reachedLevelCap = false;
    };
    // One level-up or evolution of id, paid with coins (checked now: a stale press buys nothing) or
    // with dia already taken; one write.
    StrengthResult strengthen(int id, const engine::ValueMap& evo, bool paidWithDia);

private:
    BattleRules rules_;

    double enemyHp_ = 0;
    double enemyMaxHp_ = 0;
    std::string enemyName_;
    bool enemyDying_ = false;

    std::set<const void*> holds_;
    std::set<const void*> covers_;

    bool bossFight_ = false;
    int lastBossIndex_ = 0;
    bool bossClockRunning_ = false;
    bool bossClockShown_ = false;
    float bossTimeLimit_ = kBossTimeLimit;
    float bossTimeLeft_ = kBossTimeLimit;
    // One success per boss fight: set when the fight's success dialog or story has been asked for.
    bool bossResultDecided_ = false;
    bool bossSuccessWaiting_ = false;
    bool bossAfterDeath_ = false;

    bool fellowPowerSkill_ = false;  // skill 2
    bool fellowSpeedSkill_ = false;  // skill 3
    bool tapCoin_ = false;           // skill 6
    unsigned long long tapCoinTotal_ = 0;
    int activeSkillCount_ = 0;

    double allCriticalLeft_ = 0;
};

}  // namespace common
