// The SDL2 back end: every quad through SDL_RenderGeometry, one call per run of quads that share a
// texture. Draws into a window, or offscreen (SDL's offscreen video driver: a real GL renderer, no display).
#pragma once

#include <memory>
#include <string>

#include "engine/gfx/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // For the desktop program's window (the window stays the caller's): accelerated, else SDL's
    // software renderer with a log line; nullptr when neither can be made. A window renderer
    // presents each frame and cannot read it back: screenshots go through Screenshot.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
    // A hidden window of width × height pixels on SDL's offscreen video driver (chosen here when
    // SDL video is not yet running) with an OpenGL renderer. nullptr and a log line on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;

    std::optional<Image> readPixels() override;
    Size getOutputSize() const override;

    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // The GPU texture of t, uploaded on first use; nullptr when its pixels cannot be read.
    SDL_Texture* textureFor(const Texture& texture);
    // The renderer SDL chose ("opengl", "software", …).
    std::string getBackendName() const;

protected:
    void onBeginFrame(const Color4B& clear) override;
    void onEndFrame() override;
    void onFlush(Batch& batch) override;
    void onClip(const std::optional<Rect>& designRect) override;

private:
    SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, bool ownsWindow);

    struct State;  // shared with texture handles, so a texture outliving the renderer is harmless
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool ownsWindow_;
    bool present_ = true;
    bool clipEmpty_ = false;
    bool uploaded_ = false;  // a texture was uploaded this frame
    std::shared_ptr<State> state_;
    std::vector<int> indices_;
};

}  // namespace engine
