// How the autoplay plays: a strategy looks at the screen and says what the finger does next,
// a few touches and waits at a time. Three players: the tapper who never spends, the sensible
// player who uses everything the game offers, and the idler who mostly leaves the game closed.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Screen.h"
#include "engine/base/Geometry.h"

struct Move {
    enum class Kind { Tap, Drag, Wait, Background, Foreground, Clock };
    Kind kind = Kind::Wait;
    engine::Vec2 at, to;  // tap, drag
    double seconds = 0;   // wait; the clock's jump while in the background
    std::string what;     // how the trace and a broken rule name it
};

// What the strategy knows besides the screen: the clock, as a player knows the time of day.
struct PlayClock {
    double played = 0;  // virtual seconds with the game in front
    int64_t wallClock = 0;
};

class AutoplayStrategy {
public:
    static constexpr double kTapsPerSecond = 5;
    // A player whose taps hardly matter any more lets the fellows fight, tapping now and then.
    static constexpr double kIdleTapsPerSecond = 1;
    // A tap takes two of the autoplay's frames: the finger down, then up.
    static constexpr double kTapSeconds = 2.0 / 20;
    static constexpr double kReactionSeconds = 0.4;
    static constexpr double kReadingSeconds = 0.8;

    // One of LaunchOptions::kAutoplayStrategies; nullptr for any other name.
    static std::unique_ptr<AutoplayStrategy> create(const std::string& name, uint64_t seed);

    virtual ~AutoplayStrategy() = default;
    // Every screen the strategy is shown, before it decides: where the player has been, and when
    // the dialog on top appeared.
    void note(const Screen& screen, const PlayClock& clock);
    // The next moves on this screen (never empty).
    virtual std::vector<Move> decide(const Screen& screen, const PlayClock& clock) = 0;
    // The strategy has played what it came to play (the player: the ending, then the battle again).
    virtual bool finished() const { return false; }
    // The pace of taps on the field now.
    double tapsPerSecond() const { return tapsPerSecond_; }
    // What a relaunch carries over: the ending was seen (it is not shown again).
    bool sawEnding() const { return sawEnding_; }
    void resume(bool sawEnding) { sawEnding_ = sawEnding; }

    explicit AutoplayStrategy(uint64_t seed) : random_(seed) {}

protected:
    // Moves for the common parts of every strategy.
    static Move tap(engine::Vec2 at, std::string what);
    static Move press(const SeenNode& node);
    // A press, then the moment a player takes to see what it did.
    static std::vector<Move> pressNow(const SeenNode& node);
    static Move wait(double seconds, std::string what = "wait");
    static Move drag(engine::Vec2 from, engine::Vec2 to, std::string what);
    // Taps the field for about seconds at the strategy's pace.
    std::vector<Move> tapField(double seconds);
    // The answer to a dialog nobody asked for: skip the talk, close the message, go on.
    std::vector<Move> closeDialog(const Screen& screen);
    // Scenes other than the battle: wait, or touch the ending once it is ready.
    std::vector<Move> outsideBattle(const Screen& screen);
    // A dialog that has just popped up is read before it is answered (and its buttons answer only
    // once it stands still).
    bool readingDialog(const PlayClock& clock) const { return clock.played - dialogSince_ < kReadingSeconds; }

    std::mt19937_64 random_;
    double tapsPerSecond_ = kTapsPerSecond;
    std::string dialogOnTop_;
    double dialogSince_ = -1e9;
    bool sawBattle_ = false;
    bool sawEnding_ = false;
    bool backFromEnding_ = false;
};
