// The 640 × 1136 portrait design and the rule that picks how it fills a window: tall screens show
// the full width, squarer ones (tablets, most desktop windows) the whole design with borders.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Director.h"

class DesignResolution {
public:
    static constexpr engine::Size kDesignSize{640, 1136};
    // Width over height at or below which the design is shown fixed-width.
    static constexpr double kFixedWidthMaxAspect = 0.74;

    // FixedWidth when width / height ≤ 0.74 or the ratio is not a number, else ShowAll.
    static engine::ResolutionPolicy policyFor(engine::Size framePixels);
    // Sets the director's frame size and the design size with the policy of that frame.
    static void apply(engine::Director& director, engine::Size framePixels);
};
