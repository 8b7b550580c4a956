// Display switching of a bone: by index from movements, by frame name for dress-up.
#include "engine/armature/Bone.h"

#include "engine/gfx/SpriteFrameCache.h"

namespace engine {

namespace {
// Name lookup, direct index changes and movement frames all end in changeDisplayByIndex, which
// sets the current index, the force flag and the sprite together. An index of -1 means no display.
// The list of displays is the bone's own copy, so names added by force leave its BoneData as it
// was.
const std::string kNoDisplay;
}

Bone::Bone(const BoneData& data, RefPtr<Sprite> sprite)
    : data_(data), displays_(data.displays), sprite_(std::move(sprite)) {
    sprite_->setAnchorPoint(data.anchor);
    changeDisplayByIndex(data.display, false);
}

const std::string& Bone::getDisplayName() const {
    return display_ >= 0 && display_ < static_cast<int>(displays_.size()) ? displays_[display_] : kNoDisplay;
}

// When a name occurs twice in the list, the last match wins. An added name stays in the list, so a
// second request finds it there.
bool Bone::changeDisplayByName(const std::string& frameName, bool force) {
    int index = -1;
    for (size_t i = 0; i < displays_.size(); ++i) {
        if (displays_[i] == frameName) index = static_cast<int>(i);
    }
    if (index < 0) {
        if (!force || !SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) return false;
        displays_.push_back(frameName);
        index = static_cast<int>(displays_.size()) - 1;
    }
    changeDisplayByIndex(index, force);
    return true;
}

void Bone::changeDisplayByIndex(int index, bool force) {
    forced_ = force;
    // Any index outside the list becomes -1: with three displays, 3 hides the sprite just as -1
    // does.
    display_ = index >= 0 && index < static_cast<int>(displays_.size()) ? index : -1;
    if (display_ < 0) {
        sprite_->setVisible(false);
        return;
    }
    if (auto* frame = SpriteFrameCache::getInstance()->findSpriteFrame(displays_[display_])) {
        sprite_->setSpriteFrame(RefPtr<SpriteFrame>(frame));
        sprite_->setVisible(true);
    } else {
        sprite_->setSpriteFrame(displays_[display_]);  // logs the missing frame once
        sprite_->setVisible(false);
    }
}

void Bone::applyMovementDisplay(int index) {
    if (!forced_ && index != display_) {
        changeDisplayByIndex(index, false);
    }
}

}  // namespace engine
