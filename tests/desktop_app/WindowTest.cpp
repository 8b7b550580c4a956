// The windowed program on SDL's offscreen video driver: a mouse click and a finger on the demo's
// button in window pixels become taps at the right design point, and minimise and restore reach
// the application as background and foreground.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/store/PreferenceStore.h"
#include "host/common/GameRuntime.h"
#include "host/desktop/DemoApplication.h"
#include "host/desktop/DemoScene.h"
#include "host/desktop/DesktopApp.h"
#include "host/desktop/DesktopHostServices.h"

namespace {

namespace fs = std::filesystem;

class CountingApplication : public AppDelegate {
public:
    void applicationDidFinishLaunching() override { inner.applicationDidFinishLaunching(); }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        inner.applicationDidEnterBackground();
        pausedInBackground = engine::Director::getInstance()->isPaused();
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) title = SDL_GetWindowTitle(window);
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        inner.applicationWillEnterForeground();
    }
    DemoApplication inner;
    int backgrounds = 0, foregrounds = 0;
    bool pausedInBackground = false;
    std::string title;
};

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    push(e);
}

TEST(DesktopWindow, MouseAndFingerTapsAndMinimiseReachTheGame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::setLogSink([](const std::string&) {});
    fs::path data = fs::path(MT_BINARY_DIR) / "desktop_app_runs" / "window";
    fs::remove_all(data);

    // Half the design's size: one window point is two design points, y flipped. The demo's
    // button is centred at design (320, 285), so at window (160, 425.5).
    auto parsed = LaunchOptions::parse({"--window", "320x568", "--data-dir", data.string(), "--seed", "3"});
    ASSERT_TRUE(parsed.ok());
    {
        GameRuntime runtime(parsed.options, desktopHostInstaller(parsed.options));
        CountingApplication app;
        DesktopApp window(parsed.options, runtime, app);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);  // the queue, so the events wait for the loop

        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 160;
        e.button.y = 425;
        push(e);
        e.type = SDL_MOUSEBUTTONUP;
        push(e);
        // A click beside the button (design x 200 < 210) presses nothing.
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.x = 100;
        push(e);
        e.type = SDL_MOUSEBUTTONUP;
        push(e);

        SDL_Event f{};
        f.type = SDL_FINGERDOWN;
        f.tfinger.fingerId = 77;
        f.tfinger.x = 0.5f;
        f.tfinger.y = 425.0f / 568;
        push(f);
        f.type = SDL_FINGERUP;
        push(f);

        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // already away: no second call
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);

        ASSERT_EQ(window.run(), 0);
        engine::PreferenceStore* store = engine::Director::getInstance()->getPreferenceStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt(DemoScene::kPressCountKey), 2) << "the click and the finger";
        EXPECT_EQ(app.backgrounds, 1);
        EXPECT_EQ(app.foregrounds, 1);
        EXPECT_TRUE(app.pausedInBackground);
        EXPECT_EQ(app.title, "ミケトルーパーズvsギアノイド");
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());
        EXPECT_EQ(engine::Director::getInstance()->getResolutionPolicy(),
                  engine::ResolutionPolicy::FixedWidth);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    engine::setLogSink(nullptr);
}

}  // namespace
