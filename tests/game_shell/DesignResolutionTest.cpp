// The aspect rule on the director: frames as tall as the design or taller show the full design width,
// squarer ones the whole design.
#include "DesignResolution.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Director;
using engine::ResolutionPolicy;
using engine::Size;

namespace {

TEST(DesignResolution, PolicyFollowsTheFramesShape) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
    } cases[] = {
        {{1080, 1920}, ResolutionPolicy::FixedWidth},  // 0.5625, 9:16
        {{390, 844}, ResolutionPolicy::FixedWidth},    // a phone, 0.462
        {{360, 800}, ResolutionPolicy::FixedWidth},    // a tall phone, 0.45
        {{640, 1136}, ResolutionPolicy::FixedWidth},   // the design
        {{320, 568}, ResolutionPolicy::FixedWidth},    // the design's shape exactly
        {{321, 568}, ResolutionPolicy::ShowAll},       // a hair squarer
        {{700, 1000}, ResolutionPolicy::ShowAll},      // between phone and tablet
        {{600, 900}, ResolutionPolicy::ShowAll},      {{740, 1000}, ResolutionPolicy::ShowAll},
        {{1536, 2048}, ResolutionPolicy::ShowAll},                                             // 0.75
        {{1920, 1080}, ResolutionPolicy::ShowAll},    {{0, 0}, ResolutionPolicy::FixedWidth},  // not a number
    };
    for (const Case& c : cases) {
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

// From 9:21 to 4:3, upright or lying: the whole 640 × 1136 design is on the screen (the scenes'
// size is never shorter or narrower than it) and inside the frame, so nothing is cut or covered.
TEST(DesignResolution, NoShapeFrom9By21To4By3CutsTheDesign) {
    for (int width = 400; width <= 1600; width += 7) {
        for (int height : {width * 21 / 9, width * 16 / 9, width * 13 / 9, width * 10 / 7, width * 4 / 3,
                           width * 5 / 4, width, width * 3 / 4}) {
            Director::reset();
            Director& director = *Director::getInstance();
            DesignResolution::apply(director, Size(width, height));
            const std::string shape = std::to_string(width) + "x" + std::to_string(height);
            EXPECT_FLOAT_EQ(director.getWinSize().width, 640) << shape;
            EXPECT_GE(director.getWinSize().height, 1136 - 1e-3) << shape;
            const engine::Rect view = director.getViewportRect();
            EXPECT_GE(view.origin.x, -1e-3) << shape;
            EXPECT_GE(view.origin.y, -1e-3) << shape;
            EXPECT_LE(view.origin.x + view.size.width, width + 1e-2) << shape;
            EXPECT_LE(view.origin.y + view.size.height, height + 1e-2) << shape;
        }
    }
    Director::reset();
}

}  // namespace
