// The loop: look, decide, act, check. A look costs a walk of the scene, so the strategy acts a
// second or two per look; the save rules are checked after every single touch.
#include "Autoplay.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/store/PreferenceStore.h"

namespace {

// A tapping row at most this often; every other action gets its own row.
constexpr double kTraceEverySeconds = 30;
constexpr double kLaunchSettleSeconds = 10;

// A relaunch comes this long after its cut on the wall clock.
constexpr int64_t kRelaunchSeconds = 5;

engine::Director& director() {
    return *engine::Director::getInstance();
}

// What a cut carries to the relaunched session, beside the save.
std::string carryFileOf(const std::string& savePath) {
    // Derived from the save's path alone, so resumedClock, which has no Autoplay object yet, finds
    // the same file that run and writeCut use.
    return (std::filesystem::path(savePath).parent_path() / "autoplay-cut.json").string();
}

// A missing file and one that does not parse give the same answer, and the caller then starts
// afresh. Parsing runs with exceptions off: bad text yields a discarded value, which fails the
// is_object test.
std::optional<nlohmann::json> readCarry(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    nlohmann::json carry = nlohmann::json::parse(in, nullptr, false);
    if (!carry.is_object()) return std::nullopt;
    return carry;
}

// The keys must match those in ledgerOf, which falls back to a default without a word when one is
// absent. skillRecovery is not carried, and AutoplayChecks::resume does not compare it.
nlohmann::json ledgerJson(const Ledger& l) {
    return {{"coin", l.coin},
            {"totalCoin", l.totalCoin},
            {"dia", l.dia},
            {"stage", l.stage},
            {"stageKills", l.stageKills},
            {"bossKills", l.bossKills},
            {"totalKills", l.totalKills},
            {"spGauge", l.spGauge},
            {"levels", std::vector<int>(std::begin(l.levels), std::end(l.levels))},
            {"evolutions", std::vector<int>(std::begin(l.evolutions), std::end(l.evolutions))},
            {"shopItems", l.shopItems}};
}

Ledger ledgerOf(const nlohmann::json& j) {
    Ledger l;
    // The default's type decides what value() returns: 0ull keeps the full 64 bits, where a plain
    // 0 would squeeze a large purse through int.
    l.coin = j.value("coin", 0ull);
    l.totalCoin = j.value("totalCoin", 0ull);
    l.dia = j.value("dia", 0);
    l.stage = j.value("stage", 1);
    l.stageKills = j.value("stageKills", 0);
    l.bossKills = j.value("bossKills", 0);
    l.totalKills = j.value("totalKills", 0);
    l.spGauge = j.value("spGauge", 0);
    const std::vector<int> levels = j.value("levels", std::vector<int>()),
                           evolutions = j.value("evolutions", std::vector<int>());
    for (int i = 0; i < Ledger::kCharacters; ++i) {
        // A list shorter than the roster is filled up with 1, the same default Ledger::read uses
        // for a key the save lacks.
        l.levels[i] = i < static_cast<int>(levels.size()) ? levels[i] : 1;
        l.evolutions[i] = i < static_cast<int>(evolutions.size()) ? evolutions[i] : 1;
    }
    l.shopItems = j.value("shopItems", std::vector<int>());
    return l;
}

}  // namespace

// The parent only forks and waits; each child plays one session and ends with its code. A cut
// starts the next child, and any other ending is passed up as the result of the whole run.
int Autoplay::superviseSessions(const LaunchOptions& options, const std::function<int()>& session) {
    for (int relaunches = 0;; ++relaunches) {
        // Buffered output would be copied into the child by fork and printed twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("miketroopers: the autoplay's session could not start");
            return LaunchOptions::kExitFailed;
        }
        if (child == 0) {
            const int code = session();
            std::fflush(nullptr);
            // _exit skips the exit handlers and static destructors the child inherited from its
            // parent. It does not flush stdio either, hence the flush just before.
            _exit(code);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child) return LaunchOptions::kExitFailed;
        // Its own kill, or its own quit: the next session plays on from the save.
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) continue;
        if (WIFEXITED(status) && WEXITSTATUS(status) == LaunchOptions::kExitInterrupted) continue;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        // Reached for a signal other than SIGKILL, such as a crash. Sessions are numbered from 1
        // here, while relaunches counts from 0.
        std::fprintf(stderr, "autoplay %s: session %d ended by signal %d\n", options.autoplay.c_str(),
                     relaunches + 1, WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return LaunchOptions::kExitFailed;
    }
}

// A cut at clock 1000 resumes at 1005. Without interrupt the carry file is not even read, so one
// left behind cannot shift the clock of an ordinary run.
std::optional<int64_t> Autoplay::resumedClock(const LaunchOptions& options, const std::string& savePath) {
    if (options.interrupt <= 0) return std::nullopt;
    std::optional<nlohmann::json> carry = readCarry(carryFileOf(savePath));
    if (!carry) return std::nullopt;
    return carry->value("clock", int64_t{0}) + kRelaunchSeconds;
}

// The cuts draw from their own generator, seeded from the run's seed, so they repeat with it
// without using up draws of the strategy. options is kept by reference and must outlive this
// object.
Autoplay::Autoplay(QaActor& player, GameRuntime& runtime, const LaunchOptions& options)
    : player_(player),
      options_(options),
      seed_(runtime.seed()),
      strategy_(AutoplayStrategy::create(options.autoplay, seed_)),
      checks_(std::make_unique<AutoplayChecks>(runtime.store())),
      carryFile_(carryFileOf(runtime.store().path())),
      cuts_(seed_ ^ 0x9e3779b97f4a7c15ull) {}

Autoplay::~Autoplay() = default;

// Virtual seconds over all sessions: 3600 played before the cut and 100 since the relaunch give
// 3600 + 100 = 3700. The limit, the rules and the trace use this figure, so a cut does not restart
// them.
double Autoplay::played() const {
    return playedBefore_ + director().getTotalTime();
}

// Restores what a cut carried, lets the launch settle, sets the baseline of the checks and then
// plays. The baseline comes after settling, so what the launch itself writes to the save is not
// blamed on the first action.
int Autoplay::run() {
    std::optional<nlohmann::json> carry = options_.interrupt > 0 ? readCarry(carryFile_) : std::nullopt;
    if (carry) {
        session_ = carry->value("session", 0);
        playedBefore_ = carry->value("played", 0.0);
        actions_ = carry->value("actions", 0);
        strategy_->resume(carry->value("sawEnding", false));
        knownBroken_ = carry->value("known", 0);
        // Each session its own draws, still a function of the seed.
        cuts_.seed((seed_ ^ 0x9e3779b97f4a7c15ull) + static_cast<uint64_t>(session_));
    }
    if (!options_.traceFile.empty()) {
        // A relaunched session appends to the trace of the earlier ones; a fresh run truncates the
        // file and writes the header once.
        trace_.open(options_.traceFile, carry ? std::ios::binary | std::ios::app : std::ios::binary);
        if (!trace_) {
            std::fprintf(stderr, "%s: the trace cannot be written\n", options_.traceFile.c_str());
            return LaunchOptions::kExitFailed;
        }
        if (!carry) trace_ << "time_s,stage,coins,dia,party_dps,action\n";
    }
    const auto wallStart = std::chrono::steady_clock::now();
    // The launch asked for the ad configuration: its answer lands before the first touch, so a run
    // against a server plays the same every time.
    QaAction settle;
    settle.kind = QaAction::Kind::Settle;
    settle.seconds = kLaunchSettleSeconds;
    player_.perform(settle);
    const double limit = options_.autoplayHours * 3600;
    if (carry) {
        // A loss that is no known fault fills broken_, so the loop below is skipped and the run
        // ends as failed. A known one is counted and play goes on.
        if (auto rule = checks_->resume(played(), ledgerOf(carry->value("ledger", nlohmann::json::object())),
                                        carry->value("owedDia", 0));
            rule && ends(*rule))
            broken_ = *rule;
        traceRow("relaunch");
    } else {
        checks_->start(played());
        traceRow("start");
    }

    // One look serves a whole list of moves, so later moves in the list act on a screen that may
    // have changed. The conditions here are tested between lists; act stops a list early.
    while (broken_.empty() && !cut_ && played() < limit) {
        Screen screen = Screen::look(director().getRunningScene());
        const PlayClock clock{played(), director().getWallClock().now()};
        strategy_->note(screen, clock);
        if (strategy_->finished()) break;
        if (auto rule = checks_->onLook(played(), screen, strategy_->tapsPerSecond()); rule && ends(*rule)) {
            broken_ = *rule;
            break;
        }
        for (const Move& move : strategy_->decide(screen, clock)) {
            // act returns false for a broken rule, a cut or a move the driver could not perform.
            // With broken_ empty and cut_ unset, only the last is left.
            if (!act(move)) {
                if (broken_.empty() && !cut_) return LaunchOptions::kExitFailed;  // the driver said why
                break;
            }
        }
    }
    if (cut_) {
        // A kill ends the process here and now, with nothing closed; a quit ends it as a player's does.
        const bool kill = std::uniform_int_distribution<int>(0, 1)(cuts_) == 0;
        // The carry file and the trace have to be written out before the signal, because SIGKILL
        // gives the process no chance to flush anything.
        writeCut();
        traceRow(kill ? "cut: killed" : "cut: quit");
        trace_.flush();
        std::fflush(nullptr);
        if (kill) std::raise(SIGKILL);
        return LaunchOptions::kExitInterrupted;
    }
    traceRow("end");
    std::error_code error;
    // The run is over, so the carry goes; otherwise the next run with interrupt would take itself
    // for a relaunch of this one.
    std::filesystem::remove(carryFile_, error);

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const Ledger& l = checks_->ledger();
    std::printf(
        "autoplay %s, seed %llu: stage %d, %d bosses beaten, %.2f virtual hours, %d actions, %.1f s of "
        "real time%s%s\n",
        options_.autoplay.c_str(), static_cast<unsigned long long>(seed_), l.stage, l.bossKills,
        played() / 3600, actions_, wall, strategy_->finished() ? ", the ending seen" : "",
        options_.interrupt > 0
            ? (", " + std::to_string(session_) + " cuts, " + std::to_string(knownBroken_) + " known faults")
                  .c_str()
            : "");
    std::fflush(stdout);
    if (!broken_.empty()) {
        std::fprintf(stderr, "autoplay %s: a rule broke %s\n", options_.autoplay.c_str(), broken_.c_str());
        return LaunchOptions::kExitFailed;
    }
    return LaunchOptions::kExitOk;
}

// Performs the move, then checks the rules, then writes the trace, and only then draws for a cut.
// A cut therefore never hides a rule broken by the same action. False tells run to drop the
// remaining moves.
bool Autoplay::act(const Move& move) {
    ++actions_;
    QaAction action;
    action.line = actions_;
    bool ok = true;
    switch (move.kind) {
        case Move::Kind::Tap:
            action.kind = QaAction::Kind::Tap;
            action.point = move.at;
            ok = player_.perform(action);
            break;
        case Move::Kind::Drag: {
            // Slid slowly and held still before lifting, so the list stops where the finger did.
            constexpr int kSteps = 8;
            action.kind = QaAction::Kind::Down;
            action.point = move.at;
            ok = player_.perform(action);
            // Eight even steps lead to the end point: a drag of 80 units moves 10 at a time, and i
            // = 8 lands exactly on move.to. The second loop repeats that last position eight
            // times. The first failure skips whatever is left, the lift included.
            for (int i = 1; ok && i <= kSteps; ++i) {
                action.kind = QaAction::Kind::Move;
                action.point = move.at + (move.to - move.at) * (static_cast<float>(i) / kSteps);
                ok = player_.perform(action);
            }
            for (int i = 0; ok && i < kSteps; ++i) ok = player_.perform(action);
            action.kind = QaAction::Kind::Up;
            ok = ok && player_.perform(action);
            break;
        }
        case Move::Kind::Wait:
            action.kind = QaAction::Kind::Wait;
            action.seconds = move.seconds;
            ok = player_.perform(action);
            break;
        case Move::Kind::Background:
            action.kind = QaAction::Kind::Background;
            ok = player_.perform(action);
            break;
        case Move::Kind::Foreground:
            action.kind = QaAction::Kind::Foreground;
            ok = player_.perform(action);
            break;
        case Move::Kind::Clock:
            action.kind = QaAction::Kind::Clock;
            // The move holds a distance, but the driver takes an absolute time: 3600 seconds at
            // clock 1000 becomes 4600.
            action.epochSeconds = director().getWallClock().now() + static_cast<int64_t>(move.seconds);
            ok = player_.perform(action);
            break;
    }
    if (!ok) return false;

    std::optional<Screen> after;
    // Walks the scene only if a check asks, and at most once per action, so the checks of one
    // action judge the same screen.
    auto look = [&after]() -> const Screen& {
        if (!after) after = Screen::look(director().getRunningScene());
        return *after;
    };
    // A press may have bought something, so the checks then read the whole save; for field taps,
    // drags and waits they read just the counters.
    const bool pressed = move.kind == Move::Kind::Tap && move.what != "tap the field";
    if (auto rule = checks_->afterAction(played(), move.what, pressed, look); rule && ends(*rule)) {
        broken_ = *rule;
        traceRow(move.what);
        return false;
    }
    const bool routine = move.kind == Move::Kind::Wait || move.what == "tap the field";
    // Routine actions get a row only after 30 seconds without one or when the stage changed, which
    // keeps long stretches of tapping out of the trace.
    if (!routine || played() - lastTraceRow_ >= kTraceEverySeconds ||
        checks_->ledger().stage != lastTraceStage_)
        traceRow(move.what);
    // Drawn once per action: with interrupt at 0.01, about one action in 100 ends the session. At
    // 0 nothing is drawn.
    if (options_.interrupt > 0 && std::uniform_real_distribution<double>(0, 1)(cuts_) < options_.interrupt) {
        cut_ = true;
        return false;
    }
    return true;
}

// Matches by substring against the full message, so a known fault can be a phrase such as
// "stalled" without the time or stage around it. The first match counts and the rest are not
// tried.
bool Autoplay::ends(const std::string& rule) {
    for (const std::string& known : options_.knownFaults) {
        if (rule.find(known) == std::string::npos) continue;
        ++knownBroken_;
        std::fprintf(stderr, "autoplay %s: a known fault %s\n", options_.autoplay.c_str(), rule.c_str());
        return false;
    }
    return true;
}

// session is stored already raised by one, and played already includes the earlier sessions, so
// the next process uses both as they are. The clock is stored raw; resumedClock adds the gap.
void Autoplay::writeCut() {
    const nlohmann::json carry = {
        {"session", session_ + 1},
        {"played", played()},
        {"actions", actions_},
        {"clock", director().getWallClock().now()},
        {"sawEnding", strategy_->sawEnding()},
        {"known", knownBroken_},
        {"ledger", ledgerJson(checks_->readSave())},
        {"owedDia", checks_->owedAtCut(Screen::look(director().getRunningScene()))}};
    if (!engine::FileUtils::getInstance()->writeStringToFile(carry.dump() + "\n", carryFile_))
        std::fprintf(stderr, "%s: the cut could not be written\n", carryFile_.c_str());
}

void Autoplay::traceRow(const std::string& action) {
    const Ledger& l = checks_->ledger();
    // Noted for every row, whichever action caused it, so the 30 seconds in act run from the
    // latest row of any kind.
    lastTraceRow_ = played();
    lastTraceStage_ = l.stage;
    if (!trace_) return;
    char row[160];
    std::snprintf(row, sizeof row, "%.2f,%d,%llu,%d,%.6g,", played(), l.stage, l.coin, l.dia,
                  checks_->partyDamagePerSecond());
    // The action is quoted because a comma in its text would otherwise open another column.
    trace_ << row << '"' << action << "\"\n";
}
