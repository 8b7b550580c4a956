// Bitmap fonts: the reader on the fixture, on the game's own font and on broken texts; loading
// pages through the search paths.
#include "RenderTestSupport.h"
#include "engine/gfx/BMFontReader.h"

using namespace engine;
using rendertest::RenderTest;

TEST_F(RenderTest, BMFontReaderReadsPagesGlyphsAndKerning) {
    auto text = FileUtils::getInstance()->getStringFromFile("tiny.fnt");
    ASSERT_TRUE(text);
    BMFontResult result = BMFontReader::parse(*text, "tiny.fnt");
    ASSERT_TRUE(result.font) << result.error;
    const BMFontData& f = *result.font;
    EXPECT_EQ(f.size, 16);
    EXPECT_EQ(f.lineHeight, 20);
    EXPECT_EQ(f.base, 16);
    // The position in this list is the page id that glyphs refer to, so the order matters as much
    // as the names.
    EXPECT_EQ(f.pages, (std::vector<std::string>{"tiny_0.png", "tiny_1.png"}));
    ASSERT_TRUE(f.glyph(U'A'));
    EXPECT_EQ(f.glyph(U'A')->width, 10);
    EXPECT_EQ(f.glyph(U'A')->xAdvance, 12);
    ASSERT_TRUE(f.glyph(U'あ'));
    EXPECT_EQ(f.glyph(U'あ')->page, 1);
    EXPECT_EQ(f.kerning(U'A', U'A'), -2);
    // A pair without a kerning entry gives 0, so text layout can add the result without a check. A
    // missing glyph is different: it comes back as null and must be tested for.
    EXPECT_EQ(f.kerning(U'A', U'B'), 0);
    EXPECT_EQ(f.glyph(U'z'), nullptr);
}

// One text gathers the oddities the reader must accept: CRLF line ends, a blank line, a space
// inside a quoted file name, and a line whose first word it does not know. The character id 153457
// is U+25771, which does not fit in 16 bits, so glyph ids need a full char32_t.
TEST_F(RenderTest, BMFontReaderTakesQuotedValuesCrlfAndCodePointsBeyondTheBmp) {
    BMFontResult result = BMFontReader::parse(
        "info face=\"Noto Sans CJK\" size=-24\r\n"
        "common lineHeight=30 base=24 scaleW=128 scaleH=128 pages=1\r\n"
        "page id=0 file=\"with space.png\"\r\n"
        "\r\n"
        "char id=153457 x=1 y=2 width=20 height=22 xoffset=-1 yoffset=3 xadvance=24 page=0 chnl=15\r\n"
        "somethingnew key=value\r\n",
        "cjk.fnt");
    ASSERT_TRUE(result.font) << result.error;
    // The text says size=-24; the reader keeps the magnitude.
    EXPECT_EQ(result.font->size, 24);
    EXPECT_EQ(result.font->pages.at(0), "with space.png");
    const BMFontGlyph* g = result.font->glyph(U'𥝱');
    ASSERT_TRUE(g);
    EXPECT_EQ(g->xOffset, -1);
    EXPECT_EQ(g->xAdvance, 24);
}

TEST_F(RenderTest, BMFontReaderRejectsBrokenFontsNamingTheLine) {
    const std::string head =
        "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1\npage id=0 file=\"p.png\"\n";
    // Several cases sit right at a limit. The id 1114112 is one above U+10FFFF, the last code
    // point, and x = 60 with a width of 10 ends at 70 on a page 64 wide. The value
    // 99999999999999999999 is too large for a 64-bit integer and must be reported as a bad number,
    // not wrapped round.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", "f.fnt: no 'common' line"},
        {"common lineHeight=20\n", "f.fnt: no 'page' line"},
        {"common base=3\n", "f.fnt:1: common: 'lineHeight' is missing"},
        {"common lineHeight=0\n", "f.fnt:1: common: 'lineHeight' = 0 is out of range"},
        {"common lineHeight=2x\n", "f.fnt:1: common: 'lineHeight' is not a whole number (\"2x\")"},
        {"common lineHeight=20 pages=1000000000\n", "'pages' = 1000000000 is out of range"},
        {"common lineHeight=20 pages=1\npage id=1 file=\"a.png\"\n",
         "f.fnt:2: page: id 1 but 'common' declares 1"},
        {"common lineHeight=20\npage id=0 file=\"a.png\"\npage id=0 file=\"b.png\"\n",
         "f.fnt:3: page: id 0 appears twice"},
        {"common lineHeight=20\npage id=1 file=\"a.png\"\n", "f.fnt: page 0 has no 'page' line"},
        {"common lineHeight=20\npage id=0\n", "f.fnt:2: page: 'file' is missing"},
        {"common lineHeight=20\npage id=0 file=\"a.png\n", "f.fnt:2: unterminated quote"},
        {head + "char x=1\n", "f.fnt:3: char: 'id' is missing"},
        {head + "char id=65 x=-1\n", "f.fnt:3: char: 'x' = -1 is out of range"},
        {head + "char id=1114112\n", "'id' = 1114112 is out of range"},
        {head + "char id=65 x=60 width=10 height=4\n",
         "f.fnt:3: char id=65: the picture reaches outside the 64x64 page"},
        {head + "char id=65 page=3\n", "f.fnt:3: char id=65: page 3 is not declared"},
        {head + "kerning first=65 second=66\n", "f.fnt:3: kerning: 'amount' is missing"},
        {head + "char id=65 xadvance=99999999999999999999\n", "'xadvance' is not a whole number"},
        {"BMF\x03 binary", "f.fnt:1: a binary BMFont file"},
    };
    for (const Case& c : cases) {
        BMFontResult result = BMFontReader::parse(c.text, "f.fnt");
        // No part of a broken font may be returned, even when the fault comes after valid lines.
        EXPECT_FALSE(result.font) << c.text;
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << "error: " << result.error << "\nfor " << c.text;
    }
}

TEST_F(RenderTest, BitmapFontLoadsPagesOnceAndReportsBrokenFontsOnce) {
    RefPtr<BitmapFont> font = BitmapFont::load("tiny.fnt");
    ASSERT_TRUE(font) << allLogs();
    // Comparing the pointers shows that the second load hands out the same font object, so its
    // users share one set of pages.
    EXPECT_EQ(BitmapFont::load("tiny.fnt").get(), font.get());
    ASSERT_TRUE(font->getPage(1));
    EXPECT_EQ(font->getPage(1)->getPixelsWide(), 64);
    EXPECT_EQ(font->getPage(2), nullptr);
    ASSERT_TRUE(font->frameFor(U'あ'));
    // The glyph is declared on page 1, so its frame must use that page's texture and not the first
    // one's.
    EXPECT_EQ(font->frameFor(U'あ')->getTexture(), font->getPage(1));
    // frameFor can return null, here for the space, so code that draws text has to check before
    // using the frame.
    EXPECT_EQ(font->frameFor(U' '), nullptr);

    EXPECT_FALSE(BitmapFont::load("broken/missing-page.fnt"));
    EXPECT_FALSE(BitmapFont::load("broken/missing-page.fnt"));
    // The font is asked for twice but logged once, so failures are remembered as well as
    // successes.
    EXPECT_EQ(countLogs("broken/missing-page.fnt: page picture broken/nowhere.png cannot be read"), 1u)
        << allLogs();

    EXPECT_FALSE(BitmapFont::load("broken/bad-number.fnt"));
    // The reader's own error, with its line number, reaches the log.
    EXPECT_EQ(countLogs("broken/bad-number.fnt:5: char: 'width' is not a whole number"), 1u) << allLogs();

    EXPECT_FALSE(BitmapFont::load("none.fnt"));
    EXPECT_EQ(countLogs("none.fnt: font not found"), 1u);
}

TEST_F(RenderTest, TheGameFontReadsAndHoldsTheMyriadUnits) {
    // Switches from the test fixtures to the game's own Resources folder, and must come before the
    // load.
    FileUtils::getInstance()->setSearchPaths({std::string(MT_SOURCE_DIR) + "/Resources/"});
    RefPtr<BitmapFont> font = BitmapFont::load("fonts/main.fnt");
    ASSERT_TRUE(font) << allLogs();
    EXPECT_GE(font->getData().pages.size(), 1u);
    // Going through a u32string gives one whole code point per step, including the one beyond 16
    // bits, and leaves out the literal's closing zero. The check inside is an EXPECT, so one run
    // lists every missing glyph by its code point.
    for (char32_t unit : std::u32string(U"万億兆京垓𥝱穣溝澗正載極0123456789")) {
        EXPECT_TRUE(font->getData().glyph(unit)) << "U+" << std::hex << static_cast<unsigned>(unit);
    }
}
