// What a kept frame must draw again: the damage between two frames' quads, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/FrameDamage.h"

using namespace engine;

namespace {

// Checks frame damage, quad coverage and veil shading on small hand-built frames, with no window
// or renderer. A helper turns a rectangle into a textured quad, frames are lists of such quads in
// paint order, and each test hands frames to the engine's functions and compares the result with
// numbers worked out by hand. The damage tests compare two frames, while the coverage and veil
// tests look at one frame and an area of the output. Coordinates run downwards from the top left,
// and this screen rectangle is both the default clip and the whole output.
const PixelRect kScreen{0, 0, 640, 1136};

// An axis-aligned quad of texture `texture` covering x..x+w, y..y+h in output pixels.
DrawnQuad quad(uint64_t texture, float x, float y, float w, float h, PixelRect clip = kScreen,
               uint8_t alpha = 255) {
    DrawnQuad q{texture, BlendMode::Normal, clip, {}};
    // The order is bottom left, bottom right, top left, top right. Tests that change single
    // corners rely on these indexes.
    const Vec2 corners[4] = {{x, y + h}, {x + w, y + h}, {x, y}, {x + w, y}};
    for (int i = 0; i < 4; ++i) q.corners[i] = {corners[i], Color4B{255, 255, 255, alpha}, {}};
    return q;
}

using Frame = std::vector<DrawnQuad>;

// The battle's shape in miniature: a field, two enemies, a label and the menu.
const DrawnQuad kField = quad(1, 0, 0, 640, 1136);
const DrawnQuad kEnemyA = quad(2, 100, 500, 120, 140);
const DrawnQuad kEnemyB = quad(2, 400, 500, 120, 140);
const DrawnQuad kLabel = quad(3, 280, 300, 80, 30);
const DrawnQuad kMenu = quad(4, 0, 900, 640, 236);
// It fills the screen, so counting it as changed would swell the damage to the full screen and
// hide any mistake in the smaller rectangles.
const DrawnQuad kBackdrop = quad(0, 0, 0, 640, 1136, kScreen, 180);

// The expected damage is compared as a vector, so the number of rectangles and their order matter
// as well as their edges.
struct Case {
    const char* what;
    Frame before, after;
    std::vector<PixelRect> damage;
};

std::string show(const std::vector<PixelRect>& rects) {
    std::string out;
    for (const PixelRect& r : rects) {
        out += "{" + std::to_string(r.x0) + "," + std::to_string(r.y0) + " " + std::to_string(r.x1) + "," +
               std::to_string(r.y1) + "} ";
    }
    // An empty list gets a word of its own, so that a failure message does not end in a blank.
    return out.empty() ? "nothing" : out;
}

}  // namespace

// Bounds reach one pixel past the quad on each side, then stop at the clip: enemy A at 100..220 by
// 500..640 gives {99, 499, 221, 641}. A quad that changed damages its old and new bounds together,
// and one found in only one frame damages its own bounds.
TEST(FrameDamage, EachChangeDamagesOnlyWhatItCoveredAndCovers) {
    // The old bounds run from 99 to 221 and the new ones from 102 to 224, so the joined damage
    // spans 99 to 224.
    DrawnQuad enemyAMoved = quad(2, 103, 500, 120, 140);
    DrawnQuad enemyAFaded = quad(2, 100, 500, 120, 140, kScreen, 128);
    DrawnQuad enemyAOtherPicture = quad(5, 100, 500, 120, 140);
    // Its bounds end at y 481 and enemy A's begin at 499, so the two changes never touch and are
    // expected as separate rectangles.
    DrawnQuad number = quad(3, 150, 450, 40, 30);
    // The new clip cuts the label at y 310, but the damage must still reach 331: the rows it no
    // longer covers have to be drawn again without it.
    DrawnQuad labelClipped = quad(3, 280, 300, 80, 30, PixelRect{0, 0, 640, 310});
    DrawnQuad enemyAAdditive = kEnemyA;
    enemyAAdditive.blend = BlendMode::Additive;
    const Frame battle{kField, kEnemyA, kEnemyB, kLabel, kMenu};
    const std::vector<Case> cases = {
        {"nothing changed", battle, battle, {}},
        {"an enemy moved 3 px", battle, {kField, enemyAMoved, kEnemyB, kLabel, kMenu}, {{99, 499, 224, 641}}},
        {"an enemy faded", battle, {kField, enemyAFaded, kEnemyB, kLabel, kMenu}, {{99, 499, 221, 641}}},
        {"an enemy on another picture",
         battle,
         {kField, enemyAOtherPicture, kEnemyB, kLabel, kMenu},
         {{99, 499, 221, 641}}},
        {"an enemy drawn additive",
         battle,
         {kField, enemyAAdditive, kEnemyB, kLabel, kMenu},
         {{99, 499, 221, 641}}},
        {"a damage number popped in",
         battle,
         {kField, kEnemyA, number, kEnemyB, kLabel, kMenu},
         {{149, 449, 191, 481}}},
        {"a damage number went",
         {kField, kEnemyA, number, kEnemyB, kLabel, kMenu},
         battle,
         {{149, 449, 191, 481}}},
        {"the label's clip moved over it",
         battle,
         {kField, kEnemyA, kEnemyB, labelClipped, kMenu},
         {{279, 299, 361, 331}}},
        {"an enemy died and a number popped in over it",
         battle,
         {kField, number, kEnemyB, kLabel, kMenu},
         {{99, 499, 221, 641}, {149, 449, 191, 481}}},
        {"both enemies moved, far apart",
         battle,
         {kField, enemyAMoved, quad(2, 400, 510, 120, 140), kLabel, kMenu},
         {{99, 499, 224, 641}, {399, 499, 521, 651}}},
        // A whole-screen veil between two changes must not count as changed.
        {"a letter of the conversation appeared while an enemy breathed under its backdrop",
         {kField, kEnemyA, kEnemyB, kBackdrop, kLabel},
         {kField, enemyAMoved, kEnemyB, kBackdrop, kLabel, number},
         {{99, 499, 224, 641}, {149, 449, 191, 481}}},
        {"a number went while an enemy moved",
         {kField, kEnemyA, kEnemyB, number, kMenu, kLabel},
         {kField, enemyAMoved, kEnemyB, kMenu, kLabel},
         {{99, 499, 224, 641}, {149, 449, 191, 481}}},
        {"a number went and another popped in",
         {kField, number, kEnemyA, kEnemyB, kMenu},
         {kField, kEnemyA, kEnemyB, quad(3, 450, 450, 40, 30), kMenu},
         {{149, 449, 191, 481}, {449, 449, 491, 481}}},
        {"a number popped in between the enemies while one moved and the label changed",
         battle,
         {kField, enemyAMoved, number, kEnemyB, labelClipped, kMenu},
         {{99, 499, 224, 641}, {149, 449, 191, 481}, {279, 299, 361, 331}}},
        {"a group of a dozen walked in while the label changed",
         {kField, kLabel, kMenu},
         {kField, kEnemyA, kEnemyA, kEnemyA, kEnemyA, kEnemyA, kEnemyA, kEnemyB, kEnemyB, kEnemyB, kEnemyB,
          kEnemyB, kEnemyB, labelClipped, kMenu},
         {{99, 499, 221, 641}, {399, 499, 521, 641}, {279, 299, 361, 331}}},
        {"the first frame", {}, battle, {kScreen}},
        {"the screen emptied", battle, {}, {kScreen}},
    };
    for (const Case& c : cases) {
        Damage damage = damageBetween(c.before, c.after);
        // A failed case does not stop the loop, so one run reports every case that differs.
        EXPECT_EQ(damage.getRects(), c.damage) << c.what << ": got " << show(damage.getRects());
    }
}

// Where they overlap their order shows; elsewhere each covers what it covered.
TEST(FrameDamage, TwoOverlappingQuadsSwappingPlacesDamageTheOneThatMovedInTheOrder) {
    DrawnQuad front = quad(2, 100, 100, 50, 50), back = quad(3, 120, 120, 50, 50);
    // Only the front quad's bounds are expected, 100 - 1 to 150 + 1. They hold the whole overlap,
    // 120..150 both ways, which is the only place where the swap can be seen.
    EXPECT_EQ(damageBetween({kField, back, front, kMenu}, {kField, front, back, kMenu}).getRects(),
              (std::vector<PixelRect>{{99, 99, 151, 151}}));
}

// Numbers popping in all over the field: at most four rectangles, and together they hold every one.
TEST(FrameDamage, ScatteredChangesJoinIntoAFewRectanglesHoldingThemAll) {
    Frame before{kField, kMenu}, after{kField};
    // The numbers step down a diagonal, from 40, 100 to 557, 881, so no two of them overlap.
    for (int i = 0; i < 12; ++i) after.push_back(quad(3, 40.0f + 47 * i, 100.0f + 71 * i, 30, 20));
    after.push_back(kMenu);
    Damage damage = damageBetween(before, after);
    EXPECT_LE(damage.getRects().size(), Damage::kMostRects);
    // The first and last quads are the field and the menu, which did not change, so the loop
    // leaves them out.
    for (size_t i = 1; i + 1 < after.size(); ++i) {
        PixelRect number = after[i].bounds();
        bool held = false;
        // The intersection equals the number only if this one rectangle holds it whole; a number
        // split between two rectangles would fail.
        for (const PixelRect& r : damage.getRects()) held = held || r.intersection(number) == number;
        EXPECT_TRUE(held) << "number " << i << " is left out of " << show(damage.getRects());
    }
    // One box around all twelve would be 549 by 803, or 440847 pixels, above the limit of 363520.
    // Joining everything into a single rectangle therefore fails here.
    EXPECT_LT(damage.area(), 640 * 1136 / 2);
}

TEST(FrameDamage, AQuadStaysInsideItsClipAndTheOutputHoldsWhatReachesPastIt) {
    // Mostly below the screen, like the menu's backdrop.
    DrawnQuad tall = quad(4, 0, 1000, 640, 540, PixelRect{0, 900, 640, 1136});
    // The top gets its margin, 1000 - 1, while the other three sides stop at the clip.
    EXPECT_EQ(tall.bounds(), (PixelRect{0, 999, 640, 1136}));
    DrawnQuad lost = quad(2, 0, 0, 10, 10);
    // No bounds can be worked out from a corner that is not a number, so the quad must count as
    // filling its whole clip rather than nothing.
    lost.corners[1].position.x = std::nanf("");
    EXPECT_EQ(lost.bounds(), kScreen);
    DrawnQuad far = quad(2, -1.0e9f, 0, 2.0e9f, 10);
    // The left and right edges lie a billion pixels out and come back to the clip, while the
    // bottom keeps its margin, 10 + 1.
    EXPECT_EQ(far.bounds(), (PixelRect{0, 0, 640, 11}));
}

// What the redraw may skip: an opaque quad hides all before it only where it covers every pixel.
TEST(FrameDamage, OnlyAnAxisAlignedQuadOverTheWholeAreaCoversIt) {
    const PixelRect area{100, 200, 300, 400};
    DrawnQuad turned = quad(1, 50, 150, 300, 300);
    // Turned a little: its corners reach past the area on every side, its edges cut the area's corners.
    turned.corners[0].position = {90, 420}, turned.corners[1].position = {320, 380};
    // The bounding box, 60..320 by 140..420, holds the area, yet at x 300 the bottom edge is
    // already at about y 383, above the area's corner at 400. Checking the bounds alone would
    // wrongly say it covers.
    turned.corners[2].position = {60, 180}, turned.corners[3].position = {290, 140};
    DrawnQuad mirrored = quad(1, 50, 150, 300, 300);
    // Swapping left and right in both rows flips the picture but leaves the same pixels covered,
    // so the answer must not depend on which corner comes first.
    std::swap(mirrored.corners[0], mirrored.corners[1]);
    std::swap(mirrored.corners[2], mirrored.corners[3]);
    const struct {
        const char* what;
        DrawnQuad quad;
        bool covers;
    } cases[] = {
        {"the field", kField, true},
        {"exactly the area", quad(1, 100, 200, 200, 200), true},
        {"a pixel short on the right", quad(1, 100, 200, 199, 200), false},
        {"a third of a pixel short at the top", quad(1, 100, 200.33f, 200, 199.67f), false},
        {"over it, but clipped short of it", quad(1, 0, 0, 640, 1136, PixelRect{0, 0, 640, 390}), false},
        {"turned", turned, false},
        {"mirrored", mirrored, true},
        {"an enemy inside it", kEnemyA, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.quad.covers(area), c.covers) << c.what;
    auto allOpaque = [](size_t) { return true; };
    EXPECT_EQ(lastCovering(Frame{kField, kEnemyA, kMenu}, area, allOpaque), 0u);
    // The 2 is the frame's length, not an index: it is the result when no quad covers the area.
    EXPECT_EQ(lastCovering(Frame{kEnemyA, kMenu}, area, allOpaque), 2u) << "none: the clear colour shows";
    // Both fields cover the area, but the caller's test accepts only index 0, so the later one is
    // passed over.
    EXPECT_EQ(lastCovering(Frame{kField, kField, kEnemyA}, area, [](size_t i) { return i == 0; }), 0u)
        << "a translucent picture over the field hides nothing";
}

// A black veil over the whole view is drawn as darker colours of what it covers, only where that
// gives the same picture.
TEST(FrameDamage, ABlackVeilOverTheWholeViewDarkensWhatItCovers) {
    const Color4B black{0, 0, 0, 255};
    // The defaults give a veil over the full screen; clip and width let a case make it fall short.
    auto veil = [](uint8_t alpha, PixelRect clip = kScreen, float width = 640) {
        DrawnQuad q = quad(0, 0, 0, width, 1136, clip, alpha);
        for (Vertex& v : q.corners) v.color = {0, 0, 0, alpha};
        return q;
    };
    DrawnQuad grey = veil(180);
    // Grey adds light of its own, which multiplying the colours beneath cannot reproduce.
    for (Vertex& v : grey.corners) v.color = {60, 60, 60, 180};
    DrawnQuad textured = veil(180);
    // With a texture the vertex colour alone no longer tells what is drawn, so this must stay an
    // ordinary quad.
    textured.textureId = 7;
    DrawnQuad glow = kEnemyB;
    glow.blend = BlendMode::Additive;
    DrawnQuad graded = veil(180);
    // With unequal corner alphas there is no single factor for everything beneath.
    graded.corners[0].color.a = 100;
    const PixelRect letterbox{0, 100, 640, 1036};
    // A black veil of alpha a leaves (255 - a) / 255 of what it covers: 75 / 255, about 0.294, for
    // alpha 180. Under a second veil of alpha 128 the factors multiply, to about 0.146.
    const float k = 75.0f / 255, k2 = 75.0f / 255 * 127 / 255;
    // Each shade is the factor for the quad at the same index. A veil folded into the others gets
    // 0, and quads painted after it keep 1. Where a veil cannot be folded, it and what it covers
    // stay at 1. The clear colour must be black because no quad's factor can darken it.
    const struct {
        const char* what;
        Frame frame;
        Color4B clear;
        PixelRect view;
        std::vector<float> shade;
    } cases[] = {
        {"a dialog over the battle", {kField, kEnemyA, veil(180), kMenu}, black, kScreen, {k, k, 0, 1}},
        {"two dialogs", {kField, veil(180), kEnemyA, veil(128)}, black, kScreen, {k2, 0, 127.0f / 255, 0}},
        {"a veil as clear as air", {kField, veil(0), kEnemyA}, black, kScreen, {1, 0, 1}},
        {"a letterboxed view", {kField, veil(180, letterbox)}, black, letterbox, {k, 0}},
        {"a veil short of the view", {kField, veil(180, kScreen, 600)}, black, kScreen, {1, 1}},
        {"a veil clipped short of the view", {kField, veil(180, letterbox)}, black, kScreen, {1, 1}},
        {"a grey veil", {kField, grey}, black, kScreen, {1, 1}},
        {"a black picture", {kField, textured}, black, kScreen, {1, 1}},
        {"a veil fading from one corner", {kField, graded}, black, kScreen, {1, 1}},
        {"an opaque black cover", {kField, veil(255)}, black, kScreen, {1, 1}},
        {"a clear colour not black", {kField, veil(180)}, Color4B{90, 0, 0, 255}, kScreen, {1, 1}},
        {"a glow under the veil", {kField, glow, veil(180)}, black, kScreen, {1, 1, 1}},
        {"a glow over the veil", {kField, veil(180), glow}, black, kScreen, {k, 0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<float> shade = shadeUnderVeils(c.frame, c.view, c.clear);
        // The sizes must agree before the loop below indexes both lists; a mismatch ends the test
        // at once.
        ASSERT_EQ(shade.size(), c.shade.size()) << c.what;
        for (size_t i = 0; i < shade.size(); ++i)
            EXPECT_NEAR(shade[i], c.shade[i], 1e-6) << c.what << ", quad " << i;
    }
}
