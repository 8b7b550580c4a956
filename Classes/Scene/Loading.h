// The loading scene: the scene file's running cat, what the player must know of the save (and the
// backup they may come back from), then the opening story on the very first launch (no tap ever
// made) or the battle.
#pragma once

#include <string>

#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class Loading : public engine::Layer, public common::SceneFileOwner {
public:
    static constexpr const char* kSceneName = "loading";
    static constexpr const char* kSceneFile = "ccbi/Loading.ccbi";
    static constexpr const char* kAtlas = "ccbResources/Loading/Loading.plist";
    static constexpr const char* kTimeline = "Default Timeline";

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<Loading> create();
    // The atlas is needed only here; it goes with the layer.
    ~Loading() override;

    void onEnter() override;
    void completedAnimationSequenceNamed(const std::string& name) override;

private:
    void changeScene();

    bool saveNoticeShown = false;
};
