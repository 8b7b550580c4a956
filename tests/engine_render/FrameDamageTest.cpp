// What a kept frame must draw again: the damage between two frames' quads, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/FrameDamage.h"

using namespace engine;

namespace {

const PixelRect kScreen{0, 0, 640, 1136};

// An axis-aligned quad of texture `texture` covering x..x+w, y..y+h in output pixels.
DrawnQuad quad(uint64_t texture, float x, float y, float w, float h, PixelRect clip = kScreen,
               uint8_t alpha = 255) {
    DrawnQuad q{texture, BlendMode::Normal, clip, {}};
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
    return out.empty() ? "nothing" : out;
}

}  // namespace

TEST(FrameDamage, EachChangeDamagesOnlyWhatItCoveredAndCovers) {
    DrawnQuad enemyAMoved = quad(2, 103, 500, 120, 140);
    DrawnQuad enemyAFaded = quad(2, 100, 500, 120, 140, kScreen, 128);
    DrawnQuad enemyAOtherPicture = quad(5, 100, 500, 120, 140);
    DrawnQuad number = quad(3, 150, 450, 40, 30);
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
        {"the first frame", {}, battle, {kScreen}},
        {"the screen emptied", battle, {}, {kScreen}},
    };
    for (const Case& c : cases) {
        Damage damage = damageBetween(c.before, c.after);
        EXPECT_EQ(damage.getRects(), c.damage) << c.what << ": got " << show(damage.getRects());
    }
}

TEST(FrameDamage, TwoOverlappingQuadsSwappingPlacesDamageBoth) {
    DrawnQuad front = quad(2, 100, 100, 50, 50), back = quad(3, 120, 120, 50, 50);
    EXPECT_EQ(damageBetween({kField, back, front, kMenu}, {kField, front, back, kMenu}).getRects(),
              (std::vector<PixelRect>{{99, 99, 171, 171}}));
}

// Numbers popping in all over the field: at most four rectangles, and together they hold every one.
TEST(FrameDamage, ScatteredChangesJoinIntoAFewRectanglesHoldingThemAll) {
    Frame before{kField, kMenu}, after{kField};
    for (int i = 0; i < 12; ++i) after.push_back(quad(3, 40.0f + 47 * i, 100.0f + 71 * i, 30, 20));
    after.push_back(kMenu);
    Damage damage = damageBetween(before, after);
    EXPECT_LE(damage.getRects().size(), Damage::kMostRects);
    for (size_t i = 1; i + 1 < after.size(); ++i) {
        PixelRect number = after[i].bounds();
        bool held = false;
        for (const PixelRect& r : damage.getRects()) held = held || r.intersection(number) == number;
        EXPECT_TRUE(held) << "number " << i << " is left out of " << show(damage.getRects());
    }
    EXPECT_LT(damage.area(), 640 * 1136 / 2);
}

TEST(FrameDamage, AQuadStaysInsideItsClipAndTheOutputHoldsWhatReachesPastIt) {
    // Mostly below the screen, like the menu's backdrop.
    DrawnQuad tall = quad(4, 0, 1000, 640, 540, PixelRect{0, 900, 640, 1136});
    EXPECT_EQ(tall.bounds(), (PixelRect{0, 999, 640, 1136}));
    DrawnQuad lost = quad(2, 0, 0, 10, 10);
    lost.corners[1].position.x = std::nanf("");
    EXPECT_EQ(lost.bounds(), kScreen);
    DrawnQuad far = quad(2, -1.0e9f, 0, 2.0e9f, 10);
    EXPECT_EQ(far.bounds(), (PixelRect{0, 0, 640, 11}));
}
