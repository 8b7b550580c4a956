// The game playing itself: a strategy looks at the screen and touches it through the QA driver (a QaActor),
// on virtual time, and the rules of AutoplayChecks are checked after every action. A CSV trace
// records the run; the last line on standard output sums it up.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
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

    // Plays until the strategy is done or the hours are played; the program's exit code.
    int run();

private:
    bool act(const Move& move);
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
};
