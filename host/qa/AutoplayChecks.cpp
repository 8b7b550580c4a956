// Spending is found from the save alone: coins spent are what the lifetime total gained and the
// purse did not; dia spent is the wallet falling. Each must come with what it bought, seen in the
// save or on the screen (a hit's big red number, every tap critical).
#include "AutoplayChecks.h"

#include <algorithm>
#include <cstdio>

#include "common/BattleRules.h"
#include "engine/base/FileUtils.h"
#include "engine/store/PreferenceStore.h"

namespace {

// Seconds a dialog may show no closing button (its fade-in) before it counts as stuck.
constexpr double kStuckDialogSeconds = 10;
// Seconds a payment's delayed effect has to show.
constexpr double kPendingSeconds = 5;
// Seconds of play after a relaunch for what the cut owed to be paid.
constexpr double kOwedSeconds = 60;
// The boss timer shows tenths.
constexpr double kTimerStep = 0.05;
constexpr double kBossSeconds = 30;
// Conversations, dialogs, the boss alert and a player's hesitation before trying a boss again.
constexpr double kStageOverheadSeconds = 900;
// The HUD's damage a second is the party's best (every fellow on time, no time lost to deaths and
// dialogs): a party counts as strong enough when it beats the boss in half the time by that figure.
constexpr double kStrongMargin = 0.5;

constexpr const char* kDiaKey = "wallet_item_count_point";

// Ids count from 1 as in the save, so key("chara_%d_level", 3) gives "chara_3_level"; the ledger's
// arrays hold the same character at id - 1.
std::string key(const char* format, int id) {
    char text[64];
    std::snprintf(text, sizeof text, format, id);
    return text;
}

// These counts are stored as text and can outgrow an int. A missing key reads as 0, and so does
// text that does not start with a number.
unsigned long long readU64(const engine::PreferenceStore& store, const char* name) {
    return std::strtoull(store.getString(name, "0").c_str(), nullptr, 10);
}

// Looks up a ledger's value by its save key, so a message can show one key in two ledgers. Shop
// item keys have no branch and come out as "?".
std::string describe(const Ledger& l, const std::string& name) {
    if (name == "coin") return std::to_string(l.coin);
    if (name == "total_coin_count") return std::to_string(l.totalCoin);
    if (name == kDiaKey) return std::to_string(l.dia);
    if (name == "current_stage") return std::to_string(l.stage);
    if (name == "stage_enemy_kill_count") return std::to_string(l.stageKills);
    if (name == "total_boss_kill_count") return std::to_string(l.bossKills);
    if (name == "total_kill_count") return std::to_string(l.totalKills);
    if (name == "sp_attack_enemy_count") return std::to_string(l.spGauge);
    for (int id = 1; id <= Ledger::kCharacters; ++id) {
        if (name == key("chara_%d_level", id)) return std::to_string(l.levels[id - 1]);
        if (name == key("chara_%d_evolution_no", id)) return std::to_string(l.evolutions[id - 1]);
        if (name == key("skill_recovery_%d", id)) return std::to_string(l.skillRecovery[id - 1]);
    }
    return "?";
}

}  // namespace

// Refreshes the plain counters and leaves levels, evolutions, skill recovery and shop items as
// they were. Those stay as old as the last full read.
void Ledger::readCounters(const engine::PreferenceStore& store) {
    coin = readU64(store, "coin");
    totalCoin = readU64(store, "total_coin_count");
    dia = store.getInt(kDiaKey, 0);
    stage = store.getInt("current_stage", 1);
    stageKills = store.getInt("stage_enemy_kill_count", 0);
    bossKills = store.getInt("total_boss_kill_count", 0);
    totalKills = store.getInt("total_kill_count", 0);
    spGauge = store.getInt("sp_attack_enemy_count", 0);
}

Ledger Ledger::read(const engine::PreferenceStore& store, const std::vector<std::string>& shopKeys) {
    Ledger l;
    l.readCounters(store);
    for (int id = 1; id <= kCharacters; ++id) {
        l.levels[id - 1] = store.getInt(key("chara_%d_level", id), 1);
        l.evolutions[id - 1] = store.getInt(key("chara_%d_evolution_no", id), 1);
        l.skillRecovery[id - 1] = store.getInt(key("skill_recovery_%d", id), 0);
    }
    // Kept in the order of shopKeys; resume pairs the two lists by index to name an item that was
    // lost.
    for (const std::string& k : shopKeys) l.shopItems.push_back(store.getInt("shop_item_status_" + k, 0));
    return l;
}

// Only the difference between two ledgers means anything: one level or evolution gained raises the
// sum by 1. The sum does not tell which purchase it was.
int Ledger::purchases() const {
    int n = 0;
    for (int i = 0; i < kCharacters; ++i) n += levels[i] + evolutions[i];
    for (int level : shopItems) n += level;
    return n;
}

// The shop keys come from the game's own item file; rows that are no map or have no "key" are
// passed over.
AutoplayChecks::AutoplayChecks(engine::PreferenceStore& store) : store_(store) {
    for (const engine::Value& row :
         engine::FileUtils::getInstance()->getValueVectorFromFile(common::BattleRules::kShopItemsFile)) {
        if (row.type() != engine::Value::Type::Map) continue;
        auto found = row.asValueMap().find("key");
        if (found != row.asValueMap().end()) shopKeys_.push_back(found->second.asString());
    }
}

// Both ledgers start equal, so the first action is compared with the save as it stands now and not
// with an empty ledger.
void AutoplayChecks::start(double time) {
    now_ = before_ = Ledger::read(store_, shopKeys_);
    stageSince_ = time;
}

// Compares the save found after the relaunch with the ledger taken at the cut. Losses are
// collected first, so one message names them all. The stage's kill count and the special attack's
// gauge are not compared.
std::optional<std::string> AutoplayChecks::resume(double time, const Ledger& atCut, int owedDia) {
    start(time);
    // Set to the cut's ledger just so that broken can print "before -> after" for each loss; on
    // success it is replaced by now_ below.
    before_ = atCut;
    std::vector<std::string> lost;
    auto keep = [&lost](bool kept, std::string key) {
        if (!kept) lost.push_back(std::move(key));
    };
    keep(now_.coin >= atCut.coin, "coin");
    keep(now_.totalCoin >= atCut.totalCoin, "total_coin_count");
    keep(now_.dia >= atCut.dia, kDiaKey);
    keep(now_.stage >= atCut.stage, "current_stage");
    keep(now_.bossKills >= atCut.bossKills, "total_boss_kill_count");
    keep(now_.totalKills >= atCut.totalKills, "total_kill_count");
    for (int id = 1; id <= Ledger::kCharacters; ++id) {
        keep(now_.levels[id - 1] >= atCut.levels[id - 1], key("chara_%d_level", id));
        keep(now_.evolutions[id - 1] >= atCut.evolutions[id - 1], key("chara_%d_evolution_no", id));
    }
    for (size_t i = 0; i < shopKeys_.size() && i < atCut.shopItems.size() && i < now_.shopItems.size(); ++i)
        if (now_.shopItems[i] < atCut.shopItems[i]) lost.push_back("shop_item_status_" + shopKeys_[i]);
    if (!lost.empty())
        return broken(time, "relaunch", "what was earned before the cut is gone after it", lost);
    // With 12 dia at the cut and 1 owed, a save still at 12 has 60 seconds of play to reach 13. A
    // save already at 13 owes nothing.
    if (owedDia > 0 && now_.dia < atCut.dia + owedDia) owed_ = Owed{atCut.dia + owedDia, time + kOwedSeconds};
    before_ = now_;
    return std::nullopt;
}

// A boss's dia counts as owed when the dialog with the "onNext" button is open and the dia still
// stand where they stood before the kill. With 7 before it, 7 now gives 1 and 8 gives 0.
int AutoplayChecks::owedAtCut(const Screen& screen) const {
    bool successShown = false;
    for (const SeenNode* button : screen.dialogButtons())
        successShown = successShown || button->callback == "onNext";
    return successShown && now_.dia == diaBeforeBossKill_ ? 1 : 0;
}

// Builds the message and always returns one, so a rule can return its result directly. A key that
// changed reads "coin 500 -> 300", an unchanged one just "coin 500". Autoplay matches known faults
// against this text.
std::optional<std::string> AutoplayChecks::broken(double time, const std::string& action,
                                                  const std::string& what,
                                                  const std::vector<std::string>& keys) const {
    char at[64];
    std::snprintf(at, sizeof at, "%.1f s (%.2f h)", time, time / 3600);
    std::string out = std::string("at ") + at + ", stage " + std::to_string(now_.stage) + ", after \"" +
                      action + "\": " + what;
    if (!keys.empty()) {
        out += " [";
        for (size_t i = 0; i < keys.size(); ++i) {
            out += (i ? ", " : "") + keys[i] + " " + describe(before_, keys[i]);
            std::string after = describe(now_, keys[i]);
            if (after != describe(before_, keys[i])) out += " -> " + after;
        }
        out += "]";
    }
    return out;
}

std::optional<std::string> AutoplayChecks::afterAction(double time, const std::string& action, bool pressed,
                                                       const Look& look) {
    // The ledgers move on before any rule can return. After a known fault the next action is thus
    // compared with the state that fault left, and the same change is not reported again.
    before_ = now_;
    if (pressed)
        now_ = Ledger::read(store_, shopKeys_);
    else
        now_.readCounters(store_);

    if (now_.coin > now_.totalCoin)
        return broken(time, action, "more coins held than ever earned", {"coin", "total_coin_count"});
    if (now_.stageKills < 0 || now_.stageKills > 10)
        return broken(time, action, "the stage's kill counter is out of 0-10", {"stage_enemy_kill_count"});
    // The ending's last boss counts once and passes the stage once, as every other boss does.
    if (now_.bossKills > now_.stage - 1)
        return broken(time, action, "more bosses beaten than stages passed",
                      {"total_boss_kill_count", "current_stage"});
    if (now_.stage < before_.stage) return broken(time, action, "the stage went back", {"current_stage"});
    // before_ still holds the dia from before the kill, the figure owedAtCut needs to tell whether
    // the reward has arrived.
    if (now_.bossKills > before_.bossKills) diaBeforeBossKill_ = before_.dia;
    // Payment is tested before the deadline, so dia first seen by an action just past it still
    // count as paid.
    if (owed_ && now_.dia >= owed_->dia) owed_.reset();
    if (owed_ && time > owed_->until) {
        // Cleared before reporting, so a run that plays on past this as a known fault hears of it
        // once.
        owed_.reset();
        return broken(time, action, "the dia of the boss beaten before the cut never came", {kDiaKey});
    }
    // No fight clock runs while a cover is open: the boss timer the player sees stands.
    if (coverTimer_) {
        const Screen& screen = look();
        const std::optional<double> left = screen.bossSecondsLeft();
        if (screen.dialogOpen() && left) {
            // A timer going from 12.3 to 12.2 under a cover is a fault. The margin is half of the
            // displayed tenth, so rounding in the floating-point values does not trigger it.
            if (*left < *coverTimer_ - kTimerStep) {
                std::string answers;
                for (const SeenNode* button : screen.dialogButtons())
                    answers += (answers.empty() ? "" : ", ") + button->callback;
                char what[200];
                std::snprintf(what, sizeof what,
                              "the boss timer ran while a cover was open (%.1f -> %.1f s; it answers %s)",
                              *coverTimer_, *left, answers.empty() ? "nothing yet" : answers.c_str());
                // The lower reading becomes the new reference, so only a further drop is reported
                // again.
                coverTimer_ = left;
                return broken(time, action, what, {});
            }
            coverTimer_ = left;
        } else {
            coverTimer_.reset();
        }
    }
    if (now_.stage != before_.stage) {
        // A new stage gets its full time: both starting points of the stall check in onLook begin
        // again.
        stageSince_ = time;
        strongSince_.reset();
    }
    // Spending goes first because it may set pending_, which checkPending can settle on this same
    // action if the critical sign is already showing.
    if (auto spent = checkSpending(time, action, look)) return spent;
    return checkPending(time, look);
}

// Judges what the last action cost by comparing before_ with now_. Coins and attacks must show
// their result at once; dia without one are handed to checkPending, which grants a few seconds.
std::optional<std::string> AutoplayChecks::checkSpending(double time, const std::string& action,
                                                         const Look& look) {
    const bool bought = now_.purchases() > before_.purchases();
    // Earnings raise both the purse and the lifetime total; spending lowers only the purse.
    const unsigned long long earned = now_.totalCoin - before_.totalCoin;
    // With 100 coins and a total of 500 before, then 80 and 530, 30 were earned; 80 is below 130,
    // so 50 were spent.
    const bool coinsSpent = now_.coin < before_.coin + earned;
    if (coinsSpent && !bought)
        return broken(time, action, "coins were spent and nothing was bought", {"coin", "total_coin_count"});

    for (int id = 1; id <= Ledger::kCharacters; ++id) {
        const int64_t was = before_.skillRecovery[id - 1], is = now_.skillRecovery[id - 1];
        // A value falling to 0 is a recovery that ended, not a skill that fired; the dia check
        // below accepts it as something paid for.
        if (is == was || is == 0) continue;
        // A skill fired. Skills 1 and 4 are hits: their big number must be on the screen now.
        if ((id == 1 || id == 4) && !look().bigHitShown())
            return broken(time, action,
                          "skill " + std::to_string(id) + " spent its recovery time and hit nothing",
                          {key("skill_recovery_%d", id), "total_kill_count"});
    }
    if (before_.spGauge >= 20 && now_.spGauge == 0 && !look().bigHitShown())
        return broken(time, action, "the special attack emptied its gauge and dealt nothing",
                      {"sp_attack_enemy_count", "total_kill_count"});

    if (now_.dia < before_.dia) {
        bool recovered = false;
        for (int i = 0; i < Ledger::kCharacters; ++i)
            recovered = recovered || (before_.skillRecovery[i] != 0 && now_.skillRecovery[i] == 0);
        // A risen lifetime total is accepted as the result of the payment, whatever its size.
        const bool coinBag = now_.totalCoin > before_.totalCoin;
        const std::optional<double> bossSeconds = look().bossSecondsLeft();
        // A boss timer reading 9.5 to 10.0 is accepted as a fight just started again: 9.7 passes,
        // 9.4 does not.
        const bool retried = bossSeconds && *bossSeconds >= 9.5 && *bossSeconds <= 10.0;
        if (!bought && !recovered && !coinBag && !retried)
            pending_ = Pending{time, "dia were spent and nothing came of it", action, {kDiaKey}};
    }
    return std::nullopt;
}

// Settles a dia payment that showed no result at once. The critical sign clears it; without the
// sign, a payment at 100 s is reported by the first action after 105 s.
std::optional<std::string> AutoplayChecks::checkPending(double time, const Look& look) {
    if (!pending_) return std::nullopt;
    // The critical time: every tap after it is a critical hit.
    if (look().criticalShown()) {
        pending_.reset();
        return std::nullopt;
    }
    if (time - pending_->since > kPendingSeconds) {
        // Copied because the reset destroys the original. The message then carries the time and
        // action of the payment, not those of the action that found the delay.
        Pending p = *pending_;
        pending_.reset();
        // The earlier ledger no longer belongs to the payment, so both are made equal and the
        // message shows only the present dia.
        before_ = now_;
        return broken(p.since, p.action, p.what, p.keys);
    }
    return std::nullopt;
}

// Holds the rules that need a look at the screen and the passage of time: dialogs that stay open
// and stages that stall. It also takes the boss timer reading that afterAction compares with.
std::optional<std::string> AutoplayChecks::onLook(double time, const Screen& screen, double tapsPerSecond) {
    if (screen.sceneName != "MainGame") {
        // Away from the battle no dialog or boss timer is followed, and moving stageSince_ along
        // keeps that time out of the stall check.
        stuckDialogSince_.reset();
        coverTimer_.reset();
        stageSince_ = time;
        return std::nullopt;
    }
    if (screen.dialogOpen() && screen.bossSecondsLeft())
        coverTimer_ = screen.bossSecondsLeft();
    else
        coverTimer_.reset();
    if (screen.dialogOpen() && screen.dialogButtons().empty()) {
        // The time is kept from the first look without a button. One look that finds a button, or
        // no dialog, starts the count again, so a normal fade-in does not add up over several
        // dialogs.
        if (!stuckDialogSince_) stuckDialogSince_ = time;
        if (time - *stuckDialogSince_ > kStuckDialogSeconds)
            return broken(time, "look", "a dialog has stayed open with no button to close it", {});
    } else {
        stuckDialogSince_.reset();
    }

    // A figure the screen does not show counts as 0. With both at 0 the last known party damage is
    // kept. A tap of 50 at 8 taps a second plus 200 from the fellows gives 600.
    const double tap = screen.tapDamage().value_or(0), fellows = screen.fellowsPerSecond().value_or(0);
    if (tap + fellows > 0) partyDps_ = tap * tapsPerSecond + fellows;
    if (partyDps_ <= 0) return std::nullopt;
    const int stage = now_.stage;
    const double groupHp = common::BattleRules::getEnemyHp(stage);
    const double bossHp = groupHp * common::BattleRules::getBossCorrection(stage);
    // A party that beats the boss in its 30 seconds must be able to reach it and pass.
    if (bossHp / partyDps_ > kBossSeconds * kStrongMargin) {
        // Half of 30 seconds is 15, so a boss of 9000 HP needs 600 damage a second. A weaker party
        // may go on earning without limit, and its time does not count as a stall.
        strongSince_.reset();
        return std::nullopt;
    }
    if (!strongSince_) strongSince_ = time;
    // Twice the expected time plus the overhead: groups of 600 HP against 600 damage a second take
    // 1 s and 1.5 s between them, so 2 * (10 * 2.5 + 30) + 900 = 1010 seconds.
    const double bound = 2 * (10 * (groupHp / partyDps_ + 1.5) + kBossSeconds) + kStageOverheadSeconds;
    // Counts from whichever came later, reaching the stage or becoming strong enough. On the stage
    // since 1000 and strong since 1600, a party has waited 400 seconds at 2000.
    const double waited = time - std::max(stageSince_, *strongSince_);
    if (waited > bound) {
        char what[160];
        std::snprintf(what, sizeof what,
                      "stalled: %.0f s on the stage with %.0f damage a second against a boss of %.0f HP "
                      "(bound %.0f s)",
                      waited, partyDps_, bossHp, bound);
        return broken(time, "look", what, {"current_stage", "stage_enemy_kill_count"});
    }
    return std::nullopt;
}
