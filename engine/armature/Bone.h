// One bone of an armature at run time: its pose this frame and the sprite that shows its display.
#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Bone : public Ref {
public:
    Bone(const BoneData& data, RefPtr<Sprite> sprite);

    const std::string& getName() const { return data_.name; }
    Sprite* getDisplaySprite() const { return sprite_.get(); }

    // Shows the named sprite frame. With force, a frame that is not among the bone's displays is
    // added, and the movements stop switching this bone's picture until a display is changed
    // without force. False when no loaded atlas has the frame.
    bool changeDisplayByName(const std::string& frameName, bool force);
    // -1 hides the picture.
    void changeDisplayByIndex(int index, bool force);
    const std::string& getDisplayName() const;

    // The bone's own opacity, multiplied with the movement's and the armature's.
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }

    // Pose offsets from the current movement (set by the animation every frame).
    struct Pose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 255;
    };
    Pose pose;
    void applyMovementDisplay(int index);

    const BoneData& data() const { return data_; }

private:
    BoneData data_;
    std::vector<std::string> displays_;
    RefPtr<Sprite> sprite_;
    int display_ = -1;
    bool forced_ = false;
    uint8_t opacity_ = 255;
};

}  // namespace engine
