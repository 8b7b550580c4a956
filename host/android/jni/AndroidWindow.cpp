// The phone's loop. Going to the background and back is reported by the activity itself (through
// NativeGame), so SDL is told not to block this thread on pause: the loop idles instead, still
// running what other threads hand to the game.
#include "AndroidWindow.h"

#include <SDL.h>

#include <algorithm>

#include "AndroidGame.h"
#include "engine/base/Log.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/scene/Director.h"

namespace {

AndroidGame::TouchPhase phaseOf(Uint32 type) {
    switch (type) {
        case SDL_FINGERDOWN:
            return AndroidGame::TouchPhase::Began;
        case SDL_FINGERMOTION:
            return AndroidGame::TouchPhase::Moved;
        default:
            return AndroidGame::TouchPhase::Ended;
    }
}

}  // namespace

int AndroidWindow::run() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        engine::log("android: SDL could not start (%s)", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 0, 0,
                                          SDL_WINDOW_FULLSCREEN | SDL_WINDOW_ALLOW_HIGHDPI);
    std::shared_ptr<engine::SdlRenderer> renderer;
    if (window) renderer = engine::SdlRenderer::createForWindow(window, true);
    if (!renderer) {
        engine::log("android: no screen to draw on (%s)", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    {
        AndroidGame game({resourceDir_, dataDir_, renderer->getOutputSize(), renderer});
        engine::Director* director = engine::Director::getInstance();
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        auto handle = [&](const SDL_Event& event) {
            switch (event.type) {
                case SDL_QUIT:
                case SDL_APP_TERMINATING:
                    director->end();
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        game.resize(renderer->getOutputSize());
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // SDL gives fingers in 0..1 of the screen; Android's pointer ids are small.
                    engine::Size screen = renderer->getOutputSize();
                    game.touch(phaseOf(event.type), static_cast<int>(event.tfinger.fingerId),
                               engine::Vec2(event.tfinger.x * screen.width, event.tfinger.y * screen.height));
                    break;
                }
                default:
                    break;
            }
        };
        while (!director->isEnded()) {
            SDL_Event event;
            // Idle in the background: wake for events, or now and then for work other threads hand in.
            if (game.inBackground() && SDL_WaitEventTimeout(&event, 250)) handle(event);
            while (SDL_PollEvent(&event)) handle(event);
            if (director->isEnded()) break;

            Uint64 now = SDL_GetPerformanceCounter();
            double dt = std::clamp((now - last) / ticksPerSecond, 0.0, kMaxFrameSeconds);
            last = now;
            game.frame(static_cast<float>(dt));

            // Vsync paces the loop; without it (or while nothing is presented) wait out the interval.
            double rest =
                director->getAnimationInterval() - (SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
        }
        director->setRenderer(nullptr);
    }
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
