// Plays one movement of an armature at a time, by name, stepped by the armature's update.
#pragma once

#include <string>

#include "engine/armature/ArmatureData.h"

namespace engine {

class Armature;

class ArmatureAnimation {
public:
    explicit ArmatureAnimation(Armature& armature) : armature_(armature) {}

    // blendTime and loop: -1 takes the movement's own (blending is not done; the new pose starts
    // at once). loop 0 plays once, 1 loops. An unknown name logs and keeps the current movement.
    void play(const std::string& movementName, int blendTime = -1, int loop = -1);
    void stop();
    // A looping movement is always playing; a single one until its last key.
    bool isPlaying() const { return movement_ != nullptr && !finished_; }
    const std::string& getCurrentMovementID() const;

    void update(float dt);
    // Writes the poses of the current time into the bones.
    void apply();

private:
    Armature& armature_;
    const MovementData* movement_ = nullptr;
    bool loop_ = false;
    bool finished_ = false;
    float elapsed_ = 0;
};

}  // namespace engine
