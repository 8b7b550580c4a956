// The bare SDL programs the memory benchmark measures the game against: the game's window hints,
// window and renderer with one full-window texture redrawn at the game's pace (bare_sdl window),
// and the headless screenshot's offscreen GL renderer reading back one frame into a PNG
// (bare_sdl screenshot FILE). Only SDL and the PNG writer: what any SDL game starts from.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

constexpr int kWidth = 640, kHeight = 1136;

// The window's hints and renderer exactly as the game's window opens them, one full-window texture
// drawn each frame at the game's pace, until SIGTERM (SDL turns it into SDL_QUIT).
int bareWindow() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) return 1;
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0x80);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    // As the game's window does: on the offscreen driver a present does not reach GL, so flush.
    void (*flushGl)() = nullptr;
    SDL_RendererInfo info{};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0 && SDL_GetRendererInfo(sdl, &info) == 0 &&
        std::strncmp(info.name, "opengl", 6) == 0)
        flushGl = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    for (bool running = true; running;) {
        Uint64 start = SDL_GetPerformanceCounter();
        for (SDL_Event event; SDL_PollEvent(&event);) running = running && event.type != SDL_QUIT;
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderCopy(sdl, texture, nullptr, nullptr);
        SDL_RenderPresent(sdl);
        if (flushGl) flushGl();
        double rest = 1.0 / 60 - (SDL_GetPerformanceCounter() - start) / ticks;
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>(rest * 1000));
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The headless screenshot's renderer (offscreen GL through EGL), one full-frame texture drawn, read
// back and written as PNG.
int bareScreenshot(const std::string& png) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("offscreen", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) return 1;
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0x80);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    SDL_RenderClear(sdl);
    SDL_RenderCopy(sdl, texture, nullptr, nullptr);
    bool written =
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kWidth * 4) == 0 &&
        stbi_write_png(png.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4) != 0;
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "window" && argc == 2) return bareWindow();
    if (what == "screenshot" && argc == 3) return bareScreenshot(argv[2]);
    SDL_Log("bare_sdl window | bare_sdl screenshot FILE.png");
    return 2;
}
