// The aspect rule, applied at launch and again whenever the window changes shape.
#include "DesignResolution.h"

#include <cmath>

engine::ResolutionPolicy DesignResolution::policyFor(engine::Size framePixels) {
    // A quotient that equals 0.74 exactly rounds to the same double as the constant.
    double ratio = static_cast<double>(framePixels.width) / static_cast<double>(framePixels.height);
    if (std::isnan(ratio) || ratio <= kFixedWidthMaxAspect) return engine::ResolutionPolicy::FixedWidth;
    return engine::ResolutionPolicy::ShowAll;
}

void DesignResolution::apply(engine::Director& director, engine::Size framePixels) {
    director.setFrameSize(framePixels);
    director.setDesignResolutionSize(kDesignSize, policyFor(framePixels));
}
