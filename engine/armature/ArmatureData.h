// What an armature file holds once read: bones with rest poses and displays, and movements with
// per-bone keys whose unset fields have already been filled from the key before.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Easing.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones; parents come first
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    int z = 0;
    std::vector<std::string> displays;
    int display = 0;
    Vec2 anchor{0.5f, 0.5f};
};

struct MovementKey {
    float time = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float opacity = 255;
    int display = 0;
    bool setsDisplay = false;  // display keys switch pictures; others leave them alone
    Easing easing = Easing::Linear;
};

struct MovementTrack {
    int bone = -1;
    std::vector<MovementKey> keys;
};

struct MovementData {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<MovementTrack> tracks;
};

class ArmatureData : public Ref {
public:
    std::string name;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    int findBone(const std::string& boneName) const {
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].name == boneName) return static_cast<int>(i);
        }
        return -1;
    }
    const MovementData* findMovement(const std::string& movementName) const {
        for (const auto& movement : movements) {
            if (movement.name == movementName) return &movement;
        }
        return nullptr;
    }
};

}  // namespace engine
