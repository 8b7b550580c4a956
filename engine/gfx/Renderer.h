// The renderer interface: quads, solid rectangles and clips in design points, batched per texture
// for every back end. Back ends: SdlRenderer (SDL_RenderGeometry, window or offscreen) and NullRenderer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/gfx/Image.h"

namespace engine {

class Texture;

// One corner of a quad. Positions are design points (origin bottom-left, y up), already through the
// node's full transform; uv is normalised texture space (origin top-left, v down). Colours are
// straight alpha: rgb is the tint, a the opacity; the back end multiplies them with the texel.
// The layout matches SDL_Vertex so the SDL back end hands batches over without copying.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

// Corner order of every quad: bottom-left, bottom-right, top-left, top-right (two triangles 0-1-2, 2-1-3).
using Quad = Vertex[4];

enum class BlendMode : uint8_t {
    Normal,    // src·a + dst·(1 − a)
    Additive,  // src·a + dst: glows and flashes
};

// What one frame submitted: tests read these from the null renderer.
struct FrameStats {
    size_t quads = 0;
    size_t batches = 0;   // draw calls: a run of consecutive quads with one texture and blend mode
    size_t textures = 0;  // distinct textures drawn this frame (solid quads not counted)
    size_t clips = 0;     // pushClip calls
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame: clears the output and sets the mapping from design points to output pixels.
    // viewport is the output rectangle (pixels, origin top-left) that shows designSize.
    void beginFrame(const Color4B& clear, const Rect& viewport, const Size& designSize);
    // Flushes what is pending and finishes the frame (a window back end presents it).
    void endFrame();

    // A textured quad; texture == nullptr draws a solid quad in the vertices' colours.
    void drawQuad(const Texture* texture, const Quad& quad, BlendMode blend = BlendMode::Normal);
    // A solid, axis-aligned or transformed rectangle: rect in content coordinates.
    void drawSolidRect(const Rect& rect, const AffineTransform& transform, const Color4B& color);

    // Clips everything drawn until the matching pop to rect (design points, axis-aligned),
    // intersected with the clip already in force.
    void pushClip(const Rect& designRect);
    void popClip();
    // The clip in force, if any (design points).
    std::optional<Rect> currentClip() const;

    // The last finished frame as RGBA rows top to bottom; nothing when the back end has no pixels.
    virtual std::optional<Image> readPixels() = 0;
    // readPixels then a PNG file; false (with a log line naming the file) when either fails.
    bool saveScreenshot(const std::string& path);

    // Output size in pixels.
    virtual Size getOutputSize() const = 0;

    const FrameStats& getFrameStats() const { return lastFrame_; }

    // Design point → output pixel (origin top-left), with the mapping of the current frame.
    Vec2 designToPixel(Vec2 design) const {
        return {viewport_.origin.x + design.x * pixelScaleX_,
                viewport_.origin.y + (designSize_.height - design.y) * pixelScaleY_};
    }

protected:
    // A run of quads that share a texture and blend mode: 4 vertices per quad.
    struct Batch {
        const Texture* texture = nullptr;
        BlendMode blend = BlendMode::Normal;
        std::vector<Vertex>& vertices;
        size_t quadCount() const { return vertices.size() / 4; }
    };

    virtual void onBeginFrame(const Color4B& clear) = 0;
    virtual void onEndFrame() = 0;
    // Draws a batch. The back end may rewrite the vertices in place (they are dropped afterwards).
    virtual void onFlush(Batch& batch) = 0;
    // The clip changed (nothing pending); nullopt lifts it.
    virtual void onClip(const std::optional<Rect>& designRect) {}

    Rect viewport_;
    Size designSize_;
    float pixelScaleX_ = 1, pixelScaleY_ = 1;

private:
    void flush();

    const Texture* pendingTexture_ = nullptr;
    BlendMode pendingBlend_ = BlendMode::Normal;
    std::vector<Vertex> pending_;
    std::vector<Rect> clips_;
    std::vector<const Texture*> frameTextures_;
    FrameStats current_, lastFrame_;
    bool inFrame_ = false;
};

}  // namespace engine
