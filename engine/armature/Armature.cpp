// Armature building and posing: bone world poses are composed parents-first, then written into
// each bone's sprite as position, rotation and scale (skew from non-uniform parents is dropped).
#include "engine/armature/Armature.h"

#include <cmath>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Builds a figure from registered armature data and turns bone poses into sprite placement. init
// pairs each bone with a child sprite, keeping bones_ in the data's order because parent indices
// and movement tracks both index into it. On an update the animation writes poses first, then
// updateBoneTransforms composes them with the rest values down the hierarchy and sets the sprites.
constexpr float kDegrees = 180.0f / 3.14159265358979f;

// T(x, y) · R(clockwise degrees) · S(sx, sy)
AffineTransform localTransform(float x, float y, float rotation, float sx, float sy) {
    float radians = rotation / kDegrees;
    float c = std::cos(radians), s = std::sin(radians);
    return {c * sx, -s * sx, s * sy, c * sy, x, y};
}
}  // namespace

RefPtr<Armature> Armature::create() {
    return RefPtr<Armature>(new Armature());
}

RefPtr<Armature> Armature::create(const std::string& name) {
    RefPtr<Armature> armature(new Armature());
    if (!armature->init(name)) log("armature \"%s\" is not loaded", name.c_str());
    return armature;
}

Armature::Armature() : animation_(std::make_unique<ArmatureAnimation>(*this)) {
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setAnchorPoint({0, 0});
}

Armature::~Armature() = default;

bool Armature::init(const std::string& name) {
    ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) return false;
    // The animation points into the movements of the old data, so it must let go before data_ is
    // replaced and that data is possibly freed.
    animation_->stop();
    for (const auto& bone : bones_) bone->getDisplaySprite()->removeFromParent();
    bones_.clear();

    name_ = name;
    data_ = data;
    const MovementData* first = data->movements.empty() ? nullptr : &data->movements.front();
    for (const auto& boneData : data->bones) {
        BoneData initial = boneData;
        if (first) {
            for (const auto& track : first->tracks) {
                // Reading the first key relies on the file reader having refused tracks without
                // keys.
                if (data->bones[track.bone].name == boneData.name && track.keys.front().setsDisplay) {
                    initial.display = track.keys.front().display;
                }
            }
        }
        RefPtr<Sprite> sprite = Sprite::create();
        auto bone = makeRef<Bone>(initial, sprite);
        addChild(sprite, boneData.z);
        bones_.push_back(bone);
    }
    updateBoneTransforms();
    return true;
}

Bone* Armature::getBone(const std::string& boneName) const {
    for (const auto& bone : bones_) {
        if (bone->getName() == boneName) return bone.get();
    }
    return nullptr;
}

// Playback advances through the update scheduled here; play poses the bones at once without
// waiting for it.
void Armature::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void Armature::update(float dt) {
    animation_->update(dt);
    updateBoneTransforms();  // also picks up bone opacity changed from outside
}

void Armature::updateBoneTransforms() {
    std::vector<AffineTransform> world(bones_.size());
    std::vector<float> opacity(bones_.size(), 1.0f);
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& bone = *bones_[i];
        const BoneData& rest = bone.data();
        AffineTransform local =
            localTransform(rest.x + bone.pose.x, rest.y + bone.pose.y, rest.rotation + bone.pose.rotation,
                           rest.scaleX * bone.pose.scaleX, rest.scaleY * bone.pose.scaleY);
        int parent = rest.parent;
        // One forward pass is enough because a parent's index is lower than its child's, so its
        // entry is already final.
        world[i] = parent >= 0 ? world[parent] * local : local;
        // Only pose opacity passes down to children; a bone's own getOpacity scales just its own
        // sprite. Parent and child poses of 127.5 give 0.5 and 0.25, and with a bone opacity of
        // 255 the child's sprite gets 64.
        opacity[i] = (parent >= 0 ? opacity[parent] : 1.0f) * (bone.pose.opacity / 255.0f);

        const AffineTransform& m = world[i];
        Sprite* sprite = bone.getDisplaySprite();
        sprite->setPosition(m.tx, m.ty);
        // Undoes localTransform: a turn of 90 with scaleX 2 gives a = 0 and b = -2, so atan2(2, 0)
        // returns 90 and the length of (a, b) returns 2.
        sprite->setRotation(std::atan2(-m.b, m.a) * kDegrees);
        sprite->setScaleX(std::sqrt(m.a * m.a + m.b * m.b));
        sprite->setScaleY(std::sqrt(m.c * m.c + m.d * m.d));
        sprite->setOpacity(static_cast<uint8_t>(std::lround(opacity[i] * bone.getOpacity())));
    }
}

}  // namespace engine
