// The opening story, played once on the very first launch and again from the story page; it
// cannot be skipped and leads into the battle.
#pragma once

#include <string>

#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class Opening : public engine::Layer, public common::SceneFileOwner {
public:
    static constexpr int kTag = 2;
    static constexpr const char* kSceneName = "opening";
    static constexpr const char* kSceneFile = "ccbi/Opening.ccbi";
    static constexpr const char* kTimeline = "Default Timeline";
    static constexpr float kMusicDelay = 1.0f;

    // firstLaunch: from the loading scene (true) or the story page (false); both play the same.
    static engine::RefPtr<engine::Scene> createScene(bool firstLaunch);
    static engine::RefPtr<Opening> create();

    void onEnter() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    void completedAnimationSequenceNamed(const std::string& name) override;

    engine::Label* getLabel1() const { return label1.get(); }

private:
    engine::RefPtr<engine::Label> label1;
};
