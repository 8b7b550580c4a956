// The game in a page: the canvas fills the window and shows the design by the same aspect rule as
// every edition, mouse and fingers are touches, the page's visibility is background and
// foreground, and each animation frame of the browser is one frame of the game.
#pragma once

#include <cstdint>
#include <memory>

#include "WebStorage.h"
#include "engine/base/Geometry.h"
#include "host/common/AppDelegate.h"
#include "host/common/GameRuntime.h"
#include "host/common/SdlTouchInput.h"

struct SDL_Window;
union SDL_Event;

namespace engine {
class SdlRenderer;
}

class WebApp {
public:
    // The longest frame the game is told about: a tab that was throttled must not make every
    // timer jump at once.
    static constexpr double kMaxFrameSeconds = 0.1;

    WebApp(GameRuntime& runtime, AppDelegate& app);
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Opens the canvas and hands the loop to the browser; returns only when the canvas cannot be
    // opened (false).
    bool run();

    // The page's visibility, from the browser's event.
    void setHidden(bool hidden);
    // The page is going away (a reload, a closed tab): the save is copied out now.
    void leavePage();

private:
    bool open();
    void frame();
    void handle(const SDL_Event& event);
    void refreshFrameSize();

    GameRuntime& runtime_;
    AppDelegate& app_;
    WebStorage storage_;
    SDL_Window* window_ = nullptr;
    std::shared_ptr<engine::SdlRenderer> renderer_;
    bool background_ = false;
    double lastFrameMs_ = 0;
    SdlTouchInput touchInput_;
};
