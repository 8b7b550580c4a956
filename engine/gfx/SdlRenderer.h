// The SDL2 back end: every quad through SDL_RenderGeometry, one call per run of quads that share a
// texture. Draws into a window, or offscreen (SDL's offscreen video driver: a real GL renderer, no display).
// A window keeps its last frame in a texture and redraws only the rectangle that changed, then copies
// the whole frame out: on a software GL driver an idle screen then costs about one full-window copy.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/FrameDamage.h"
#include "engine/gfx/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
public:
    enum class Redraw {
        Whole,    // every frame drawn from scratch
        Changes,  // the last frame kept; only what changed since is drawn again
    };

    // For the desktop program's window (the window stays the caller's): accelerated, else SDL's
    // software renderer with a log line; nullptr when neither can be made. It presents each frame
    // and redraws only what changed; readPixels reads the kept frame.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
    // A hidden window of width × height pixels on SDL's offscreen video driver (chosen here when
    // SDL video is not yet running) with an OpenGL renderer. nullptr and a log line on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, Redraw redraw = Redraw::Whole);
    ~SdlRenderer() override;

    std::optional<Image> readPixels() override;
    Size getOutputSize() const override;

    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // The GPU texture of t, uploaded on first use; nullptr when its pixels cannot be read.
    SDL_Texture* textureFor(const Texture& texture);
    // The renderer SDL chose ("opengl", "software", …).
    std::string getBackendName() const;
    // The output pixels drawn again in the last frame (all of them when every frame is redrawn).
    const Damage& getLastDamage() const { return lastDamage_; }
    // The next frame is drawn whole, as after SDL reports its render targets lost (any thread).
    void redrawWholeNextFrame() { keptFresh_ = true; }
    // Every texture is uploaded again as the next frame draws it, as after SDL reports its device
    // reset (any thread).
    void uploadAgainNextFrame() { texturesLost_ = true; }

protected:
    void onBeginFrame(const Color4B& clear) override;
    void onEndFrame() override;
    void onFlush(Batch& batch) override;
    void onClip(const std::optional<Rect>& designRect) override;

private:
    SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, bool ownsWindow, Redraw redraw);

    // Draws quads (corners in output pixels) clipped to clip: one SDL_RenderGeometry call.
    void draw(const Texture* texture, BlendMode blend, const PixelRect& clip, std::vector<Vertex>& vertices);
    // The kept frame at the output's size; false (and whole redraws from then on) when SDL has none.
    bool keepFrame();
    // Drops every GPU texture made so far (the kept frame's too); see uploadAgainNextFrame.
    void forgetTextures();
    // Draws again, into the kept frame, what this frame's quads put inside damage, skipping what
    // cannot change a pixel there: what an opaque quad hides, and black veils (drawn as darker colours).
    void redraw(const Damage& damage);

    struct State;  // shared with texture handles, so a texture outliving the renderer is harmless
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool ownsWindow_;
    Redraw redraw_;
    bool present_ = true;
    bool uploaded_ = false;        // a texture was uploaded this frame
    void (*flushGl_)() = nullptr;  // set on a driver whose frames reach GL only when flushed
    PixelRect output_, clip_;      // clip_: where draws land now (empty: nowhere)
    PixelRect view_;               // the widest clip: the viewport inside the output
    std::shared_ptr<State> state_;
    std::vector<std::shared_ptr<State>> retired_;  // owners of the textures made before a device reset
    std::atomic<bool> texturesLost_ = false;
    std::vector<int> indices_;

    // Redraw::Changes: the kept frame, and this frame's and the last frame's quads.
    SDL_Texture* kept_ = nullptr;
    PixelRect keptSize_;
    std::atomic<bool> keptFresh_ = false;  // holds no frame yet
    std::vector<DrawnQuad> drawn_, lastDrawn_;
    std::vector<const Texture*> drawnTextures_;  // beside drawn_, for the redraw
    Color4B clear_, lastClear_;
    Damage lastDamage_;
    std::vector<Vertex> redrawVertices_;
};

}  // namespace engine
