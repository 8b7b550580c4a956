// A QA script: JSON Lines of player actions (taps, presses, waits, the clock, background and
// foreground, screenshots, dumps), read and checked whole before anything runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

struct QaAction {
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        Press,
        Wait,
        Settle,
        Hold,
        Clock,
        Background,
        Foreground,
        Screenshot,
        Dump,
        Resize
    };
    Kind kind = Kind::Wait;
    int line = 0;               // 1-based line in the file
    engine::Vec2 point;         // tap, down, move, up
    std::string text;           // press: the name; screenshot and dump: the file
    bool optional = false;      // press
    double seconds = 0;         // wait, settle, hold
    int64_t epochSeconds = 0;   // clock
    int width = 0, height = 0;  // resize: the window's new size in pixels
};

// What performs script actions as a player would: the QA driver. The autoplay acts through it.
class QaActor {
public:
    // False, the error reported, when the action could not be done.
    virtual bool perform(const QaAction& action) = 0;

protected:
    ~QaActor() = default;
};

class QaScript {
public:
    // The longest wait a line may ask for: a year of frames, which still runs in minutes.
    static constexpr double kMaxWaitSeconds = 366.0 * 24 * 3600;
    // The longest settle or hold: real seconds the driver may spend waiting.
    static constexpr double kMaxSettleSeconds = 600;
    // The largest window side a resize may ask for.
    static constexpr int kMaxWindowSide = 16384;

    std::string fileName;
    std::vector<QaAction> actions;

    struct Result;
    static Result parse(const std::string& text, const std::string& fileName);
    static Result load(const std::string& path);
};

struct QaScript::Result {
    QaScript script;
    std::string error;  // "<file>:<line>: <what is wrong>", empty when the script is good
    bool ok() const { return error.empty(); }
};
