// The window's loop. Touch ids: the mouse is 0, each finger SDL reports gets the next free number.
#include "DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "DesignResolution.h"
#include "SceneDump.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Screenshot.h"

DesktopApp::DesktopApp(const LaunchOptions& options, GameRuntime& runtime, AppDelegate& app)
    : options_(options), runtime_(runtime), app_(app) {}

DesktopApp::~DesktopApp() {
    engine::Director::getInstance()->setRenderer(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DesktopApp::open() {
    // Touches arrive as finger events only, and the mouse only as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::log("No window: SDL video could not start (%s)", SDL_GetError());
        return false;
    }
    videoStarted_ = true;

    int width = options_.windowWidth.value_or(0), height = options_.windowHeight.value_or(0);
    if (width == 0) {
        // The design's shape at most 90 % of the screen's usable height.
        SDL_Rect usable{0, 0, 640, 1136};
        SDL_GetDisplayUsableBounds(0, &usable);
        height = std::clamp(static_cast<int>(usable.h * 0.9), 240, 1136);
        width = static_cast<int>(std::lround(height * 640.0 / 1136.0));
    }
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        engine::log("No window of %dx%d: %s", width, height, SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 160);
    renderer_ = engine::SdlRenderer::createForWindow(window_, true);
    if (!renderer_) return false;
    engine::Director::getInstance()->setRenderer(renderer_);
    engine::log("Window %dx%d, renderer %s", width, height, renderer_->getBackendName().c_str());
    return true;
}

int DesktopApp::run() {
    if (!open()) return LaunchOptions::kExitFailed;
    runtime_.openAudio();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(renderer_->getOutputSize());
    app_.applicationDidFinishLaunching();

    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->isEnded()) {
        SDL_Event event;
        // Idle in the background: wake for events, or now and then for the host's notifications.
        if ((background_ || minimised_) && SDL_WaitEventTimeout(&event, 250)) handle(event);
        while (SDL_PollEvent(&event)) handle(event);
        if (director->isEnded()) break;
        runtime_.hostServices().update();

        Uint64 now = SDL_GetPerformanceCounter();
        double dt = std::clamp((now - last) / ticksPerSecond, 0.0, kMaxFrameSeconds);
        last = now;
        director->mainLoop(static_cast<float>(dt));

        // Vsync paces the loop; without it (or while nothing is presented) wait out the interval.
        double spent = (SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        double rest = director->getAnimationInterval() - spent;
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    writeExitFiles();
    return LaunchOptions::kExitOk;
}

void DesktopApp::handle(const SDL_Event& event) {
    engine::EventDispatcher& touches = engine::Director::getInstance()->getEventDispatcher();
    switch (event.type) {
        case SDL_QUIT:
            engine::Director::getInstance()->end();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                touches.dispatchTouchBegan(0, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                touches.dispatchTouchMoved(0, toDesign(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                touches.dispatchTouchEnded(0, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window_, &w, &h);
            engine::Vec2 at = toDesign(event.tfinger.x * w, event.tfinger.y * h);
            int id = touchIdForFinger(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                touches.dispatchTouchBegan(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                touches.dispatchTouchMoved(id, at);
            } else {
                touches.dispatchTouchEnded(id, at);
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        }
        default:
            break;
    }
}

void DesktopApp::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            refreshFrameSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            enterForeground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!minimised_) enterForeground();
            break;
        default:
            break;
    }
}

void DesktopApp::refreshFrameSize() {
    // The window's shape decides the policy again, as a phone's rotation would.
    DesignResolution::apply(*engine::Director::getInstance(), renderer_->getOutputSize());
}

void DesktopApp::enterBackground() {
    if (background_) return;
    background_ = true;
    mouseDown_ = false;
    fingers_.clear();
    engine::Director::getInstance()->getEventDispatcher().cancelAllTouches();
    app_.applicationDidEnterBackground();
    // The host stops the sound, as the phone's activity does; the game only stops its frames.
    engine::Director::getInstance()->getAudioPlayer().pauseAll();
}

void DesktopApp::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine::Director::getInstance()->getAudioPlayer().resumeAll();
    app_.applicationWillEnterForeground();
}

engine::Vec2 DesktopApp::toDesign(float windowX, float windowY) const {
    // High-DPI windows have more pixels than points.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    engine::Size out = renderer_->getOutputSize();
    float sx = w > 0 ? out.width / w : 1, sy = h > 0 ? out.height / h : 1;
    return engine::Director::getInstance()->convertToGL(engine::Vec2(windowX * sx, windowY * sy));
}

int DesktopApp::touchIdForFinger(int64_t fingerId) {
    if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[fingerId] = id;
    return id;
}

void DesktopApp::writeExitFiles() {
    if (!options_.dumpFile.empty()) SceneDump::write(options_.dumpFile, runtime_.hostCalls());
    if (!options_.screenshotFile.empty()) {
        engine::Screenshot shot;
        shot.saveRunningScene(options_.screenshotFile);
    }
}
