// The loop: look, decide, act, check. A look costs a walk of the scene, so the strategy acts a
// second or two per look; the save rules are checked after every single touch.
#include "Autoplay.h"

#include <chrono>
#include <cstdio>

#include "engine/scene/Director.h"

namespace {

// A tapping row at most this often; every other action gets its own row.
constexpr double kTraceEverySeconds = 30;
constexpr double kLaunchSettleSeconds = 10;

engine::Director& director() {
    return *engine::Director::getInstance();
}

}  // namespace

Autoplay::Autoplay(QaActor& player, GameRuntime& runtime, const LaunchOptions& options)
    : player_(player),
      options_(options),
      seed_(runtime.seed()),
      strategy_(AutoplayStrategy::create(options.autoplay, seed_)),
      checks_(std::make_unique<AutoplayChecks>(runtime.store())) {}

Autoplay::~Autoplay() = default;

double Autoplay::played() const {
    return director().getTotalTime();
}

int Autoplay::run() {
    if (!options_.traceFile.empty()) {
        trace_.open(options_.traceFile, std::ios::binary);
        if (!trace_) {
            std::fprintf(stderr, "%s: the trace cannot be written\n", options_.traceFile.c_str());
            return LaunchOptions::kExitFailed;
        }
        trace_ << "time_s,stage,coins,dia,party_dps,action\n";
    }
    const auto wallStart = std::chrono::steady_clock::now();
    // The launch asked for the ad configuration: its answer lands before the first touch, so a run
    // against a server plays the same every time.
    QaAction settle;
    settle.kind = QaAction::Kind::Settle;
    settle.seconds = kLaunchSettleSeconds;
    player_.perform(settle);
    const double limit = options_.autoplayHours * 3600;
    checks_->start(played());
    traceRow("start");

    while (broken_.empty() && played() < limit) {
        Screen screen = Screen::look(director().getRunningScene());
        const PlayClock clock{played(), director().getWallClock().now()};
        strategy_->note(screen, clock);
        if (strategy_->finished()) break;
        if (auto rule = checks_->onLook(played(), screen, strategy_->tapsPerSecond())) {
            broken_ = *rule;
            break;
        }
        for (const Move& move : strategy_->decide(screen, clock)) {
            if (!act(move)) {
                if (broken_.empty()) return LaunchOptions::kExitFailed;  // the driver said why
                break;
            }
        }
    }
    traceRow("end");

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const Ledger& l = checks_->ledger();
    std::printf(
        "autoplay %s, seed %llu: stage %d, %d bosses beaten, %.2f virtual hours, %d actions, %.1f s of "
        "real time%s\n",
        options_.autoplay.c_str(), static_cast<unsigned long long>(seed_), l.stage, l.bossKills,
        played() / 3600, actions_, wall, strategy_->finished() ? ", the ending seen" : "");
    std::fflush(stdout);
    if (!broken_.empty()) {
        std::fprintf(stderr, "autoplay %s: a rule broke %s\n", options_.autoplay.c_str(), broken_.c_str());
        return LaunchOptions::kExitFailed;
    }
    return LaunchOptions::kExitOk;
}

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
            action.epochSeconds = director().getWallClock().now() + static_cast<int64_t>(move.seconds);
            ok = player_.perform(action);
            break;
    }
    if (!ok) return false;

    std::optional<Screen> after;
    auto look = [&after]() -> const Screen& {
        if (!after) after = Screen::look(director().getRunningScene());
        return *after;
    };
    const bool pressed = move.kind == Move::Kind::Tap && move.what != "tap the field";
    if (auto rule = checks_->afterAction(played(), move.what, pressed, look)) {
        broken_ = *rule;
        traceRow(move.what);
        return false;
    }
    const bool routine = move.kind == Move::Kind::Wait || move.what == "tap the field";
    if (!routine || played() - lastTraceRow_ >= kTraceEverySeconds ||
        checks_->ledger().stage != lastTraceStage_)
        traceRow(move.what);
    return true;
}

void Autoplay::traceRow(const std::string& action) {
    const Ledger& l = checks_->ledger();
    lastTraceRow_ = played();
    lastTraceStage_ = l.stage;
    if (!trace_) return;
    char row[160];
    std::snprintf(row, sizeof row, "%.2f,%d,%llu,%d,%.6g,", played(), l.stage, l.coin, l.dia,
                  checks_->partyDamagePerSecond());
    trace_ << row << '"' << action << "\"\n";
}
