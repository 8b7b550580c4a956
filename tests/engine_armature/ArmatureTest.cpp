// Armatures: bones posed through their parents, movements looping or ending, display changes by
// name with and without force, and broken files reported with the place.
#include <gtest/gtest.h>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The smallest figure that covers what the tests need: a parent with two displays and a child
// placed relative to it. Display indices count from 0, so the "stand" key with display 1 picks
// dia.png. The tests rely on these numbers, so changing a position, duration or key here changes
// their expected values.
const char* kFigure = R"({
  "format": "mt-armature/1",
  "atlases": ["ccbResources/MainGame/commons.plist"],
  "armatures": [ { "name": "figure",
    "bones": [
      { "name": "body", "parent": null, "x": 100, "y": 0, "displays": ["coin.png", "dia.png"] },
      { "name": "arm", "parent": "body", "x": 50, "y": 0, "z": 2, "displays": ["effect.png"] } ],
    "movements": [
      { "name": "stand", "duration": 1.0, "loop": true,
        "tracks": { "body": [ { "time": 0, "display": 1 }, { "time": 1.0 } ] } },
      { "name": "attack", "duration": 0.5, "loop": false,
        "tracks": { "body": [ { "time": 0, "rotation": 0 }, { "time": 0.5, "rotation": 90 } ],
                    "arm": [ { "time": 0, "opacity": 255 }, { "time": 0.5, "opacity": 0 } ] } } ] } ]
})";

// Gives each test fresh singletons with "figure" already registered, so no test depends on what an
// earlier one loaded or played.
class ArmatureTest : public ::testing::Test {
protected:
    // The resets come first because the search path and the sprite frames are then put into the
    // new instances. The search path must be set before the plist is loaded, since the plist is
    // named relative to Resources.
    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        ArmatureDataManager::reset();
        FileUtils::getInstance()->addSearchPath(MT_SOURCE_DIR "/Resources");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ccbResources/MainGame/commons.plist");
        // Parsing the text directly first means a mistake in kFigure fails with its error message.
        // The same text then goes through a real file, because addArmatureFileInfo takes a path.
        auto result = ArmatureDataManager::parse(kFigure, "figure.json");
        ASSERT_TRUE(result.ok()) << result.error;
        path = std::string(MT_BINARY_DIR) + "/figure.json";
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(kFigure, path));
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(path));
    }
    // One test installs a sink that swallows all lines. Removing it here, even when that test
    // fails, keeps later tests' log output visible.
    void TearDown() override { setLogSink(nullptr); }

    // Only the first call in a test puts the armature into a scene. Later calls find a running
    // scene and just advance it, so they must be given the same armature.
    void run(RefPtr<Armature> armature, float seconds) {
        if (!Director::getInstance()->getRunningScene()) {
            RefPtr<Scene> scene = Scene::create();
            scene->addChild(armature);
            Director::getInstance()->runWithScene(scene);
        }
        // Time advances in steps of 1/60 s handed to the main loop, so 0.6 s takes about 36 calls.
        // The float sum can give one step more or less, so callers should not rely on an exact
        // final frame.
        for (float t = 0; t < seconds; t += 1.0f / 60) Director::getInstance()->mainLoop(1.0f / 60);
    }
    std::string path;
};

// Covers the pose right after creation, before any frame has run, and the pose left behind once a
// movement that does not loop has ended.
TEST_F(ArmatureTest, StartsOnTheFirstMovementsDisplayAndPosesChildrenThroughParents) {
    RefPtr<Armature> armature = Armature::create("figure");
    Bone* body = armature->getBone("body");
    Bone* arm = armature->getBone("arm");
    ASSERT_TRUE(body && arm);
    EXPECT_EQ(body->getDisplayName(), "dia.png");  // the first key of "stand"
    EXPECT_EQ(arm->getDisplaySprite()->getLocalZOrder(), 2);
    // The body stands at x 100 and the arm is 50 from it, which gives 150 in the armature's space.
    EXPECT_FLOAT_EQ(arm->getDisplaySprite()->getPositionX(), 150);

    armature->getAnimation()->play("attack");
    // 0.6 s runs past the 0.5 s movement, so the last keys must have been reached and must stay in
    // force.
    run(armature, 0.6f);
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    // The body turned 90° clockwise, so the arm 50 to its right now hangs 50 below it.
    EXPECT_NEAR(arm->getDisplaySprite()->getPositionX(), 100, 0.01);
    EXPECT_NEAR(arm->getDisplaySprite()->getPositionY(), -50, 0.01);
    // The arm has no rotation key of its own; the 90 comes from its parent.
    EXPECT_NEAR(arm->getDisplaySprite()->getRotation(), 90, 0.01);
    EXPECT_EQ(arm->getDisplaySprite()->getOpacity(), 0);
}

// 2.5 s is two and a half passes of the 1 s movement, so it must have wrapped round more than
// once.
TEST_F(ArmatureTest, LoopingMovementKeepsPlaying) {
    RefPtr<Armature> armature = Armature::create("figure");
    armature->getAnimation()->play("stand");
    run(armature, 2.5f);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "stand");
}

TEST_F(ArmatureTest, ForcedDisplayWinsOverMovementKeys) {
    RefPtr<Armature> armature = Armature::create("figure");
    Bone* body = armature->getBone("body");
    // Force does not help when there is no such sprite frame: the call reports failure.
    EXPECT_FALSE(body->changeDisplayByName("no-such.png", true));
    EXPECT_TRUE(body->changeDisplayByName("effect.png", true));  // not among its displays: added
    // "stand" has a display key at time 0 that would bring back dia.png. The forced display has to
    // survive both the start of the movement and the frames after it.
    armature->getAnimation()->play("stand");
    run(armature, 0.2f);
    EXPECT_EQ(body->getDisplayName(), "effect.png");

    // Opacity set on the bone by code must also show in its sprite while the movement is playing.
    // The short run gives the armature frames in which to pass it on.
    body->setOpacity(0);
    run(armature, 0.05f);
    EXPECT_EQ(body->getDisplaySprite()->getOpacity(), 0);
}

// An unknown armature name still yields an object, only one without bones, so callers can go on
// using it. An unknown movement name leaves the current movement in place. The sink keeps the
// expected complaints out of the test output.
TEST_F(ArmatureTest, UnknownArmatureOrMovementKeepsWhatIsThere) {
    setLogSink([](const std::string&) {});
    RefPtr<Armature> armature = Armature::create("nobody");
    EXPECT_TRUE(armature->getBones().empty());
    RefPtr<Armature> figure = Armature::create("figure");
    figure->getAnimation()->play("stand");
    figure->getAnimation()->play("dance");
    EXPECT_EQ(figure->getAnimation()->getCurrentMovementID(), "stand");
}

// Each case breaks one thing and expects the whole message, including the path to the value. The
// upper limit for a display is the number of displays less one: a bone with the single display "p"
// accepts -1 to 0, so 3 is refused. 1e400 does not fit a double, so it gets a message about the
// number itself rather than about the field's range.
TEST_F(ArmatureTest, BrokenFilesNameThePlace) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"[", "bad.json: line 1, column 2: not valid JSON"},
        {R"({"format":"mt-armature/1","armatures":[]})", "bad.json: armatures: expected a non-empty list"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"a","bones":[{"name":"x","parent":"y"}]}]})",
         "bad.json: armatures[0].bones[0].parent: no earlier bone named \"y\""},
        {R"({"format":"mt-armature/1","armatures":[{"name":"a","bones":[{"name":"x"}],"movements":[{"name":"m","duration":1,"tracks":{"z":[{"time":0}]}}]}]})",
         "bad.json: armatures[0].movements[0].tracks.z: no bone of that name"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"a","bones":[{"name":"x","displays":["p"]}],"movements":[{"name":"m","duration":1,"tracks":{"x":[{"time":0,"display":3}]}}]}]})",
         "bad.json: armatures[0].movements[0].tracks.x[0].display: expected a whole number from -1 to 0"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"a","bones":[{"name":"x"}],"movements":[{"name":"m","duration":0,"tracks":{}}]}]})",
         "bad.json: armatures[0].movements[0].duration: must be above 0"},
        // Numbers no field can hold: once cast to int unchecked.
        {R"({"format":"mt-armature/1","atlases":[],"armatures":[{"name":"f","bones":[{"name":"b","parent":null,"x":0,"y":0,"z":1e10}]}]})",
         "bad.json: armatures[0].bones[0].z: expected a whole number from -1000000 to 1000000"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"f","bones":[{"name":"b","displays":["p"],"display":-3e9}]}]})",
         "bad.json: armatures[0].bones[0].display: expected a whole number from -1 to 0"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"a","bones":[{"name":"x","displays":["p"]}],"movements":[{"name":"m","duration":1,"tracks":{"x":[{"time":0,"display":1e300}]}}]}]})",
         "bad.json: armatures[0].movements[0].tracks.x[0].display: expected a whole number from -1 to 0"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"f","bones":[{"name":"b","x":3e38}]}]})",
         "bad.json: armatures[0].bones[0].x: expected a number from -1e9 to 1e9"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"f","bones":[{"name":"b","anchor":[0.5,-1e300]}]}]})",
         "bad.json: armatures[0].bones[0].anchor: expected [x, y]"},
        {R"({"format":"mt-armature/1","armatures":[{"name":"f","bones":[{"name":"a"},{"name":"b","z":1e400}]}]})",
         "bad.json: armatures[0].bones[1].z: the number 1e400 is out of range"},
    };
    for (const auto& c : cases) {
        auto result = ArmatureDataManager::parse(c.json, "bad.json");
        EXPECT_EQ(result.error, c.expected) << c.json;
        // A file with an error yields no armatures at all, not the ones read before the error.
        EXPECT_TRUE(result.armatures.empty());
    }
}

}  // namespace
