// The first scene: the still picture "splash.png" for two seconds, then the loading scene.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class SplashScene : public engine::Layer {
public:
    static constexpr const char* kSceneName = "splash";
    static constexpr const char* kPicture = "splash.png";
    static constexpr float kShowSeconds = 2.0f;

    static engine::RefPtr<engine::Scene> scene();
    static engine::RefPtr<SplashScene> create();

    void onEnter() override;
    void sceneChange(float dt);
};
