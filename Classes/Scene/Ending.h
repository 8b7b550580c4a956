// The ending, played after the last final boss and from the story page: its texts, then a tap
// prompt; the first tap after the scene file's timeline leads back into the battle.
#pragma once

#include <string>

#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchListener.h"

namespace engine {
class Touch;
}

class Ending : public engine::Layer, public common::SceneFileOwner {
public:
    static constexpr int kTag = 2;
    static constexpr const char* kSceneName = "ending";
    static constexpr const char* kSceneFile = "ccbi/Ending.ccbi";
    static constexpr const char* kTimeline = "Default Timeline";
    // Ahead of every scene-graph listener.
    static constexpr int kTouchPriority = -127;

    // fromBattle: after the last final boss (true) or from the story page (false); both play the same.
    static engine::RefPtr<engine::Scene> createScene(bool fromBattle);
    // Registers the touch listener.
    static engine::RefPtr<Ending> create();

    void onEnter() override;
    void onExit() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    void completedAnimationSequenceNamed(const std::string& name) override;

    bool onTouchBegan(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);

    bool touchReady = false;
    engine::Label* getLabel(int number) const;
    engine::TouchListener* getTouchListener() const { return touchListener.get(); }

private:
    engine::RefPtr<engine::Label> label1, label2, label3, label4;
    engine::RefPtr<engine::TouchListener> touchListener;
};
