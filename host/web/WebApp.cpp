// The page's loop. Each frame's work is timed and handed to the page (mtFrames), so the browser
// edition's frame budget can be read from the page itself.
#include "WebApp.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "DesignResolution.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

// clang-format off
// Keeps the last frames' work in milliseconds for the page's own timing; the loading bar goes.
EM_JS(void, mt_frame_done, (double workMs), {
    const frames = Module.mtFrames;
    if (frames.count === 0) {
        frames.firstFrameAt = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    }
    frames.count++;
    frames.recent.push(workMs);
    if (frames.recent.length > 600) frames.recent.shift();
});
// clang-format on

namespace {

WebApp* thePage = nullptr;

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (thePage) thePage->setHidden(event->hidden);
    return EM_FALSE;
}

const char* onBeforeUnload(int, const void*, void*) {
    if (thePage) thePage->leavePage();
    return nullptr;  // never asks the player to stay
}

}  // namespace

WebApp::WebApp(GameRuntime& runtime, AppDelegate& app)
    : runtime_(runtime), app_(app), storage_(runtime.store()) {}

bool WebApp::open() {
    // Touches arrive as finger events only, and the mouse only as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The page handles the keyboard; the game has no keys.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::log("No canvas: SDL video could not start (%s)", SDL_GetError());
        return false;
    }
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    int width = std::max(1, static_cast<int>(cssWidth)), height = std::max(1, static_cast<int>(cssHeight));
    window_ = SDL_CreateWindow("ミケトルーパーズ", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        engine::log("No canvas of %dx%d: %s", width, height, SDL_GetError());
        return false;
    }
    renderer_ = engine::SdlRenderer::createForWindow(window_, true);
    if (!renderer_) return false;
    engine::Director::getInstance()->setRenderer(renderer_);
    touchInput_.attach(window_, renderer_.get());
    engine::log("Canvas %dx%d, renderer %s", width, height, renderer_->getBackendName().c_str());
    return true;
}

bool WebApp::run() {
    if (!open()) return false;
    runtime_.openAudio();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(renderer_->getOutputSize());
    app_.applicationDidFinishLaunching();

    thePage = this;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    emscripten_set_beforeunload_callback(nullptr, onBeforeUnload);
    lastFrameMs_ = emscripten_get_now();
    // 0 frames per second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg([](void* page) { static_cast<WebApp*>(page)->frame(); }, this, 0, true);
    return true;
}

void WebApp::frame() {
    double started = emscripten_get_now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    runtime_.hostServices().update();

    engine::Director* director = engine::Director::getInstance();
    double dt = std::clamp((started - lastFrameMs_) / 1000.0, 0.0, kMaxFrameSeconds);
    lastFrameMs_ = started;
    if (!background_) director->mainLoop(static_cast<float>(dt));
    storage_.afterFrame();
    mt_frame_done(emscripten_get_now() - started);
}

void WebApp::setHidden(bool hidden) {
    if (hidden == background_) return;
    engine::Director* director = engine::Director::getInstance();
    if (hidden) {
        background_ = true;
        touchInput_.forgetAll();
        director->getEventDispatcher().cancelAllTouches();
        app_.applicationDidEnterBackground();
        director->getAudioPlayer().pauseAll();
        // The browser may discard a hidden page without another word.
        storage_.flushNow();
    } else {
        background_ = false;
        director->getAudioPlayer().resumeAll();
        app_.applicationWillEnterForeground();
        lastFrameMs_ = emscripten_get_now();
    }
}

void WebApp::leavePage() {
    storage_.flushNow();
}

void WebApp::handle(const SDL_Event& event) {
    if (background_) return;
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshFrameSize();
            break;
        default:
            touchInput_.handle(event);
            break;
    }
}

void WebApp::refreshFrameSize() {
    DesignResolution::apply(*engine::Director::getInstance(), renderer_->getOutputSize());
}
