// A picture compared with its committed reference, with the tolerance that lets two rasterisers
// differ at edges and nothing else: a black, shifted or changed frame fails. MT_UPDATE_GOLDEN=1
// rewrites the reference instead; a mismatch writes the picture and a diff beside the build.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/Image.h"

namespace testsupport {

struct GoldenTolerance {
    int channel = 40;      // a pixel differs when one of its colour channels is off by more than this
    double share = 0.002;  // and the picture matches while at most this share of its pixels differ
    int scale = 1;         // the reference is kept at 1/scale of the size, each pixel a box's mean
};

// The picture with each scale × scale box averaged into one pixel (the size must divide).
inline engine::Image boxScaled(const engine::Image& image, int scale) {
    if (scale == 1) return image;
    engine::Image out;
    out.width = image.width / scale;
    out.height = image.height / scale;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) sum += image.pixel(x * scale + dx, y * scale + dy)[c];
                out.pixel(x, y)[c] = static_cast<uint8_t>((sum + scale * scale / 2) / (scale * scale));
            }
    return out;
}

struct GoldenDifference {
    size_t differing = 0;  // pixels off by more than the channel tolerance
    size_t pixels = 0;
    engine::Image diff;  // the reference greyed, each differing pixel red
};

inline GoldenDifference compareWithGolden(const engine::Image& actual, const engine::Image& expected,
                                          int channelTolerance) {
    GoldenDifference result;
    result.pixels = static_cast<size_t>(actual.width) * actual.height;
    result.diff = expected;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            const uint8_t* a = actual.pixel(x, y);
            const uint8_t* e = expected.pixel(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[c] - e[c]));
            uint8_t* d = result.diff.pixel(x, y);
            const auto grey = static_cast<uint8_t>((e[0] + e[1] + e[2]) / 6 + 64);
            if (worst > channelTolerance) {
                ++result.differing;
                d[0] = 255, d[1] = 0, d[2] = 0;
            } else {
                d[0] = d[1] = d[2] = grey;
            }
            d[3] = 255;
        }
    return result;
}

inline bool updatingGoldens() {
    const char* update = std::getenv("MT_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

inline void expectMatchesGolden(const engine::Image& actual, const std::string& goldenPath,
                                GoldenTolerance tolerance = {}) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(tolerance.scale >= 1 && actual.width % tolerance.scale == 0 &&
                actual.height % tolerance.scale == 0)
        << actual.width << "x" << actual.height << " does not divide by " << tolerance.scale;
    const engine::Image scaled = boxScaled(actual, tolerance.scale);
    if (updatingGoldens()) {
        fs::create_directories(fs::path(goldenPath).parent_path());
        ASSERT_TRUE(scaled.savePng(goldenPath)) << goldenPath;
        std::printf("rewrote %s\n", goldenPath.c_str());
        return;
    }
    std::string error;
    auto expected = engine::Image::loadFile(goldenPath, &error);
    ASSERT_TRUE(expected) << error << " (a new picture's reference is written with MT_UPDATE_GOLDEN=1)";
    ASSERT_EQ(expected->width, scaled.width) << goldenPath;
    ASSERT_EQ(expected->height, scaled.height) << goldenPath;

    GoldenDifference difference = compareWithGolden(scaled, *expected, tolerance.channel);
    if (difference.differing <= difference.pixels * tolerance.share) return;
    const fs::path failures = fs::path(MT_BINARY_DIR) / "golden-failures";
    fs::create_directories(failures);
    const std::string stem = fs::path(goldenPath).stem().string();
    const std::string actualPath = (failures / (stem + ".actual.png")).string();
    const std::string diffPath = (failures / (stem + ".diff.png")).string();
    actual.savePng(actualPath);
    difference.diff.savePng(diffPath);
    ADD_FAILURE()
        << goldenPath << ": " << difference.differing << " of " << difference.pixels
        << " pixels differ by more than " << tolerance.channel << " (at most "
        << static_cast<size_t>(difference.pixels * tolerance.share) << " may); the picture drawn is "
        << actualPath << ", the difference " << diffPath
        << ". After a deliberate change, look at it and rewrite the reference with MT_UPDATE_GOLDEN=1.";
}

}  // namespace testsupport
