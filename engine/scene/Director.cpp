// The director: the running scene and its replacement, the frame loop, the resolution policies,
// the main-thread task queue and the services every part of the engine reaches through it.
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/audio/SilentAudio.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// Never freed: nodes held by other singletons may die during static destruction and still
// reach the director.
Director* instance = nullptr;
}  // namespace

int64_t WallClock::now() const {
    if (fixed_) return fixedStart_ + static_cast<int64_t>(std::floor(virtualElapsed_));
    return static_cast<int64_t>(std::time(nullptr));
}

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

void Director::reset() {
    Director* old = instance;
    if (old) old->shutdown();
    // The new instance is in place before the old one's members go, so anything that still dies
    // with them talks to a director that is whole.
    instance = new Director();
    delete old;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      notificationCenter_(std::make_unique<NotificationCenter>()) {
    updateResolution();
}

Director::~Director() = default;

void Director::shutdown() {
    RefPtr<Scene> running = std::move(runningScene_);
    RefPtr<Scene> next = std::move(nextScene_);
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    running = nullptr;
    next = nullptr;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        tasks.swap(tasks_);
    }
    tasks.clear();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllListeners();
}

// ---- scenes ---------------------------------------------------------------------------------

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(std::move(scene));
        return;
    }
    runningScene_ = std::move(scene);
    runningScene_->onEnter();
    if (runningScene_) runningScene_->onEnterTransitionDidFinish();
    if (runningScene_) Texture::setUploadContext(runningScene_->getName());
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(std::move(scene));
        return;
    }
    nextScene_ = std::move(scene);
}

void Director::swapScene() {
    RefPtr<Scene> old = std::move(runningScene_);
    RefPtr<Scene> next = std::move(nextScene_);
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    runningScene_ = next;
    if (next) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
        Texture::setUploadContext(next->getName());
    }
    // The old tree goes after the new scene is in place, and with it the pictures it alone drew.
    old = nullptr;
    next = nullptr;
    TextureCache::getInstance()->removeUnusedTextures();
}

// ---- the frame loop -------------------------------------------------------------------------

void Director::postToMainThread(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(tasksMutex_);
    tasks_.push_back(std::move(task));
}

void Director::mainLoop(float dt) {
    if (dt < 0 || !std::isfinite(dt)) dt = 0;
    ++totalFrames_;
    wallClock_.advance(dt);

    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        tasks.swap(tasks_);
    }
    // Tasks posted by these tasks wait for the next frame.
    for (auto& task : tasks) task();
    tasks.clear();

    if (nextScene_) swapScene();
    if (paused_) return;

    totalTime_ += dt;
    scheduler_->update(dt);
    actionManager_->update(dt);
    if (drawingEnabled_ && renderer_) drawScene();
}

void Director::drawScene() {
    if (!renderer_ || !runningScene_) return;
    RefPtr<Scene> scene = runningScene_;
    drawFrame(*renderer_, *scene, Color4B{0, 0, 0, 255}, getViewportRect(), getWinSize());
}

// ---- sizes ----------------------------------------------------------------------------------

void Director::setFrameSize(Size frameSize) {
    frameSize_ = frameSize;
    updateResolution();
}

void Director::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
    designSize_ = design;
    policy_ = policy;
    updateResolution();
}

void Director::updateResolution() {
    const Size before = winSize_;
    layOutResolution();
    const Vec2 delta(winSize_.width - before.width, winSize_.height - before.height);
    if (delta.x == 0 && delta.y == 0) return;
    // The scenes were laid out for the old size: their parts follow the window's edges again.
    for (Scene* scene : {runningScene_.get(), nextScene_.get()})
        if (scene) scene->parentResized(delta, winSize_);
}

void Director::layOutResolution() {
    float fw = frameSize_.width, fh = frameSize_.height;
    float dw = designSize_.width, dh = designSize_.height;
    if (!(fw > 0 && fh > 0 && dw > 0 && dh > 0)) {
        // A window not yet sized: lay out in the design size at one pixel per point.
        scaleX_ = scaleY_ = 1;
        winSize_ = visibleSize_ = designSize_;
        visibleOrigin_ = {};
        return;
    }
    if (policy_ == ResolutionPolicy::FixedWidth) {
        float scale = fw / dw;
        scaleX_ = scaleY_ = scale;
        winSize_ = {dw, fh / scale};
    } else {
        float scale = std::min(fw / dw, fh / dh);
        scaleX_ = scaleY_ = scale;
        winSize_ = designSize_;
    }
    visibleSize_ = winSize_;
    visibleOrigin_ = {};
}

Rect Director::getViewportRect() const {
    float w = winSize_.width * scaleX_, h = winSize_.height * scaleY_;
    return {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
}

Vec2 Director::convertToGL(Vec2 framePoint) const {
    Rect viewport = getViewportRect();
    return {(framePoint.x - viewport.origin.x) / scaleX_,
            winSize_.height - (framePoint.y - viewport.origin.y) / scaleY_};
}

Vec2 Director::convertToFrame(Vec2 designPoint) const {
    Rect viewport = getViewportRect();
    return {viewport.origin.x + designPoint.x * scaleX_,
            viewport.origin.y + (winSize_.height - designPoint.y) * scaleY_};
}

// ---- services -------------------------------------------------------------------------------

AudioPlayer& Director::getAudioPlayer() {
    if (!audio_) audio_ = std::make_shared<SilentAudio>();
    return *audio_;
}

}  // namespace engine
