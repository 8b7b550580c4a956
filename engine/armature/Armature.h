// A skeletal figure: bones from armature data, each showing a sprite, posed by movements.
// The armature's colour and opacity tint every bone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature : public Node {
public:
    // The armature registered under name with the armature data manager; an empty armature
    // (and a log line) when there is none.
    static RefPtr<Armature> create(const std::string& name);
    static RefPtr<Armature> create();
    Armature();
    ~Armature() override;

    // Rebuilds the bones from the data registered under name. False, keeping the armature as it
    // was, when there is none. Each bone starts on its display in the first key of the first
    // movement (when that movement has keys for it), else its rest display.
    bool init(const std::string& name);
    const std::string& getArmatureName() const { return name_; }

    Bone* getBone(const std::string& boneName) const;
    const std::vector<RefPtr<Bone>>& getBones() const { return bones_; }
    ArmatureAnimation* getAnimation() { return animation_.get(); }
    const ArmatureData* getArmatureData() const { return data_.get(); }

    void onEnter() override;
    void update(float dt) override;
    // Places every bone's sprite from the hierarchy and the current poses.
    void updateBoneTransforms();

private:
    std::string name_;
    RefPtr<ArmatureData> data_;
    std::vector<RefPtr<Bone>> bones_;
    std::unique_ptr<ArmatureAnimation> animation_;
};

}  // namespace engine
