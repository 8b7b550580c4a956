// What changed on screen between two frames, worked out from the quads each frame drew, and which of
// them a redraw can skip: a back end that keeps its last frame redraws only the damaged rectangles,
// and an idle screen costs almost nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/Renderer.h"

namespace engine {

// Output pixels, origin top-left, x1 and y1 exclusive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    int64_t area() const { return isEmpty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
    PixelRect intersection(const PixelRect& other) const;
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect unionWith(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

// One quad as it reached the output: corners in output pixels, the clip in force.
struct DrawnQuad {
    uint64_t textureId = 0;  // 0: a solid quad
    BlendMode blend = BlendMode::Normal;
    PixelRect clip;
    Quad corners;

    bool sameAs(const DrawnQuad& other) const;
    // The pixels it can touch: its corners' bounds with a pixel's margin, inside its clip.
    PixelRect bounds() const;
    // Axis-aligned, and every pixel of area inside both its corners and its clip.
    bool covers(const PixelRect& area) const;
    // One colour at every corner.
    bool isUniform() const;
};

// A few rectangles that hold every damaged pixel. They may overlap: a pixel drawn again twice gets
// the same colour twice.
class Damage {
public:
    static constexpr size_t kMostRects = 4;

    // Joins r to a rectangle it mostly overlaps; past kMostRects, the two whose join adds least.
    void add(const PixelRect& r);
    const std::vector<PixelRect>& getRects() const { return rects_; }
    bool isEmpty() const { return rects_.empty(); }
    // Pixels drawn again (those in two rectangles twice).
    int64_t area() const;

private:
    std::vector<PixelRect> rects_;
};

// Where `before` and `after`, drawn over the same clear colour, may give different pixels: every
// quad that is not the same quad in the same place of the other frame's order damages its bounds in
// both frames (what it covered and what it covers).
Damage damageBetween(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& after);

// What a kept frame redraws can skip without changing a pixel.
//
// A black veil over the whole view (a dialog's backdrop) darkens every pixel under it alike, and
// darkening commutes with blending: what lies under it can be drawn darker instead, a pass less over
// the redrawn area. The share of its colour each quad keeps under the veils drawn after it; 0 for a
// veil itself, which is not drawn. view is the widest clip of the frame; the clear colour must be
// black, as a veil leaves black black: else every quad keeps all of its colour.
std::vector<float> shadeUnderVeils(const std::vector<DrawnQuad>& quads, const PixelRect& view,
                                   const Color4B& clear);

// The last quad that hides all of area (opaque by isOpaque, axis-aligned, covering it): nothing
// before it shows there, not even the clear colour. quads.size() when none does.
template <typename IsOpaque>
size_t lastCovering(const std::vector<DrawnQuad>& quads, const PixelRect& area, IsOpaque isOpaque) {
    for (size_t i = quads.size(); i-- > 0;) {
        if (quads[i].covers(area) && isOpaque(i)) return i;
    }
    return quads.size();
}

}  // namespace engine
