// Timeline playback: properties are set from the keys at the current time, callbacks fire once
// as their time passes, and completion is reported to the delegate before a chained timeline starts.
#include "engine/scenefile/TimelineManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

namespace engine {

// Drives keyframed values onto a node tree by keeping one running timeline and an elapsed time.
// Starting a timeline by name points the running pointer into the stored list, so that list must
// stay unchanged while one plays, and applies the frame at time zero. Each update then moves the
// elapsed time forward, applies the tracks, fires the callbacks it passed and, at the end, either
// hands control to the delegate or starts the chained timeline with the time left over.
RefPtr<TimelineManager> TimelineManager::create(Node* root, std::vector<Timeline> timelines) {
    RefPtr<TimelineManager> manager(new TimelineManager());
    manager->root_ = root;
    manager->timelines_ = std::move(timelines);
    return manager;
}

const TimelineManager::Timeline* TimelineManager::find(const std::string& name) const {
    for (const auto& timeline : timelines_) {
        if (timeline.name == name) return &timeline;
    }
    return nullptr;
}

bool TimelineManager::hasSequenceNamed(const std::string& name) const {
    return find(name) != nullptr;
}

void TimelineManager::runAnimationsForSequenceNamed(const std::string& name) {
    const Timeline* timeline = find(name);
    if (!timeline) {
        log("timeline \"%s\" not found", name.c_str());
        return;
    }
    start(timeline);
}

void TimelineManager::start(const Timeline* timeline) {
    // State is set before any callback runs, so a callback that asks for the running sequence
    // already sees this one.
    running_ = timeline;
    runningName_ = timeline->name;
    elapsed_ = 0;
    applyAt(*timeline, 0);
    for (const auto& callback : timeline->callbacks) {
        // Update only fires callbacks later than its starting time, so those at time zero have to
        // fire here.
        if (callback.time <= 0) callback.callback(root_);
    }
}

void TimelineManager::update(float dt) {
    // A zero-length chain loop would spin forever; one completion per timeline per step is enough.
    for (int guard = 0; running_ && dt >= 0 && guard < 16; ++guard) {
        const Timeline* timeline = running_;
        float before = elapsed_;
        // Capping at the duration leaves the surplus in dt: at 0.75 of a 1 second timeline, a step
        // of 0.5 uses 0.25 and passes 0.25 on to the chain.
        float after = std::min(before + dt, timeline->duration);
        dt -= after - before;
        elapsed_ = after;
        applyAt(*timeline, after);
        for (const auto& callback : timeline->callbacks) {
            // The window excludes its start and includes its end, so a callback exactly on a step
            // boundary fires in the step that reaches it and not again in the next.
            if (callback.time > before && callback.time <= after) {
                callback.callback(root_);
                if (running_ != timeline) return;  // the callback started another timeline
            }
        }
        if (after < timeline->duration) return;

        std::string name = timeline->name;
        // Cleared before the delegate is told, so a non-null pointer afterwards can only mean that
        // a new timeline was started during the call.
        running_ = nullptr;
        runningName_.clear();
        if (delegate_) delegate_->completedAnimationSequenceNamed(name);
        if (running_) return;  // the delegate chose what comes next
        if (timeline->next.empty()) return;
        const Timeline* next = find(timeline->next);
        if (!next) return;
        start(next);
        // With no time left, a zero-length timeline waits for the next update to complete.
        if (next->duration <= 0 && dt <= 0) return;
    }
}

void TimelineManager::applyAt(const Timeline& timeline, float time) const {
    for (const auto& track : timeline.tracks) {
        Node* node = track.node ? track.node.get() : root_;
        if (!node || track.keys.empty()) continue;

        // The value at `time`: the first key before the first, the last after the last.
        const auto& keys = track.keys;
        // Finds the first key strictly later than the time, which needs keys sorted by time. A
        // time exactly on a key therefore takes that key's value.
        auto upper = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Key& key) { return t < key.time; });
        float v[3];
        if (upper == keys.begin()) {
            std::copy(std::begin(keys.front().value), std::end(keys.front().value), v);
        } else if (upper == keys.end()) {
            std::copy(std::begin(keys.back().value), std::end(keys.back().value), v);
        } else {
            const Key& from = *(upper - 1);
            const Key& to = *upper;
            float span = to.time - from.time;
            // The easing belongs to the key being approached. With linear easing, keys of 10 at 0
            // s and 30 at 2 s give t = 0.25 and a value of 15 at 0.5 s.
            float t = span > 0 ? applyEasing(to.easing, (time - from.time) / span) : 1;
            if (track.property == Property::Visible) t = 0;  // visibility steps at keys
            for (int c = 0; c < 3; ++c) v[c] = from.value[c] + (to.value[c] - from.value[c]) * t;
        }

        switch (track.property) {
            case Property::Position: {
                SceneReadContext::Layout layout{track.fromTop, track.fromRight, track.percent};
                // Read on every application, so a parent resized during playback is taken into
                // account; a node without a parent is laid out against an empty size.
                Size parentSize = node->getParent() ? node->getParent()->getContentSize() : Size{};
                node->setPosition(SceneReader::layoutPosition({v[0], v[1]}, layout, parentSize));
                break;
            }
            case Property::Scale:
                node->setScaleX(v[0]);
                node->setScaleY(v[1]);
                break;
            case Property::Rotation:
                node->setRotation(v[0]);
                break;
            case Property::Opacity:
                // Clamped first because converting a float outside the range of uint8_t is
                // undefined; the cast then drops the fraction.
                node->setOpacity(static_cast<uint8_t>(std::clamp(v[0], 0.0f, 255.0f)));
                break;
            case Property::Visible:
                node->setVisible(v[0] >= 0.5f);
                break;
            case Property::Color:
                node->setColor({static_cast<uint8_t>(std::clamp(v[0], 0.0f, 255.0f)),
                                static_cast<uint8_t>(std::clamp(v[1], 0.0f, 255.0f)),
                                static_cast<uint8_t>(std::clamp(v[2], 0.0f, 255.0f))});
                break;
        }
    }
}

}  // namespace engine
