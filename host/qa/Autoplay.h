// The game playing itself: a strategy looks at the screen and touches it through the QA driver (a QaActor),
// on virtual time, and the rules of AutoplayChecks are checked after every action. A CSV trace
// records the run; the last line on standard output sums it up.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "AutoplayChecks.h"
#include "AutoplayStrategy.h"
#include "QaScript.h"
#include "host/common/GameRuntime.h"
#include "host/common/LaunchOptions.h"

class Autoplay {
public:
    Autoplay(QaActor& player, GameRuntime& runtime, const LaunchOptions& options);
    ~Autoplay();

    // Plays until the strategy is done or the hours are played; the program's exit code. With
    // --interrupt a session ends at a cut: by SIGKILL, or with kExitInterrupted after a clean quit.
    int run();

    // With --interrupt: runs session (the whole program after the command line) in a child process
    // again and again, each relaunch on the save the cut left, until one ends otherwise than cut.
    static int superviseSessions(const LaunchOptions& options, const std::function<int()>& session);
    // The wall clock a relaunched session starts at (the cut's, a few seconds on), if one was cut.
    static std::optional<int64_t> resumedClock(const LaunchOptions& options, const std::string& savePath);

private:
    bool act(const Move& move);
    // A rule broke: reported and played on from when it is a known fault, else it ends the run.
    bool ends(const std::string& rule);
    void resumeFromCut();
    void writeCut();
    void traceRow(const std::string& action);
    double played() const;

    QaActor& player_;
    const LaunchOptions& options_;
    uint64_t seed_;
    std::unique_ptr<AutoplayStrategy> strategy_;
    std::unique_ptr<AutoplayChecks> checks_;
    std::ofstream trace_;
    double lastTraceRow_ = -1e9;
    int lastTraceStage_ = 0;
    int actions_ = 0;
    std::string broken_;
    int knownBroken_ = 0;

    // The cuts of --interrupt: this session's number, the virtual time of the sessions before it,
    // the draws, and whether this session was just cut.
    std::string carryFile_;
    int session_ = 0;
    double playedBefore_ = 0;
    std::mt19937_64 cuts_;
    bool cut_ = false;
};
