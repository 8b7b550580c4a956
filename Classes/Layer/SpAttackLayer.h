// The special attack's cut-in: the party that is on the field lines up and strikes together. It is
// made once, hidden, when the battle starts, and shown for each special attack.
#pragma once

#include <string>
#include <vector>

#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class SpAttackLayer : public engine::Layer, public common::SceneFileOwner {
public:
    static constexpr const char* kAttackTimeline = "Attack";

    static engine::RefPtr<SpAttackLayer> create();

    // Shows the fellows whose ids are given (children tagged above 1; the hero is 1 or less and always
    // shows) and plays the strike; the layer hides itself when it is over.
    void show(const std::vector<int>& ids);
    void completedAnimationSequenceNamed(const std::string& name) override;
};

class SpAttackLayerCreator {
public:
    static engine::RefPtr<SpAttackLayer> createLayer();
};
