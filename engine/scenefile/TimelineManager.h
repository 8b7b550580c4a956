// Plays the named timelines of one scene file: keyframed node properties and timed callbacks,
// stepped by the director's clock through a schedule on the file's root node.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Easing.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneOwner.h"

namespace engine {

class TimelineManager : public Ref {
public:
    enum class Property { Position, Scale, Rotation, Opacity, Visible, Color };

    struct Key {
        float time = 0;
        float value[3] = {0, 0, 0};  // position x y, scale x y, rotation, opacity, visible, r g b
        Easing easing = Easing::Linear;
    };
    struct Track {
        RefPtr<Node> node;  // null for the root itself, so the tree does not own itself
        Property property = Property::Position;
        // Position keys are in the node's own layout convention (see the format's `corner`, `percent`).
        bool fromTop = false, fromRight = false, percent = false;
        std::vector<Key> keys;
    };
    struct Callback {
        float time = 0;
        SceneCallback callback;
    };
    struct Timeline {
        std::string name;
        float duration = 0;
        std::string next;
        std::vector<Track> tracks;
        std::vector<Callback> callbacks;
    };

    static RefPtr<TimelineManager> create(Node* root, std::vector<Timeline> timelines);

    bool hasSequenceNamed(const std::string& name) const;
    // Starts the timeline from its beginning; an unknown name logs and changes nothing.
    void runAnimationsForSequenceNamed(const std::string& name);
    const std::string& getRunningSequenceName() const { return runningName_; }
    bool isRunning() const { return running_ != nullptr; }
    void stop() { running_ = nullptr, runningName_.clear(); }

    void setDelegate(TimelineDelegate* delegate) { delegate_ = delegate; }

    // Advances the running timeline; leftover time flows into a chained `next` timeline.
    void update(float dt);

private:
    TimelineManager() = default;
    const Timeline* find(const std::string& name) const;
    void start(const Timeline* timeline);
    void applyAt(const Timeline& timeline, float time) const;

    Node* root_ = nullptr;
    std::vector<Timeline> timelines_;
    const Timeline* running_ = nullptr;
    std::string runningName_;
    float elapsed_ = 0;
    TimelineDelegate* delegate_ = nullptr;
};

}  // namespace engine
