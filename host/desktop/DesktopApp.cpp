// The window's loop. Touch ids: the mouse is 0, each finger SDL reports gets the next free number.
#include "DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "DesignResolution.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Screenshot.h"
#include "host/common/SceneDump.h"

// Runs the game in an SDL window from launch to exit. run() opens the window, launches the
// application, then repeats a turn of events, host services, one director frame and a wait.
// handle() sorts events into quitting, window changes and touches. background_ and minimised_
// carry the window's state between events, and the loop idles on them. The options, runtime and
// application are held by reference, so they must outlive this object.
DesktopApp::DesktopApp(const LaunchOptions& options, GameRuntime& runtime, AppDelegate& app)
    : options_(options), runtime_(runtime), app_(app) {}

DesktopApp::~DesktopApp() {
    // Teardown runs against the order of open(): the director lets go of the renderer, the
    // renderer goes before the window it draws into, and the video subsystem goes last. The checks
    // let it run after an open() that stopped halfway.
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
    touchInput_.attach(window_, renderer_.get());
    engine::log("Window %dx%d, renderer %s", width, height, renderer_->getBackendName().c_str());
    return true;
}

int DesktopApp::run() {
    if (!open()) return LaunchOptions::kExitFailed;
    runtime_.openAudio();
    engine::Director* director = engine::Director::getInstance();
    // Must precede the launch hook, which may read the frame size to set up its view. It is the
    // size in output pixels, not window points.
    director->setFrameSize(renderer_->getOutputSize());
    app_.applicationDidFinishLaunching();

    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    // Taken after the launch, so time spent loading is not counted in the first frame.
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->isEnded()) {
        SDL_Event event;
        // Idle in the background: wake for events, or now and then for the host's notifications.
        if ((background_ || minimised_) && SDL_WaitEventTimeout(&event, 250)) handle(event);
        while (SDL_PollEvent(&event)) handle(event);
        // An event just handled may have ended the director; no further frame is run then.
        if (director->isEnded()) break;
        runtime_.hostServices().update();

        Uint64 now = SDL_GetPerformanceCounter();
        // A stall of 2 seconds reaches the game as 0.1.
        double dt = std::clamp((now - last) / ticksPerSecond, 0.0, kMaxFrameSeconds);
        last = now;
        director->mainLoop(static_cast<float>(dt));

        // Vsync paces the loop; without it (or while nothing is presented) wait out the interval.
        double spent = (SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        double rest = director->getAnimationInterval() - spent;
        // At 60 frames a second, 5 ms spent leaves about 11.7 ms, and the cast sleeps 11. A rest
        // of 2 ms or less is not slept, as SDL_Delay can overrun.
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    writeExitFiles();
    return LaunchOptions::kExitOk;
}

void DesktopApp::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Only marks the director as ended; run() then leaves its loop and still writes the
            // exit files.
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
        default:
            touchInput_.handle(event);
            break;
    }
}

void DesktopApp::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            refreshFrameSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Set before the call, which returns early when a focus loss has already put the
            // program in the background.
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
            // Focus alone does not wake a minimised window; the restored or maximised event does.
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
    // Minimising can bring both a focus loss and a minimised event; the second must not pause
    // everything again.
    if (background_) return;
    background_ = true;
    // Both sides have to drop the touches: the dispatcher cancels them for the game, and the input
    // forgets the held button so its release sends nothing.
    touchInput_.forgetAll();
    engine::Director::getInstance()->getEventDispatcher().cancelAllTouches();
    app_.applicationDidEnterBackground();
    // The host stops the sound, as the phone's activity does; the game only stops its frames.
    engine::Director::getInstance()->getAudioPlayer().pauseAll();
}

void DesktopApp::enterForeground() {
    if (!background_) return;
    background_ = false;
    // The reverse of enterBackground(): sound first, then the application. On the way out the
    // pause comes last, so it also catches sounds started by the application's hook.
    engine::Director::getInstance()->getAudioPlayer().resumeAll();
    app_.applicationWillEnterForeground();
}

void DesktopApp::writeExitFiles() {
    if (!options_.dumpFile.empty()) SceneDump::write(options_.dumpFile, runtime_.hostCalls());
    if (!options_.screenshotFile.empty()) {
        engine::Screenshot shot;
        shot.saveRunningScene(options_.screenshotFile);
    }
}
