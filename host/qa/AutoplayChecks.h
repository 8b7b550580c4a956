// The rules a whole playthrough must keep, checked after every action of the autoplay: the purse
// never above what was ever earned, the kill counter in its range, no boss beaten twice, nothing
// paid for without its effect, no stall while the party is strong enough, no dialog left open with
// nothing to close it. A broken rule names the virtual time, the action and the save keys involved.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Screen.h"

namespace engine {
class PreferenceStore;
}

// The save keys the rules read, at one moment.
struct Ledger {
    static constexpr int kCharacters = 7;

    unsigned long long coin = 0, totalCoin = 0;
    int dia = 0;
    int stage = 1, stageKills = 0, bossKills = 0, totalKills = 0;
    int spGauge = 0;
    int levels[kCharacters] = {}, evolutions[kCharacters] = {};
    int64_t skillRecovery[kCharacters] = {};
    std::vector<int> shopItems;  // lasting shop items' levels, in the order of AutoplayChecks::shopKeys

    static Ledger read(const engine::PreferenceStore& store, const std::vector<std::string>& shopKeys);
    // The purse, the counters and the gauge only: what a field tap or a wait can change, since only
    // a press buys, fires or spends.
    void readCounters(const engine::PreferenceStore& store);
    int purchases() const;
};

class AutoplayChecks {
public:
    explicit AutoplayChecks(engine::PreferenceStore& store);

    // Before the first action.
    void start(double time);
    // After each action: time is the battle's virtual seconds played (background not counted).
    // screen is what the action left on the screen, read only when a rule needs it. Returns the
    // broken rule's message, or nothing.
    using Look = std::function<const Screen&()>;
    // pressed: the action was a press of a button (anything else changes no level, skill or item).
    std::optional<std::string> afterAction(double time, const std::string& action, bool pressed,
                                           const Look& look);
    // From time to time, with the screen the strategy looked at and its pace of taps, which the
    // stall bound counts on.
    std::optional<std::string> onLook(double time, const Screen& screen, double tapsPerSecond);

    // After a relaunch: the save must hold all that the ledger held at the cut, and the dia the
    // boss success dialog showed unpaid at the cut (owedDia) must come within a minute of play.
    std::optional<std::string> resume(double time, const Ledger& atCut, int owedDia);
    // At a cut: the dia the screen shows as won and the save does not hold yet (a boss beaten,
    // its success dialog still open), 0 or 1.
    int owedAtCut(const Screen& screen) const;

    const Ledger& ledger() const { return now_; }
    // The save's keys read afresh.
    Ledger readSave() const { return Ledger::read(store_, shopKeys_); }
    // The party's damage per second as the screen shows it, the last time it was read.
    double partyDamagePerSecond() const { return partyDps_; }

private:
    std::optional<std::string> broken(double time, const std::string& action, const std::string& what,
                                      const std::vector<std::string>& keys) const;
    std::optional<std::string> checkSpending(double time, const std::string& action, const Look& look);
    std::optional<std::string> checkPending(double time, const Look& look);

    engine::PreferenceStore& store_;
    std::vector<std::string> shopKeys_;
    Ledger before_, now_;
    double partyDps_ = 0;

    // The stall rule: since when the party has been strong enough to beat this stage's boss.
    double stageSince_ = 0;
    std::optional<double> strongSince_;
    // The dialog rule: since when a dialog has shown no button that closes it.
    std::optional<double> stuckDialogSince_;

    // A payment whose effect shows only on a later frame (a critical time shows at the next taps).
    struct Pending {
        double since = 0;
        std::string what, action;
        std::vector<std::string> keys;
    };
    std::optional<Pending> pending_;

    // The dia in the wallet before the last boss was beaten.
    int diaBeforeBossKill_ = -1;
    // Owed since a relaunch: the dia the wallet must reach by the time.
    struct Owed {
        int dia = 0;
        double until = 0;
    };
    std::optional<Owed> owed_;
    // The boss timer last read while a cover (a dialog, a message, a conversation) was open.
    std::optional<double> coverTimer_;
};
