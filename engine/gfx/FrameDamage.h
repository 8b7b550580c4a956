// What changed on screen between two frames, worked out from the quads each frame drew: a back end
// that keeps its last frame redraws only the damaged rectangle, and an idle screen costs almost nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/gfx/Renderer.h"

namespace engine {

// Output pixels, origin top-left, x1 and y1 exclusive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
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
};

// The rectangle outside which `before` and `after`, drawn over the same clear colour, give the same
// pixels: every quad that is not the same quad in the same place of the other frame's order damages
// its bounds in both frames (what it covered and what it covers).
PixelRect damageBetween(const std::vector<DrawnQuad>& before, const std::vector<DrawnQuad>& after);

}  // namespace engine
