// The aspect rule, applied at launch and again whenever the window changes shape.
#include "DesignResolution.h"

#include <cmath>

engine::ResolutionPolicy DesignResolution::policyFor(engine::Size framePixels) {
    // Compared as products: 320 × 568 is the design's shape exactly, and must not round past it.
    const double w = framePixels.width, h = framePixels.height;
    if (std::isnan(w / h) || w * kDesignSize.height <= h * kDesignSize.width)
        return engine::ResolutionPolicy::FixedWidth;
    return engine::ResolutionPolicy::ShowAll;
}

void DesignResolution::apply(engine::Director& director, engine::Size framePixels) {
    director.setFrameSize(framePixels);
    director.setDesignResolutionSize(kDesignSize, policyFor(framePixels));
}
