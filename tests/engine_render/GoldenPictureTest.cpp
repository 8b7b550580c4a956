// The golden comparison itself: what a rasteriser may change at edges passes, a black, shifted or
// recoloured frame fails and leaves the picture and its difference beside the build.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/Golden.h"
#include "tests/support/Screenshots.h"

namespace {

using engine::Image;
namespace fs = std::filesystem;

// Keeps MT_UPDATE_GOLDEN out of a test that must compare.
class Comparing : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* update = std::getenv("MT_UPDATE_GOLDEN")) saved_ = update;
        unsetenv("MT_UPDATE_GOLDEN");
    }
    void TearDown() override {
        if (!saved_.empty()) setenv("MT_UPDATE_GOLDEN", saved_.c_str(), 1);
    }
    std::string saved_;
};

Image load(const std::string& path) {
    auto image = Image::loadFile(path);
    EXPECT_TRUE(image) << path;
    return image ? *image : Image{};
}

// Each pixel drawn as a scale × scale block: the full-size frame whose half-size reference is image.
Image blownUp(const Image& image, int scale) {
    Image out;
    out.width = image.width * scale;
    out.height = image.height * scale;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            std::copy_n(image.pixel(x / scale, y / scale), 4, out.pixel(x, y));
    return out;
}

// The picture moved right and down by dx, dy pixels, the uncovered edge left as it was.
Image shifted(const Image& image, int dx, int dy) {
    Image out = image;
    for (int y = dy; y < image.height; ++y)
        for (int x = dx; x < image.width; ++x) std::copy_n(image.pixel(x - dx, y - dy), 4, out.pixel(x, y));
    return out;
}

void eachChannel(Image& image, const std::function<int(int, int, int)>& change) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                image.pixel(x, y)[c] =
                    static_cast<uint8_t>(std::clamp(change(x, y, image.pixel(x, y)[c]), 0, 255));
}

struct Case {
    const char* name;
    std::function<void(Image&)> change;
    bool matches;
};

const Case kCases[] = {
    {"the same frame", [](Image&) {}, true},
    {"noise of a few levels everywhere",
     [](Image& i) { eachChannel(i, [](int x, int y, int v) { return v + (x * 7 + y * 3) % 7 - 3; }); }, true},
    {"a handful of edge pixels off",
     [](Image& i) {
         for (int k = 0; k < 100; ++k)
             std::fill_n(i.pixel(k * 5 % i.width, k * 11 % i.height), 3, uint8_t{255});
     },
     true},
    {"a black frame", [](Image& i) { eachChannel(i, [](int, int, int) { return 0; }); }, false},
    {"brighter by a fifth", [](Image& i) { eachChannel(i, [](int, int, int v) { return v + 51; }); }, false},
    {"moved right by a pixel", [](Image& i) { i = shifted(i, 1, 0); }, false},
    {"moved down by a pixel", [](Image& i) { i = shifted(i, 0, 1); }, false},
};

TEST_F(Comparing, GameScreensAgainstTheirHalfSizeReferences) {
    // Committed references of the game stand for the frames they were made from: a busy screen and
    // the flattest one, the special attack's flash.
    for (const char* name : {"battle_fight", "sp_attack"}) {
        const std::string golden = std::string(MT_SOURCE_DIR "/tests/data/golden/") + name + ".png";
        const fs::path failures = fs::path(MT_BINARY_DIR) / "golden-failures";
        const Image frame = blownUp(load(golden), 2);
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(name) + ": " + c.name);
            Image actual = frame;
            c.change(actual);
            fs::remove(failures / (std::string(name) + ".diff.png"));
            if (c.matches) {
                testsupport::expectMatchesGolden(actual, golden, testsupport::kScreenTolerance);
                continue;
            }
            EXPECT_NONFATAL_FAILURE(
                testsupport::expectMatchesGolden(actual, golden, testsupport::kScreenTolerance),
                "pixels differ by more than 40");
            EXPECT_TRUE(fs::exists(failures / (std::string(name) + ".diff.png")));
            EXPECT_EQ(load((failures / (std::string(name) + ".actual.png")).string()).width, 640)
                << "the picture drawn is kept at its own size";
        }
    }
}

TEST_F(Comparing, AnEnginePictureAgainstItsFullSizeReference) {
    const std::string golden = MT_SOURCE_DIR "/tests/data/render/golden/small_scene.png";
    const Image picture = load(golden);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Image actual = picture;
        c.change(actual);
        if (c.matches)
            testsupport::expectMatchesGolden(actual, golden);
        else
            EXPECT_NONFATAL_FAILURE(testsupport::expectMatchesGolden(actual, golden), "pixels differ");
    }
}

TEST_F(Comparing, AMissingReferenceSaysHowToMakeOne) {
    EXPECT_FATAL_FAILURE(testsupport::expectMatchesGolden(engine::Image{}, "/nonexistent/none.png"),
                         "written with MT_UPDATE_GOLDEN=1");
}

}  // namespace
