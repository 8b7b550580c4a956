// The 640 × 1136 portrait design and the rule that picks how it fills a window: a screen as tall as
// the design or taller (9:16 to 9:21 phones) shows the full width and more field above and below;
// any squarer one (9:13 phones, tablets, desktop windows) the whole design with borders at the
// sides. So no screen is ever shorter than the design: nothing is cut off or covered.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Director.h"

class DesignResolution {
public:
    static constexpr engine::Size kDesignSize{640, 1136};
    // Width over height at or below which the design is shown fixed-width: the design's own shape.
    static constexpr double kFixedWidthMaxAspect = 640.0 / 1136.0;

    // FixedWidth when width / height ≤ 640 / 1136 or the ratio is not a number, else ShowAll.
    static engine::ResolutionPolicy policyFor(engine::Size framePixels);
    // Sets the director's frame size and the design size with the policy of that frame.
    static void apply(engine::Director& director, engine::Size framePixels);
};
