// The director runs the scene and the one clock: every frame it runs posted tasks, schedules and
// actions with the frame's dt, swaps in a replaced scene, and draws when a renderer is attached.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class NotificationCenter;
class Renderer;
class PreferenceStore;
class AudioPlayer;

enum class ResolutionPolicy {
    FixedWidth,  // the design width fills the frame; the visible height follows the frame's shape
    ShowAll,     // the whole design fits inside the frame, with bars where the shapes differ
};

// The one random source: seeded once per launch, or by a test or the --seed option.
class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0) : engine_(seed) {}
    void seed(uint64_t seed) { engine_.seed(seed); }
    uint32_t next32() { return static_cast<uint32_t>(engine_() >> 32); }
    // Uniform integer in [low, high].
    int range(int low, int high) {
        return low >= high ? low : low + static_cast<int>(next32() % static_cast<uint32_t>(high - low + 1));
    }
    // Uniform real in [0, 1).
    double fraction() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 engine_;
};

// The wall clock the application reads for time stamps. It follows the system clock, or a fixed start
// that virtual time advances (tests and the headless driver).
class WallClock {
public:
    // Seconds since the Unix epoch.
    int64_t now() const;
    void setFixed(int64_t epochSeconds) {
        fixed_ = true;
        fixedStart_ = epochSeconds;
        virtualElapsed_ = 0;
    }
    bool isFixed() const { return fixed_; }
    void advance(double seconds) { virtualElapsed_ += seconds; }

private:
    bool fixed_ = false;
    int64_t fixedStart_ = 0;
    double virtualElapsed_ = 0;
};

class Director {
public:
    static Director* getInstance();
    // Drops the scenes, schedules, actions, listeners and services, leaving a fresh director (tests).
    static void reset();

    // ---- scenes ---------------------------------------------------------------------------------
    void runWithScene(RefPtr<Scene> scene);
    // Takes effect at the start of the next frame, before its schedules: the old scene exits and is
    // cleaned up, the new one enters. The first scene given to runWithScene enters at once.
    void replaceScene(RefPtr<Scene> scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Ends the program's loop (the desktop program watches it).
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // ---- the frame loop -----------------------------------------------------------------------
    // One frame of dt seconds: posted tasks, a pending scene swap, schedules, actions, then drawing
    // if a renderer is set. The wall clock's virtual time advances by dt, paused or not.
    void mainLoop(float dt);
    // Draws the running scene now (screenshots); mainLoop draws only when drawing is enabled.
    void drawScene();
    void setDrawingEnabled(bool enabled) { drawingEnabled_ = enabled; }
    // The frame interval the desktop program aims for (seconds).
    void setAnimationInterval(double seconds) {
        animationInterval_ = seconds > 0 ? seconds : animationInterval_;
    }
    double getAnimationInterval() const { return animationInterval_; }
    // Paused: mainLoop still runs posted tasks but no schedules, actions or drawing.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    double getTotalTime() const { return totalTime_; }

    // Safe from any thread; runs on the main thread at the start of the next frame.
    void postToMainThread(std::function<void()> task);

    // ---- sizes ----------------------------------------------------------------------------------
    void setFrameSize(Size frameSize);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(Size design, ResolutionPolicy policy);
    // The design size after the policy (the size scenes are laid out in).
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getDesignResolutionSize() const { return designSize_; }
    // Frame pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor > 0 ? factor : 1; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    // Frame pixels (origin top-left, y down) to design points (origin bottom-left, y up), and back.
    Vec2 convertToGL(Vec2 framePoint) const;
    Vec2 convertToFrame(Vec2 designPoint) const;
    // The rectangle of the frame, in frame pixels, that shows the design (viewport).
    Rect getViewportRect() const;

    // ---- services -------------------------------------------------------------------------------
    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }
    NotificationCenter& getNotificationCenter() { return *notificationCenter_; }
    RandomSource& getRandom() { return random_; }
    WallClock& getWallClock() { return wallClock_; }

    void setRenderer(std::shared_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
    void setPreferenceStore(std::shared_ptr<PreferenceStore> store) { preferences_ = std::move(store); }
    PreferenceStore* getPreferenceStore() const { return preferences_.get(); }
    void setAudioPlayer(std::shared_ptr<AudioPlayer> audio) { audio_ = std::move(audio); }
    // Never null: a silent player stands in until one is set.
    AudioPlayer& getAudioPlayer();

    ~Director();

private:
    Director();
    void swapScene();
    void updateResolution();
    void layOutResolution();
    // Releases the scenes and everything that could hold a node while this is still the instance.
    void shutdown();

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool ended_ = false;
    bool paused_ = false;
    bool drawingEnabled_ = true;
    double animationInterval_ = 1.0 / 60;
    float contentScaleFactor_ = 1;
    uint64_t totalFrames_ = 0;
    double totalTime_ = 0;

    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;

    Size frameSize_{640, 1136};
    Size designSize_{640, 1136};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    Size winSize_{640, 1136};
    Size visibleSize_{640, 1136};
    Vec2 visibleOrigin_;
    float scaleX_ = 1, scaleY_ = 1;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<NotificationCenter> notificationCenter_;
    RandomSource random_;
    WallClock wallClock_;
    std::shared_ptr<Renderer> renderer_;
    std::shared_ptr<PreferenceStore> preferences_;
    std::shared_ptr<AudioPlayer> audio_;
};

}  // namespace engine
