// Timed callbacks per target: every frame, or every interval seconds with a repeat count and a
// first delay, keyed so they can be replaced or cancelled. Time left over after a run is carried
// into the next, so a 0.1 s schedule at 60 frames a second does not drift.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs callback every interval seconds (0: every frame) after a first delay; repeat is the
    // number of runs after the first, or kRepeatForever. The callback gets the time it covers.
    // Scheduling a key that is already scheduled for target replaces its callback, interval and
    // count but keeps the time it has gathered, so a re-timed attack keeps its rhythm.
    // paused applies when the target has nothing scheduled yet.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    // Every frame, before the interval schedules; one per target.
    void scheduleUpdate(Callback callback, const void* target, bool paused);

    void unschedule(const std::string& key, const void* target);
    void unscheduleUpdate(const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    bool isScheduled(const std::string& key, const void* target) const;
    // Every live schedule, updates included (leak checks in long runs).
    size_t getNumberOfSchedules() const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    // Advances every unpaused schedule by dt. Schedules made during the update start in the next frame.
    void update(float dt);

private:
    struct Timer;
    struct Record;
    Record* find(const void* target) const;
    Record& recordFor(const void* target, bool paused);
    Timer* findTimer(Record& record, const std::string& key) const;
    void runTimer(Timer& timer, double dt);
    void fire(Timer& timer, float dt);
    Callback releaseIfIdle(Callback& callback);
    void compact();

    std::vector<std::unique_ptr<Record>> records_;  // in order of each target's first schedule
    std::unordered_map<const void*, Record*> byTarget_;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace engine
