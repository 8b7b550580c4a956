// The application object: what the game does when the platform reports launch, background and
// foreground, and when the player opens the app from a push notification.
#pragma once

#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"

namespace engine {
class PreferenceStore;
}

class GameApplication : public engine::Application {
public:
    static constexpr double kFrameInterval = 1.0 / 60;
    // The push service's tag for this platform.
    static constexpr const char* kPushTag = "Android";
    // The save, in the writable folder.
    static constexpr const char* kSaveFile = "save.sqlite";

    // Opens the save as every host does before the launch; a save that could not be read and was
    // moved aside is logged (the launch tells the player).
    static std::shared_ptr<engine::PreferenceStore> openSave();

    void applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The ad configuration's answer; only its status is logged.
    static void adTarnCallback(int status);
    // The player opened the app from a push; the payload is not used.
    static void didReceiveRemoteNotification(const engine::Value& payload);
    // The game's process-wide state back to that of a fresh start: the save store's sinks and
    // scopes, the reward video's flags, the ad configuration, the push callback, the settings.
    static void resetProcessState();

protected:
    // The scene the launch runs first: the splash.
    virtual engine::RefPtr<engine::Scene> createFirstScene();
    // Seeds the director's random source from the device, once per launch. A host that seeds it
    // itself (a replay with a fixed seed) overrides this with nothing.
    virtual void seedRandom();

private:
    // Once a day, at launch or on leaving: a copy of the save beside it, the last seven kept.
    static void backUpTheSave();
};
