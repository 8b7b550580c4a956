// Offscreen pictures on top of any area's fixture: the folder they go to (MT_SCREENSHOT_DIR when it
// is set, else beside the build) and a shot of the running scene, a whole screen that matches its
// reference under tests/data/golden (kept at half size: two rasterisers' edges average out there).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/Image.h"
#include "engine/scene/Screenshot.h"
#include "tests/support/Golden.h"

namespace testsupport {

// A whole screen is kept at half size; the flattest screen (the special attack's white flash) moved
// by one pixel still differs in 0.1 % of its pixels, so at most 0.05 % may.
inline constexpr GoldenTolerance kScreenTolerance{.channel = 40, .share = 0.0005, .scale = 2};

template <class Fixture>
class Screenshots : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        const char* dir = std::getenv("MT_SCREENSHOT_DIR");
        folder = dir && *dir ? dir : MT_BINARY_DIR "/screenshots";
        std::filesystem::create_directories(folder);
    }
    void shoot(const std::string& name) {
        std::string path = folder + "/" + name;
        std::filesystem::remove(path);
        ASSERT_TRUE(screenshot.saveRunningScene(path));
        auto image = engine::Image::loadFile(path);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, 640);
        ASSERT_EQ(image->height, 1136);
        expectMatchesGolden(*image, MT_SOURCE_DIR "/tests/data/golden/" + name, kScreenTolerance);
    }

    std::string folder;
    engine::Screenshot screenshot;
};

}  // namespace testsupport
