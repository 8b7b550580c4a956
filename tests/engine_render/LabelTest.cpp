// Label layout with a font of round metrics: wrapping of Japanese and Latin text, line breaks,
// alignment, letters shown one by one, missing glyphs, kerning and the scaled "system font".
#include "RenderTestSupport.h"
#include "engine/scene/Label.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

const std::u32string kRoundChars = U"ABVabcdefghijklmnopqrstuvwxyzあいうえおかきくけこ。、「」ー!";

RefPtr<Label> roundLabel(const std::string& text, float maxWidth = 0,
                         TextHAlignment h = TextHAlignment::Left) {
    RefPtr<Label> label = makeRef<Label>();
    label->setFont(rendertest::makeRoundFont(kRoundChars));
    label->setMaxLineWidth(maxWidth);
    label->setHorizontalAlignment(h);
    label->setString(text);
    return label;
}

// The text of each laid-out line, rebuilt from the letters' line positions.
std::vector<std::u32string> linesOf(Label& label, const std::u32string& text) {
    std::vector<std::u32string> lines(label.getLineCount());
    float top = label.getContentSize().height;
    for (size_t i = 0; i < label.getStringLength(); ++i) {
        Sprite* letter = label.getLetter(i);
        if (!letter) continue;
        // Letter centres sit 1 + 5 points below their line's top; lines are 12 apart.
        size_t line = static_cast<size_t>((top - letter->getPositionY() - 6) / 12 + 0.5f);
        if (line < lines.size()) lines[line] += text[i];
    }
    return lines;
}

}  // namespace

TEST_F(RenderTest, LabelWrapsJapaneseAndLatinText) {
    struct Case {
        std::u32string text;
        float maxWidth;
        std::vector<std::u32string> lines;  // visible letters per line
        std::vector<float> widths;
    } cases[] = {
        // Japanese breaks between any two characters.
        {U"あいうえおかきくけこ", 35, {U"あいう", U"えおか", U"きくけ", U"こ"}, {30, 30, 30, 10}},
        // Not before 。: the character before it goes down with it.
        {U"あいう。えおか", 35, {U"あい", U"う。え", U"おか"}, {20, 30, 20}},
        // A last line of one letter and its stop takes the line above's words from its last phrase end.
        {U"あいうえ、おか。", 35, {U"あいう", U"え、", U"おか。"}, {30, 20, 30}},
        {U"あいう。えお", 35, {U"あい", U"う。", U"えお"}, {20, 20, 20}},
        // Without a phrase end that leaves the last line fitting, it stays.
        {U"あいうえおか。", 35, {U"あいう", U"えお", U"か。"}, {30, 20, 20}},
        // Not after 「 and not before 」: brackets stay with what they enclose.
        {U"あい「うえ」", 35, {U"あい", U"「う", U"え」"}, {20, 20, 20}},
        {U"あいうー", 35, {U"あい", U"うー"}, {20, 20}},
        // Latin breaks at spaces; the space stays behind and is not counted.
        {U"hello big world", 60, {U"hello", U"big", U"world"}, {50, 30, 50}},
        // A word longer than the line is cut.
        {U"abcdefghij", 35, {U"abc", U"def", U"ghi", U"j"}, {30, 30, 30, 10}},
        // Latin next to Japanese may break at the join.
        {U"abcあいう", 45, {U"abcあ", U"いう"}, {40, 20}},
        // Explicit breaks, with and without wrapping.
        {U"ab\ncd", 0, {U"ab", U"cd"}, {20, 20}},
        {U"ab\n\ncd", 0, {U"ab", U"", U"cd"}, {20, 0, 20}},
        {U"abcd\nef", 25, {U"ab", U"cd", U"ef"}, {20, 20, 20}},
        {U"abcdef", 0, {U"abcdef"}, {60}},
    };
    for (const Case& c : cases) {
        std::string utf8;
        for (char32_t cp : c.text) {
            if (cp < 0x80) {
                utf8 += static_cast<char>(cp);
            } else if (cp < 0x10000) {
                utf8 += static_cast<char>(0xE0 | cp >> 12),
                    utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                    utf8 += static_cast<char>(0x80 | (cp & 0x3F));
            }
        }
        RefPtr<Label> label = roundLabel(utf8, c.maxWidth);
        EXPECT_EQ(label->getStringLength(), c.text.size());
        EXPECT_EQ(linesOf(*label, c.text), c.lines) << utf8;
        EXPECT_EQ(label->getLineWidths(), c.widths) << utf8;
        EXPECT_EQ(label->getContentSize().height, 12.0f * c.lines.size()) << utf8;
    }
}

TEST_F(RenderTest, LabelAlignsLinesAndPlacesGlyphsByTheirOffsets) {
    // Lines of 20 and 40 points; glyph centres lie 4 right of the pen and 6 below the line's top.
    struct Case {
        TextHAlignment alignment;
        float firstLineX;
    } cases[] = {{TextHAlignment::Left, 0}, {TextHAlignment::Center, 10}, {TextHAlignment::Right, 20}};
    for (const Case& c : cases) {
        RefPtr<Label> label = roundLabel("ab\nabcd", 0, c.alignment);
        EXPECT_EQ(label->getContentSize(), Size(40, 24));
        ASSERT_TRUE(label->getLetter(0));
        EXPECT_EQ(label->getLetter(0)->getPosition(), Vec2(c.firstLineX + 4, 24 - 6));
        EXPECT_EQ(label->getLetter(1)->getPosition(), Vec2(c.firstLineX + 14, 24 - 6));
        EXPECT_EQ(label->getLetter(3)->getPosition(), Vec2(4, 12 - 6));  // the long line fills the width
    }

    struct VCase {
        TextVAlignment alignment;
        float lineTop;
    } vcases[] = {{TextVAlignment::Top, 100}, {TextVAlignment::Center, 56}, {TextVAlignment::Bottom, 12}};
    for (const VCase& c : vcases) {
        RefPtr<Label> label = roundLabel("ab");
        label->setDimensions(100, 100);
        label->setAlignment(TextHAlignment::Right, c.alignment);
        EXPECT_EQ(label->getContentSize(), Size(100, 100));
        EXPECT_EQ(label->getLetter(1)->getPosition(), Vec2(100 - 10 + 4, c.lineTop - 6));
    }
}

TEST_F(RenderTest, LabelLettersCanBeShownOneByOne) {
    RefPtr<Label> label = roundLabel("ab c\nd");
    ASSERT_EQ(label->getStringLength(), 6u);
    EXPECT_TRUE(label->getLetter(0));
    EXPECT_EQ(label->getLetter(2), nullptr);  // space
    EXPECT_EQ(label->getLetter(4), nullptr);  // line break
    EXPECT_EQ(label->getLetter(6), nullptr);  // past the end
    EXPECT_EQ(label->getChildrenCount(), 4u);

    label->setVisibleLetterCount(0);
    for (size_t i : {0u, 1u, 3u, 5u}) EXPECT_FALSE(label->getLetter(i)->isVisible());
    label->setVisibleLetterCount(4);
    EXPECT_TRUE(label->getLetter(3)->isVisible());
    EXPECT_FALSE(label->getLetter(5)->isVisible());

    // Re-aligning moves letters but keeps what the caller did to them.
    Sprite* first = label->getLetter(0);
    label->setHorizontalAlignment(TextHAlignment::Center);
    EXPECT_EQ(label->getLetter(0), first);
    EXPECT_FALSE(label->getLetter(5)->isVisible());
    // A new text makes new letters, all shown.
    label->setString("xy");
    EXPECT_EQ(label->getChildrenCount(), 2u);
    EXPECT_TRUE(label->getLetter(1)->isVisible());
}

TEST_F(RenderTest, LabelSkipsMissingGlyphsLoggingEachCodePointOnce) {
    RefPtr<Label> label = roundLabel("a猫b猫\xff");
    EXPECT_EQ(label->getStringLength(), 5u);  // the stray byte reads as U+FFFD
    EXPECT_EQ(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getLetter(2)->getPosition().x, 14.0f);  // the missing glyph takes no room
    label->setString("猫だ");
    EXPECT_EQ(countLogs("U+732B"), 1u) << allLogs();
    EXPECT_EQ(countLogs("U+3060"), 1u);
    EXPECT_EQ(countLogs("U+FFFD"), 1u);
    EXPECT_EQ(countLogs("round.fnt"), 3u);
}

TEST_F(RenderTest, LabelKernsScalesAndTints) {
    RefPtr<Label> label = roundLabel("AVA");
    EXPECT_EQ(label->getLineWidths(), std::vector<float>{27});  // −3 between A and V only
    EXPECT_EQ(label->getLetter(1)->getPositionX(), 7 + 4);

    label->setBMFontSize(20);  // the font's own size is 10
    EXPECT_EQ(label->getLineWidths(), std::vector<float>{54});
    EXPECT_EQ(label->getContentSize().height, 24);
    EXPECT_EQ(label->getLetter(0)->getScale(), 2.0f);
    EXPECT_EQ(label->getLetter(0)->getPosition(), Vec2(8, 24 - 12));

    label->setColor(Color3B{255, 0, 0});
    label->setOpacity(100);
    EXPECT_EQ(label->getLetter(2)->getDisplayedColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(label->getLetter(2)->getDisplayedOpacity(), 100);
}

TEST_F(RenderTest, SystemFontLabelUsesTheGameFontScaled) {
    FileUtils::getInstance()->setSearchPaths({std::string(MT_SOURCE_DIR) + "/Resources/"});
    RefPtr<Label> label = Label::createWithSystemFont("ステージ 1", "Helvetica", 20);
    ASSERT_TRUE(label->getFont()) << allLogs();
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/main.fnt");
    const BMFontData& data = label->getFont()->getData();
    float scale = 20.0f / data.size;
    EXPECT_FLOAT_EQ(label->getLineHeight(), data.lineHeight * scale);
    EXPECT_EQ(label->getStringLength(), 6u);
    ASSERT_TRUE(label->getLetter(0));
    EXPECT_FLOAT_EQ(label->getLetter(0)->getScale(), scale);
    EXPECT_EQ(countLogs("no glyph"), 0u) << allLogs();

    RefPtr<Label> wrapped = Label::createWithBMFont("fonts/main.fnt", "ミケトルーパーズ、しゅつげき！",
                                                    TextHAlignment::Center, 200);
    EXPECT_GT(wrapped->getLineCount(), 1u);
    for (float w : wrapped->getLineWidths()) EXPECT_LE(w, 200);
    EXPECT_EQ(wrapped->getContentSize().width,
              *std::max_element(wrapped->getLineWidths().begin(), wrapped->getLineWidths().end()));
}
