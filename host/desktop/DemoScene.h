// A scene that exercises the engine while the game's own scenes are being written: atlas sprites,
// a turned and tinted sprite, wrapped Japanese text, a bar, a button that counts into the save,
// and an armature in motion. The QA driver's and the screenshot tests' fixed point.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

class DemoScene : public engine::Scene {
public:
    static constexpr const char* kSceneName = "demo";
    static constexpr const char* kButtonCallback = "onDemoButton";
    static constexpr const char* kPressCountKey = "demo_button_presses";
    static constexpr const char* kArmatureFile = "demo_pinwheel.json";

    static engine::RefPtr<DemoScene> create();
    DemoScene();

    // What the button does: one more press in the save, and the status line says so.
    void onDemoButton();

private:
    void build();
    void showPressCount(int count);

    engine::RefPtr<engine::Label> status_;
};
