// The aspect rule on the director: tall frames show the full design width, squarer ones the whole design.
#include "DesignResolution.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Director;
using engine::ResolutionPolicy;
using engine::Size;

namespace {

// A ratio of exactly 0.74 still takes FixedWidth and 0.741 takes ShowAll, so the bound belongs to
// the tall side. The 0x0 frame divides to NaN, for which every ordered comparison is false. It
// lands on FixedWidth only as long as ShowAll is the branch that has to prove its ratio is above
// the bound.
TEST(DesignResolution, PolicyFollowsTheFramesShape) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
    } cases[] = {
        {{1080, 1920}, ResolutionPolicy::FixedWidth},  // 0.5625
        {{1536, 2048}, ResolutionPolicy::ShowAll},     // 0.75
        {{740, 1000}, ResolutionPolicy::FixedWidth},   // exactly 0.74
        {{370, 500}, ResolutionPolicy::FixedWidth},    // exactly 0.74
        {{741, 1000}, ResolutionPolicy::ShowAll},     {{640, 1136}, ResolutionPolicy::FixedWidth},
        {{1920, 1080}, ResolutionPolicy::ShowAll},    {{0, 0}, ResolutionPolicy::FixedWidth},  // not a number
    };
    for (const Case& c : cases) {
        // The reset comes before getInstance, so the reference is to this case's director and no
        // policy is left from the case before.
        Director::reset();
        Director& director = *Director::getInstance();
        DesignResolution::apply(director, c.frame);
        EXPECT_EQ(director.getResolutionPolicy(), c.policy) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(director.getFrameSize(), c.frame);
        EXPECT_EQ(director.getDesignResolutionSize(), DesignResolution::kDesignSize);
    }
    Director::reset();
}

TEST(DesignResolution, FixedWidthShowsTheWholeWidthAndShowAllTheWholeDesign) {
    Director::reset();
    Director& director = *Director::getInstance();
    DesignResolution::apply(director, Size(1080, 1920));
    EXPECT_FLOAT_EQ(director.getVisibleSize().width, 640);
    EXPECT_NEAR(director.getVisibleSize().height, 1920 * 640 / 1080.0, 0.5);

    // The same director is set up a second time, so this call has to replace the first policy. The
    // frame allows scales of 1536/640 = 2.4 and 2048/1136 = 1.803. ShowAll takes the smaller, and
    // the design is then about 1154 of the 1536 pixels wide.
    DesignResolution::apply(director, Size(1536, 2048));
    EXPECT_FLOAT_EQ(director.getVisibleSize().width, 640);
    EXPECT_FLOAT_EQ(director.getVisibleSize().height, 1136);
    // Scaled to fit the height, with bars left and right.
    EXPECT_NEAR(director.getScaleX(), 2048 / 1136.0, 1e-4);
    Director::reset();
}

}  // namespace
