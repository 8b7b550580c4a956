// The windowed program: an SDL2 window showing the design scaled to it, mouse and fingers as
// touches, minimise and focus as background and foreground, and a steady frame loop on real time.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"
#include "host/common/AppDelegate.h"
#include "host/common/GameRuntime.h"
#include "host/common/LaunchOptions.h"
#include "host/common/SdlTouchInput.h"

struct SDL_Window;
union SDL_Event;

namespace engine {
class SdlRenderer;
}

class DesktopApp {
public:
    static constexpr const char* kTitle = "ミケトルーパーズvsギアノイド";
    // The longest frame the game is told about: a stall (a dragged window, a debugger) must not
    // make every timer jump at once.
    static constexpr double kMaxFrameSeconds = 0.1;

    DesktopApp(const LaunchOptions& options, GameRuntime& runtime, AppDelegate& app);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Runs until the window closes or the game ends; the program's exit code.
    int run();

private:
    bool open();
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void refreshFrameSize();
    void enterBackground();
    void enterForeground();
    void writeExitFiles();

    const LaunchOptions& options_;
    GameRuntime& runtime_;
    AppDelegate& app_;
    SDL_Window* window_ = nullptr;
    std::shared_ptr<engine::SdlRenderer> renderer_;
    bool videoStarted_ = false;
    bool background_ = false;
    bool minimised_ = false;
    SdlTouchInput touchInput_;
};
