// The schedules' bookkeeping. Like the action manager, removal only marks entries dead; they are
// freed after the next update, so a callback may cancel itself or anything else, and tearing down
// a large tree stays linear.
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// Float intervals summed from float frame times land a hair short of the interval.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

struct Scheduler::Timer {
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned runs = 0;
    bool waitingForDelay = false;
    bool dead = false;
};

struct Scheduler::Record {
    const void* target = nullptr;
    bool paused = false;
    bool dead = false;
    std::vector<std::unique_ptr<Timer>> timers;
    Callback update;
    bool hasUpdate = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
}

Scheduler::Record* Scheduler::find(const void* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

Scheduler::Record& Scheduler::recordFor(const void* target, bool paused) {
    if (Record* record = find(target)) return *record;
    auto owned = std::make_unique<Record>();
    Record* record = owned.get();
    record->target = target;
    record->paused = paused;
    records_.push_back(std::move(owned));
    byTarget_.emplace(target, record);
    return *record;
}

Scheduler::Timer* Scheduler::findTimer(Record& record, const std::string& key) const {
    for (auto& timer : record.timers) {
        if (!timer->dead && timer->key == key) return timer.get();
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback || !target) return;
    Record& record = recordFor(target, paused);
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timer->waitingForDelay = delay > 0;
    if (Timer* old = findTimer(record, key)) {
        // A fresh entry rather than an edit: the old callback may be the one running right now.
        timer->elapsed = old->elapsed;
        timer->waitingForDelay = old->waitingForDelay && timer->delay > 0;
        old->dead = true;
        needsCompaction_ = true;
        Callback released = releaseIfIdle(old->callback);
    }
    record.timers.push_back(std::move(timer));
}

void Scheduler::scheduleUpdate(Callback callback, const void* target, bool paused) {
    if (!callback || !target) return;
    Record& record = recordFor(target, paused);
    if (record.hasUpdate) return;
    record.update = std::move(callback);
    record.hasUpdate = true;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    Record* record = find(target);
    if (!record) return;
    if (Timer* timer = findTimer(*record, key)) {
        timer->dead = true;
        needsCompaction_ = true;
        Callback released = releaseIfIdle(timer->callback);
    }
}

void Scheduler::unscheduleUpdate(const void* target) {
    Record* record = find(target);
    if (!record || !record->hasUpdate) return;
    record->hasUpdate = false;
    needsCompaction_ = true;
    Callback released = releaseIfIdle(record->update);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    Record* record = find(target);
    if (!record) return;
    byTarget_.erase(target);
    record->dead = true;
    record->hasUpdate = false;
    needsCompaction_ = true;
    std::vector<Callback> released;
    released.push_back(releaseIfIdle(record->update));
    for (auto& timer : record->timers) {
        timer->dead = true;
        released.push_back(releaseIfIdle(timer->callback));
    }
}

Scheduler::Callback Scheduler::releaseIfIdle(Callback& callback) {
    // During an update the callback may be the one running: it stays until compaction. Otherwise
    // it goes now (its captures may own nodes), handed to the caller to drop after the bookkeeping.
    if (updating_) return nullptr;
    return std::exchange(callback, nullptr);
}

void Scheduler::unscheduleAll() {
    bool outer = !updating_;
    updating_ = true;
    for (size_t i = 0; i < records_.size(); ++i) {
        if (!records_[i]->dead) unscheduleAllForTarget(records_[i]->target);
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    Record* record = find(target);
    return record && findTimer(*record, key);
}

size_t Scheduler::getNumberOfSchedules() const {
    size_t total = 0;
    for (auto& [target, record] : byTarget_) {
        total += record->hasUpdate ? 1 : 0;
        for (auto& timer : record->timers) total += timer->dead ? 0 : 1;
    }
    return total;
}

void Scheduler::pauseTarget(const void* target) {
    if (Record* record = find(target)) record->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (Record* record = find(target)) record->paused = false;
}

void Scheduler::fire(Timer& timer, float dt) {
    ++timer.runs;
    // Dead before the call when this is the last run, so the callback may schedule the same key anew.
    if (timer.repeat != kRepeatForever && timer.runs > timer.repeat) {
        timer.dead = true;
        needsCompaction_ = true;
    }
    timer.callback(dt);
}

void Scheduler::runTimer(Timer& timer, double dt) {
    timer.elapsed += dt;
    if (timer.waitingForDelay) {
        if (timer.elapsed + kTimeEpsilon < timer.delay) return;
        timer.elapsed = std::max(0.0, timer.elapsed - timer.delay);
        timer.waitingForDelay = false;
        fire(timer, static_cast<float>(timer.delay));
        // An every-frame schedule starts its frames after the one that ended the delay.
        if (timer.interval <= 0) timer.elapsed = 0;
        return;
    }
    if (timer.interval <= 0) {
        float frame = static_cast<float>(timer.elapsed);
        timer.elapsed = 0;
        fire(timer, frame);
        return;
    }
    while (!timer.dead && timer.elapsed + kTimeEpsilon >= timer.interval) {
        timer.elapsed = std::max(0.0, timer.elapsed - timer.interval);
        fire(timer, static_cast<float>(timer.interval));
    }
}

void Scheduler::update(float dt) {
    updating_ = true;
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        Record& record = *records_[i];
        if (record.dead || record.paused || !record.hasUpdate) continue;
        record.update(dt);
    }
    for (size_t i = 0; i < count; ++i) {
        Record& record = *records_[i];
        const size_t timerCount = record.timers.size();
        for (size_t j = 0; j < timerCount && !record.dead && !record.paused; ++j) {
            Timer& timer = *record.timers[j];
            if (!timer.dead) runTimer(timer, dt);
        }
    }
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    // Freed outside the lists: a callback's captures may own nodes whose destruction comes back here.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<Record>> deadRecords;
    std::vector<Callback> deadUpdates;
    for (auto& record : records_) {
        for (auto& timer : record->timers) {
            if (timer->dead) deadTimers.push_back(std::move(timer));
        }
        std::erase(record->timers, nullptr);
        if (!record->hasUpdate && record->update)
            deadUpdates.push_back(std::move(record->update)), record->update = nullptr;
        if (!record->dead && record->timers.empty() && !record->hasUpdate) {
            byTarget_.erase(record->target);
            record->dead = true;
        }
        if (record->dead) deadRecords.push_back(std::move(record));
    }
    std::erase(records_, nullptr);
}

}  // namespace engine
