// Atlases: the reader on good and broken property lists, the frame cache, and how sprites place
// trimmed, rotated and flipped frames.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include "RenderTestSupport.h"
#include "engine/gfx/AtlasReader.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

// Wraps a body in the XML declaration and the plist element, so a test case spells out only the
// part it is about.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Builds an atlas with the single frame "a.png", which is why the errors below name paths such as
// frames/a.png/frame. The metadata goes in beside the frames dict and has to bring its own key
// element.
std::string oneFrame(const std::string& frameDict, const std::string& metadata = "") {
    return plist("<dict><key>frames</key><dict><key>a.png</key>" + frameDict + "</dict>" + metadata +
                 "</dict>");
}

// Returns a pointer into atlas.frames, valid only while that atlas lives and its vector is
// unchanged, or nullptr if no frame has the name.
const AtlasFrame* findFrame(const AtlasData& atlas, const std::string& name) {
    for (const AtlasFrame& f : atlas.frames) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

}  // namespace

TEST_F(RenderTest, AtlasReaderReadsTheFixtureAtlas) {
    auto text = FileUtils::getInstance()->getStringFromFile("atlas.plist");
    ASSERT_TRUE(text);
    AtlasResult result = AtlasReader::parse(*text, "atlas.plist");
    ASSERT_TRUE(result.atlas) << result.error;
    EXPECT_EQ(result.atlas->textureFileName, "atlas.png");
    EXPECT_EQ(result.atlas->textureSize, Size(256, 128));
    ASSERT_EQ(result.atlas->frames.size(), 5u);

    const AtlasFrame* button = findFrame(*result.atlas, "button/bottan_on.png");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->rect, Rect(2, 2, 120, 48));
    EXPECT_FALSE(button->rotated);

    const AtlasFrame* coin = findFrame(*result.atlas, "coin.png");
    ASSERT_TRUE(coin);
    // The rect keeps the upright size even for a turned frame: 30 × 40 here, while the texture
    // area it covers is 40 wide and 30 high, from (124, 2) to (164, 32).
    EXPECT_EQ(coin->rect, Rect(124, 2, 30, 40));
    EXPECT_TRUE(coin->rotated);
    EXPECT_EQ(coin->offset, Vec2(1, -2));
    // The size of the picture before trimming, larger than the 30 × 40 that is stored. Sprites
    // take their content size from it.
    EXPECT_EQ(coin->sourceSize, Size(40, 48));
}

TEST_F(RenderTest, AtlasReaderRejectsBrokenFilesNamingThePlace) {
    // A valid frame for the metadata cases, so that the metadata is the only thing the reader can
    // object to.
    const std::string good = "<dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    // Each text has one fault, running from the document as a whole down to single values. The
    // number cases cover too few and too many components, nan, a value far out of range, a
    // negative size and a negative origin.
    struct Case {
        std::string text;
        std::string expected;  // a fragment of the error
    } cases[] = {
        {"not xml at all", "t.plist:"},
        {plist("<array/>"), "root is not a dict"},
        {plist("<dict/>"), "frames: missing"},
        {plist("<dict><key>frames</key><string>x</string></dict>"), "frames: expected a dict"},
        {oneFrame("<string>x</string>"), "frames/a.png: expected a dict"},
        {oneFrame("<dict/>"), "frames/a.png/frame: missing"},
        {oneFrame("<dict><key>frame</key><string>{{0,0},{4}}</string></dict>"),
         "frames/a.png/frame: expected"},
        {oneFrame("<dict><key>frame</key><string>{{0,0},{4,4,4}}</string></dict>"), "frames/a.png/frame"},
        {oneFrame("<dict><key>frame</key><string>{{0,0},{nan,4}}</string></dict>"), "frames/a.png/frame"},
        {oneFrame("<dict><key>frame</key><string>{{0,0},{1e30,4}}</string></dict>"), "frames/a.png/frame"},
        {oneFrame("<dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>"), "negative size"},
        {oneFrame("<dict><key>frame</key><string>{{-1,0},{4,4}}</string></dict>"), "outside the texture"},
        {oneFrame("<dict><key>frame</key><integer>3</integer></dict>"), "frames/a.png/frame: expected"},
        {oneFrame("<dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><string>yes</string>"
                  "</dict>"),
         "frames/a.png/rotated: expected <true/> or <false/>"},
        {oneFrame("<dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{1}</string>"
                  "</dict>"),
         "frames/a.png/offset"},
        {oneFrame(good, "<key>metadata</key><dict><key>format</key><integer>7</integer></dict>"),
         "metadata/format"},
        {oneFrame(good, "<key>metadata</key><string>x</string>"), "metadata: expected a dict"},
        {oneFrame(good, "<key>metadata</key><dict><key>textureFileName</key><integer>1</integer></dict>"),
         "metadata/textureFileName"},
        // 4 × 8 upright, stored turned: 8 wide in a texture 6 wide.
        {oneFrame("<dict><key>frame</key><string>{{0,0},{4,8}}</string><key>rotated</key><true/></dict>",
                  "<key>metadata</key><dict><key>size</key><string>{6,6}</string></dict>"),
         "frames/a.png: the frame reaches outside the texture of 6x6"},
    };
    for (const Case& c : cases) {
        AtlasResult result = AtlasReader::parse(c.text, "t.plist");
        // A fault in one frame or in the metadata rejects the whole atlas; no partial result comes
        // back.
        EXPECT_FALSE(result.atlas) << c.text;
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << "error: " << result.error << "\nfor " << c.text;
        // rfind with position 0 matches only at the very start, so this checks that the error
        // begins with the file name given to parse.
        EXPECT_EQ(result.error.rfind("t.plist", 0), 0u) << result.error;
    }
}

// Format 3 spells its keys differently (textureRect for frame, textureRotated for rotated,
// spriteOffset for offset), yet they fill the same AtlasFrame fields. Spaces inside the braces are
// accepted, as in "{ 0.5 , -1 }".
TEST_F(RenderTest, AtlasReaderReadsFormatThreeKeysAndDefaults) {
    AtlasResult result = AtlasReader::parse(
        oneFrame("<dict><key>textureRect</key><string>{{1,2},{3,4}}</string><key>textureRotated</key><true/>"
                 "<key>spriteOffset</key><string>{ 0.5 , -1 }</string><key>spriteSourceSize</key>"
                 "<string>{5,6}</string></dict>",
                 "<key>metadata</key><dict><key>format</key><integer>3</integer></dict>"),
        "t.plist");
    ASSERT_TRUE(result.atlas) << result.error;
    const AtlasFrame& f = result.atlas->frames.at(0);
    EXPECT_EQ(f.rect, Rect(1, 2, 3, 4));
    EXPECT_TRUE(f.rotated);
    EXPECT_EQ(f.offset, Vec2(0.5f, -1));
    EXPECT_EQ(f.sourceSize, Size(5, 6));

    // With only a rect and no metadata, the source size falls back to the rect's own 3 × 4 and the
    // frame counts as upright.
    AtlasResult plain = AtlasReader::parse(
        oneFrame("<dict><key>frame</key><string>{{1,2},{3,4}}</string></dict>"), "t.plist");
    ASSERT_TRUE(plain.atlas) << plain.error;
    EXPECT_EQ(plain.atlas->frames.at(0).sourceSize, Size(3, 4));
    EXPECT_FALSE(plain.atlas->frames.at(0).rotated);
}

// Loading the same file again succeeds without adding frames or a second texture. The exact counts
// rely on both caches being empty when the test starts.
TEST_F(RenderTest, FrameCacheLoadsAnAtlasOnceAndReportsMissingFramesOnce) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist")) << allLogs();
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));
    EXPECT_EQ(cache->size(), 5u);
    EXPECT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(TextureCache::getInstance()->size(), 1u);

    SpriteFrame* coin = cache->getSpriteFrameByName("coin.png");
    ASSERT_TRUE(coin);
    // The frame refers to the whole atlas texture, 256 wide, and not to a cut-out of its own.
    EXPECT_EQ(coin->getTexture()->getPixelsWide(), 256);
    EXPECT_TRUE(coin->isRotated());

    // Both lookups return nullptr, but only the first writes a log line, so a name asked for again
    // and again does not flood the log.
    EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);
    EXPECT_EQ(countLogs("nothing.png"), 1u);
}

// Removal goes by which file a frame came from, not by name alone: a name taken over by another
// source survives the removal of the atlas that first used it.
TEST_F(RenderTest, FrameCacheForgetsOneFilesFramesButNotTheirReplacements) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist")) << allLogs();
    // Another source takes the name over: that frame is not the atlas's to remove.
    Texture* texture = cache->findSpriteFrame("coin.png")->getTexture();
    // Held in a RefPtr so that the test has its own reference and the pointer compared below stays
    // valid whatever the cache does.
    RefPtr<SpriteFrame> replacement =
        SpriteFrame::create(texture, Rect(0, 0, 4, 4), false, Vec2(), Size(4, 4));
    cache->addSpriteFrame(replacement, "coin.png");

    cache->removeSpriteFramesFromFile("atlas.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));
    // Of the five names, the four still belonging to the atlas are gone and the replaced coin.png
    // is left.
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(cache->findSpriteFrame("coin.png"), replacement.get());
    cache->removeSpriteFramesFromFile("atlas.plist");  // twice is harmless
    cache->removeSpriteFramesFromFile("never-loaded.plist");

    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    // The four removed names come back, and coin.png is a single entry whichever frame holds it: 4
    // + 1 = 5.
    EXPECT_EQ(cache->size(), 5u) << "read again after it was forgotten";
}

// Each refused load returns false and logs its reason once. None may leave frames behind, which
// the size of 0 at the end checks for all four together.
TEST_F(RenderTest, FrameCacheRefusesAtlasesWhoseTextureIsMissingOrTooSmall) {
    auto* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(cache->addSpriteFramesWithFile("no-such.plist"));
    EXPECT_EQ(countLogs("no-such.plist: atlas not found"), 1u);

    EXPECT_FALSE(cache->addSpriteFramesWithFile("broken/missing-texture.plist"));
    // The logged texture path carries the atlas's folder, broken/, so the picture is looked for
    // next to the property list.
    EXPECT_EQ(countLogs("broken/missing-texture.plist: its texture broken/gone.png cannot be read"), 1u);

    // The metadata claims a large texture, the picture itself is 64 × 64.
    EXPECT_FALSE(cache->addSpriteFramesWithFile("broken/outside-texture.plist"));
    // The reader can only check frames against the size the metadata claims, so the cache has to
    // check them again once the real picture is loaded.
    EXPECT_EQ(countLogs("frames/big.png: the frame reaches outside its texture"), 1u) << allLogs();

    EXPECT_FALSE(cache->addSpriteFramesWithFile("broken/not-a-picture.plist"));
    EXPECT_EQ(countLogs("not-a-picture.png: not a readable picture"), 1u) << allLogs();
    EXPECT_EQ(cache->size(), 0u);
}

// The page's later pictures land after the game may have asked for some: a picture missing at first
// is taken once its file is there, and reported missing only once.
TEST_F(RenderTest, TextureCacheTakesAPictureThatLandsAfterItWasMissing) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    const std::filesystem::path later =
        std::filesystem::temp_directory_path() / ("mt_later_" + std::to_string(getpid()));
    std::filesystem::create_directories(later);
    // The fixture folder stays in the list, and the new folder gets a closing slash because
    // path::string() gives none here.
    FileUtils::getInstance()->setSearchPaths({rendertest::kData, later.string() + "/"});
    TextureCache* cache = TextureCache::getInstance();
    // Two misses before the file exists: they must add up to one log line, and must not be
    // remembered in a way that blocks the later load.
    EXPECT_EQ(cache->addImage("late.png"), nullptr);
    EXPECT_EQ(cache->addImage("late.png"), nullptr);
    std::filesystem::copy_file(rendertest::kData + "atlas.png", later / "late.png");
    Texture* texture = cache->addImage("late.png");
    ASSERT_NE(texture, nullptr);
    // late.png is a copy of atlas.png, so a width of 256 shows that the picture was really read.
    EXPECT_EQ(texture->getPixelsWide(), 256);
    EXPECT_EQ(countLogs("late.png: picture not found"), 1u);
    std::filesystem::remove_all(later);
}

// The quad's corners run bottom-left, bottom-right, top-left, top-right, with y pointing up.
// Positions come from the upright size, the offset and the source size; texture coordinates come
// from the turned region and have v pointing down.
TEST_F(RenderTest, SpritePlacesTrimmedRotatedAndFlippedFrames) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    // coin.png: upright 30 × 40 at offset (1, −2) in a 40 × 48 picture, stored turned at (124, 2).
    auto coin = Sprite::createWithSpriteFrameName("coin.png");
    EXPECT_EQ(coin->getContentSize(), Size(40, 48));
    Quad q;
    ASSERT_TRUE(coin->getLocalQuad(q));
    EXPECT_EQ(q[0].position, Vec2(6, 2));  // (40 − 30) / 2 + 1, (48 − 40) / 2 − 2
    // The bottom-left corner plus the upright size: 6 + 30 and 2 + 40.
    EXPECT_EQ(q[3].position, Vec2(36, 42));
    // The picture's top-left is the region's top-right; its bottom-left the region's top-left.
    EXPECT_EQ(q[2].uv, Vec2((124 + 40) / 256.0f, 2 / 128.0f));
    EXPECT_EQ(q[0].uv, Vec2(124 / 256.0f, 2 / 128.0f));
    // Bottom-right of the picture is bottom-left of the region. Along the picture's width of 30 it
    // is v that grows, from 2 to 32, because the frame is stored turned.
    EXPECT_EQ(q[1].uv, Vec2(124 / 256.0f, (2 + 30) / 128.0f));
    EXPECT_EQ(q[3].uv, Vec2((124 + 40) / 256.0f, (2 + 30) / 128.0f));

    coin->setFlippedX(true);
    ASSERT_TRUE(coin->getLocalQuad(q));
    // x becomes 40 − x: 6 turns into 34 here, and 36 into 4 below. Mirroring about the trimmed
    // part alone would lose the offset.
    EXPECT_EQ(q[0].position, Vec2(34, 2));  // mirrored inside the content size, offset included
    EXPECT_EQ(q[3].position, Vec2(4, 42));
    EXPECT_EQ(q[0].uv, Vec2(124 / 256.0f, 2 / 128.0f));  // the texture corner stays with its vertex

    auto arrow = Sprite::createWithSpriteFrameName("arrow.png");
    arrow->setFlippedY(true);
    arrow->setColor(Color3B{255, 0, 0});
    arrow->setOpacity(128);
    ASSERT_TRUE(arrow->getLocalQuad(q));
    // The flip carries the bottom-left vertex to the top edge, y = 40, while its texture
    // coordinate stays that of the picture's bottom-left.
    EXPECT_EQ(q[0].position, Vec2(0, 40));
    EXPECT_EQ(q[0].uv, Vec2(2 / 256.0f, 92 / 128.0f));
    // Opacity goes into alpha only. Red stays 255 and is not scaled by 128.
    EXPECT_EQ(q[0].color, (Color4B{255, 0, 0, 128}));
}

TEST_F(RenderTest, SpriteCreateFindsAFileOrElseAnAtlasFrame) {
    // A real file wins.
    auto file = Sprite::create("atlas.png");
    ASSERT_TRUE(file->getTexture());
    // The whole picture, not one of the frames packed in it.
    EXPECT_EQ(file->getContentSize(), Size(256, 128));

    // No such file, but a loaded atlas has a frame of that name.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    auto framed = Sprite::create("button/bottan_on.png");
    ASSERT_TRUE(framed->getSpriteFrame());
    EXPECT_EQ(framed->getContentSize(), Size(120, 48));
    // setTexture looks names up as create does: coin.png is found as a frame, and the content size
    // changes to its source size of 40 × 48.
    EXPECT_TRUE(framed->setTexture("coin.png"));
    EXPECT_EQ(framed->getContentSize(), Size(40, 48));

    // Neither: an empty sprite that draws nothing, and one log line however often it is asked for.
    auto none = Sprite::create("nowhere.png");
    // create returns a sprite even when nothing is found, so callers get an object without a
    // texture, not a null pointer.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getTexture(), nullptr);
    Sprite::create("nowhere.png");
    EXPECT_FALSE(framed->setTexture("nowhere.png"));
    EXPECT_EQ(framed->getContentSize(), Size(40, 48));  // keeps its picture
    // Three requests for the name, two through create and one through setTexture, share a single
    // log line.
    EXPECT_EQ(countLogs("nowhere.png"), 1u);
}
