// The cut-in of a fired skill: the character's picture slides in along the top of the screen with
// a pulse, holds a moment and leaves; the layer then removes itself.
#pragma once

#include <string>

#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class SkillLayer : public engine::Layer, public common::SceneFileOwner {
public:
    // From the moment the layer becomes active until it removes itself.
    static constexpr float kLifetime = 0.9f;

    static engine::RefPtr<SkillLayer> create();

    void setPicture(const std::string& file) { pictureFile = file; }
    const std::string& getPictureFile() const { return pictureFile; }
    engine::Sprite* getPicture() const { return picture.get(); }

    void onEnter() override;

private:
    std::string pictureFile;
    engine::RefPtr<engine::Sprite> picture;
};

class SkillLayerCreator {
public:
    static engine::RefPtr<SkillLayer> createLayer(std::string picture);
};
