// Movement playback: elapsed time wraps for loops and holds at the end otherwise; each bone's
// pose is interpolated between the keys around the current time.
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Keeps the clock of one movement and turns it into bone poses. play picks a movement from the
// armature's data and poses the figure immediately; update then moves the clock and calls apply,
// leaving the sprites to the armature, which refreshes them afterwards. The movement is a borrowed
// pointer into that data, so it must be stopped before the data changes.
const std::string kNone;
}

void ArmatureAnimation::play(const std::string& movementName, int blendTime, int loop) {
    const ArmatureData* data = armature_.getArmatureData();
    const MovementData* movement = data ? data->findMovement(movementName) : nullptr;
    if (!movement) {
        log("armature \"%s\" has no movement \"%s\"", armature_.getArmatureName().c_str(),
            movementName.c_str());
        return;
    }
    movement_ = movement;
    loop_ = loop < 0 ? movement->loop : loop > 0;
    finished_ = false;
    elapsed_ = 0;
    apply();
    armature_.updateBoneTransforms();
}

// Bones keep the pose they last had, and the elapsed time stays until the next play.
void ArmatureAnimation::stop() {
    movement_ = nullptr;
    finished_ = false;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return movement_ ? movement_->name : kNone;
}

void ArmatureAnimation::update(float dt) {
    if (!movement_ || finished_) return;
    elapsed_ += dt;
    if (elapsed_ >= movement_->duration) {
        if (loop_) {
            // The overshoot is kept so loops do not drift: with a duration of 1, 0.95 plus a step
            // of 0.1 continues at 0.05. The reader guarantees a duration above 0.
            elapsed_ = std::fmod(elapsed_, movement_->duration);
        } else {
            elapsed_ = movement_->duration;
            finished_ = true;
        }
    }
    apply();
}

void ArmatureAnimation::apply() {
    if (!movement_) return;
    const auto& bones = armature_.getBones();
    // Bones without a track in this movement return to rest instead of keeping the previous
    // movement's pose.
    for (const auto& bone : bones) bone->pose = Bone::Pose{};
    for (const auto& track : movement_->tracks) {
        if (track.bone < 0 || track.bone >= static_cast<int>(bones.size())) continue;
        Bone& bone = *bones[track.bone];
        const auto& keys = track.keys;
        // Finds the first key later than now. Before the first key and after the last, both ends
        // become the same key and its values hold.
        auto upper = std::upper_bound(keys.begin(), keys.end(), elapsed_,
                                      [](float t, const MovementKey& key) { return t < key.time; });
        const MovementKey& from = upper == keys.begin() ? keys.front() : *(upper - 1);
        const MovementKey& to = upper == keys.end() ? from : *upper;
        float t = 0;
        if (&to != &from && to.time > from.time)
            t = applyEasing(to.easing, (elapsed_ - from.time) / (to.time - from.time));
        // Rotation is mixed as a plain number, so halfway from 350 to 10 is 180, not 0.
        auto mix = [t](float a, float b) { return a + (b - a) * t; };
        bone.pose.x = mix(from.x, to.x);
        bone.pose.y = mix(from.y, to.y);
        bone.pose.rotation = mix(from.rotation, to.rotation);
        bone.pose.scaleX = mix(from.scaleX, to.scaleX);
        bone.pose.scaleY = mix(from.scaleY, to.scaleY);
        bone.pose.opacity = mix(from.opacity, to.opacity);
        // Pictures do not blend: the earlier key's display holds until the next key's time.
        bone.applyMovementDisplay(from.display);
    }
}

}  // namespace engine
