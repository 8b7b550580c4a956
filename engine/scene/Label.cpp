// Label layout: code points become letters, lines wrap greedily at the last place a line may break
// (any two Japanese characters, Latin spaces), then each line is aligned and its letters placed.
#include "engine/scene/Label.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Every way of changing a label stores its setting and then calls layout, which does all the work
// at once. With the rebuild flag, layout first decodes the UTF-8 text into letters_ and makes the
// child sprites; without it, the existing sprites are only measured and placed again. It then
// works in letter indexes from start to end: paragraphs are cut into lines, line widths give the
// content size, and the content size gives each line its origin. The small predicates ahead of it
// decide where a line may be cut.
constexpr char32_t kReplacement = 0xFFFD;

// Reads the lead byte for the number of continuation bytes, then adds six bits from each. E3 81 82
// gives 3, then 0xC1, then 0x3042 (あ). A malformed sequence yields one replacement character and
// skips a single byte, so decoding picks up again at the next valid lead byte.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            // The bounds test comes first, so a sequence cut off by the end of the text is not
            // read past it.
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = cp << 6 | (s[i + k] & 0x3F);
        }
        // Smallest code point that needs each length; anything lower is an overlong form. C0 80
        // decodes to 0 with one extra byte, which is below 0x80, so it is rejected.
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        if (!valid || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break between any two of their characters.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isOneOf(char32_t c, std::u32string_view set) {
    return set.find(c) != std::u32string_view::npos;
}

// Marks that must not begin a line (closing brackets, stops, small kana, the long vowel mark).
bool noBreakBefore(char32_t c) {
    return isOneOf(
        c, U"。、」』）！？ー，．：；・〕］｝〉》】…‥ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ)]}!?,.:;");
}

// Marks that must not end a line (opening brackets).
bool noBreakAfter(char32_t c) {
    return isOneOf(c, U"「『（〔［｛〈《【([{");
}

// Marks that end a phrase: a line broken after one reads well.
bool endsPhrase(char32_t c) {
    return isOneOf(c, U"、。！？」』）…，．!?,. ");
}

// The order of the tests matters: the space rules win over the mark rules, so a break after a
// space is allowed even before a closing mark. One Japanese neighbour is enough, so "Aあ" may be
// split while "AB" may not.
bool canBreakBetween(char32_t before, char32_t after) {
    if (isSpace(after)) return false;  // spaces stay at the end of the line they follow
    if (isSpace(before)) return true;
    if (!isCjk(before) && !isCjk(after)) return false;
    return !noBreakBefore(after) && !noBreakAfter(before);
}

}  // namespace

RefPtr<Label> Label::createWithBMFont(const std::string& fontFile, const std::string& text,
                                      TextHAlignment alignment, float maxLineWidth) {
    RefPtr<Label> label = makeRef<Label>();
    label->hAlignment_ = alignment;
    label->maxLineWidth_ = std::max(0.0f, maxLineWidth);
    label->text_ = text;
    // Comes last because it runs layout, which needs the alignment, width and text already stored.
    // Setting text_ directly above avoids an extra layout.
    label->setBMFontFilePath(fontFile);  // lays out
    return label;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                          float fontSize, const Size& dimensions, TextHAlignment hAlignment,
                                          TextVAlignment vAlignment) {
    RefPtr<Label> label = makeRef<Label>();
    label->fontSize_ = std::max(0.0f, fontSize);
    label->dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->text_ = text;
    label->setBMFontFilePath(kSystemFontFile);
    return label;
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

// The same text returns early and keeps the letter sprites, with whatever callers did to them. A
// label with no letters is laid out regardless.
void Label::setString(const std::string& utf8Text) {
    if (utf8Text == text_ && !letters_.empty()) return;
    text_ = utf8Text;
    layout(true);
}

bool Label::setBMFontFilePath(const std::string& fontFile) {
    fontFile_ = fontFile;
    font_ = BitmapFont::load(fontFile);
    layout(true);
    return font_ != nullptr;
}

void Label::setFont(RefPtr<BitmapFont> font) {
    fontFile_ = font ? font->getName() : "";
    font_ = std::move(font);
    layout(true);
}

// With a text width of 200, scale 1 and width 150, the scale becomes 0.75. It is worked out once
// from the current content width, so call it again after the text or font changes.
void Label::setScaleToFit(float scale, float width) {
    const float textWidth = getContentSize().width;
    setScale(textWidth * scale > width && textWidth > 0 ? width / textWidth : scale);
}

void Label::setBMFontSize(float fontSize) {
    fontSize_ = std::max(0.0f, fontSize);
    layout(false);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlignment_ = h;
    vAlignment_ = v;
    layout(false);
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    hAlignment_ = h;
    layout(false);
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    layout(false);
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    layout(false);
}

// Falls back to the line height when the font gives no size, and to 1 when nothing usable is
// known. A font of size 32 shown at 24 gives 0.75.
float Label::fontScale() const {
    if (!font_ || fontSize_ <= 0) return 1;
    const BMFontData& data = font_->getData();
    int own = data.size > 0 ? data.size : data.lineHeight;
    return own > 0 ? fontSize_ / static_cast<float>(own) : 1;
}

float Label::getLineHeight() const {
    return font_ ? font_->getData().lineHeight * fontScale() : 0;
}

Sprite* Label::getLetter(size_t index) {
    return index < letters_.size() ? letters_[index].sprite.get() : nullptr;
}

// The count runs over code points, so spaces and line breaks use up a step without showing
// anything. New sprites from a rebuild know nothing of an earlier call.
void Label::setVisibleLetterCount(size_t count) {
    for (size_t i = 0; i < letters_.size(); ++i) {
        if (letters_[i].sprite) letters_[i].sprite->setVisible(i < count);
    }
}

void Label::layout(bool rebuildLetters) {
    if (rebuildLetters) {
        // The sprites are also children of the label, so they must be detached before letters_ is
        // cleared, or the old text would stay on screen.
        for (Letter& letter : letters_) {
            if (letter.sprite) removeChild(letter.sprite.get());
        }
        letters_.clear();
        for (char32_t cp : decodeUtf8(text_)) {
            Letter letter;
            letter.codePoint = cp;
            if (font_ && cp != '\n' && cp != '\r') {
                // A letter without a glyph is still stored, which keeps letter indexes equal to
                // code point positions.
                if (!font_->getData().glyph(cp)) {
                    font_->reportMissingGlyph(cp);
                } else if (SpriteFrame* frame = font_->frameFor(cp)) {
                    letter.sprite = Sprite::createWithSpriteFrame(RefPtr<SpriteFrame>(frame));
                    addChild(letter.sprite);
                    // The sprite joins after the label's colour and opacity may have been set, so
                    // it is handed the current values here.
                    letter.sprite->updateDisplayedColor(getDisplayedColor());
                    letter.sprite->updateDisplayedOpacity(getDisplayedOpacity());
                }
            }
            letters_.push_back(std::move(letter));
        }
    }

    lineWidths_.clear();
    lineCount_ = 0;
    if (!font_ || letters_.empty()) {
        setContentSize(dimensions_);
        return;
    }
    const BMFontData& data = font_->getData();
    const float scale = fontScale();
    // A fixed width takes precedence over the maximum line width; 0 means no wrapping.
    const float limit = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    const size_t n = letters_.size();

    // Advance of letter i after letter prev on the same line (kerning included), in content points.
    auto advance = [&](size_t i, size_t prev, bool hasPrev) {
        const BMFontGlyph* g = data.glyph(letters_[i].codePoint);
        if (!g) return 0.0f;
        int kern = hasPrev ? data.kerning(letters_[prev].codePoint, letters_[i].codePoint) : 0;
        return (g->xAdvance + kern) * scale;
    };

    // Split into lines: [start, end) ranges, line breaks excluded.
    struct Line {
        size_t start, end;
    };
    std::vector<Line> lines;
    auto width = [&](size_t start, size_t end) {
        float w = 0;
        // At k = 0 the index k - 1 wraps round, but hasPrev is false then and it is not used.
        for (size_t k = start; k < end; ++k) w += advance(k, k - 1, k > start);
        return w;
    };
    // A paragraph's last line of one letter and its stops ("い。", "よ！") takes more of the line above:
    // from its last phrase end when the last line then still fits, else just enough letters.
    auto mendLastLine = [&](size_t firstLine) {
        if (limit <= 0 || lines.size() < firstLine + 2) return;
        Line& above = lines[lines.size() - 2];
        Line& last = lines.back();
        size_t letters = 0;
        for (size_t k = last.start; k < last.end; ++k)
            if (!isSpace(letters_[k].codePoint) && !noBreakBefore(letters_[k].codePoint)) ++letters;
        if (letters > 1) return;
        // Zero can mean "none found" because b is always above above.start. If the last line is
        // [10, 12), b = 8 is the first cut leaving four code points, and becomes enough if a break
        // is allowed there; a phrase end further back, say at 7, replaces it if the line still
        // fits.
        size_t phrase = 0, enough = 0;
        for (size_t b = last.start - 1; b > above.start; --b) {
            if (!canBreakBetween(letters_[b - 1].codePoint, letters_[b].codePoint)) continue;
            if (width(b, last.end) > limit + 0.01f) break;
            if (!enough && last.end - b >= 4) enough = b;
            if (endsPhrase(letters_[b - 1].codePoint) && b - above.start >= 2) {
                phrase = b;
                break;
            }
        }
        const size_t at = phrase ? phrase : enough;
        if (!at) return;
        above.end = at;
        last.start = at;
    };
    size_t lineStart = 0;
    // The bound includes n so that text ending in a line break gets a final empty line: "a\n"
    // gives [0, 1) and [2, 2).
    for (size_t paragraph = 0; paragraph <= n;) {
        const size_t firstLine = lines.size();
        size_t paraEnd = paragraph;
        while (paraEnd < n && letters_[paraEnd].codePoint != '\n') ++paraEnd;
        lineStart = paragraph;
        size_t lastBreak = 0;
        bool haveBreak = false;
        float pen = 0;
        for (size_t i = paragraph; i < paraEnd; ++i) {
            char32_t cp = letters_[i].codePoint;
            if (cp == '\r') continue;
            if (i > lineStart && canBreakBetween(letters_[i - 1].codePoint, cp))
                lastBreak = i, haveBreak = true;
            float adv = advance(i, i - 1, i > lineStart);
            // Requiring i > lineStart puts at least one letter on a line, even when the limit is
            // narrower than that letter. Spaces may hang over the limit, and the small margin
            // absorbs float rounding.
            if (limit > 0 && i > lineStart && !isSpace(cp) && pen + adv > limit + 0.01f) {
                // Without a permitted break the line is cut right before letter i.
                size_t at = haveBreak && lastBreak > lineStart ? lastBreak : i;
                lines.push_back({lineStart, at});
                lineStart = at;
                haveBreak = false;
                pen = 0;
                // Letters between the break and i move to the new line and are measured again, the
                // first without kerning. With letters 10 wide and a limit of 50, "abc def"
                // overflows at e, breaks before d, and pen restarts at 10.
                for (size_t k = at; k < i; ++k) pen += advance(k, k - 1, k > at);
                adv = advance(i, i - 1, i > lineStart);
            }
            pen += adv;
        }
        lines.push_back({lineStart, paraEnd});
        mendLastLine(firstLine);
        paragraph = paraEnd + 1;
        if (paraEnd == n) break;
    }

    // Widths without trailing spaces, so an aligned line ends at its last visible letter.
    for (const Line& line : lines) {
        size_t end = line.end;
        while (end > line.start && isSpace(letters_[end - 1].codePoint)) --end;
        float w = 0;
        for (size_t k = line.start; k < end; ++k) w += advance(k, k - 1, k > line.start);
        lineWidths_.push_back(w);
    }
    lineCount_ = lines.size();

    const float lineHeight = data.lineHeight * scale;
    float textWidth = 0;
    for (float w : lineWidths_) textWidth = std::max(textWidth, w);
    float textHeight = lineCount_ * lineHeight;
    Size content(dimensions_.width > 0 ? dimensions_.width : textWidth,
                 dimensions_.height > 0 ? dimensions_.height : textHeight);
    setContentSize(content);

    // Height of the first line's top edge, with y pointing up. For a content height of 100 and a
    // text height of 40, Top gives 100, Center 70 and Bottom 40.
    float top = content.height;
    if (vAlignment_ == TextVAlignment::Center) top = content.height - (content.height - textHeight) / 2;
    if (vAlignment_ == TextVAlignment::Bottom) top = textHeight;

    for (size_t l = 0; l < lines.size(); ++l) {
        float x = 0;
        if (hAlignment_ == TextHAlignment::Center) x = (content.width - lineWidths_[l]) / 2;
        if (hAlignment_ == TextHAlignment::Right) x = content.width - lineWidths_[l];
        float lineTop = top - l * lineHeight;
        float pen = x;
        for (size_t k = lines[l].start; k < lines[l].end; ++k) {
            const BMFontGlyph* g = data.glyph(letters_[k].codePoint);
            // Skipping without moving the pen matches the zero that advance returns. Both must add
            // up the same amounts, or the aligned widths would no longer fit the placed letters.
            if (!g) continue;
            if (k > lines[l].start)
                pen += data.kerning(letters_[k - 1].codePoint, letters_[k].codePoint) * scale;
            if (Sprite* sprite = letters_[k].sprite.get()) {
                // Each layout overwrites a letter's own scale and position, so changes a caller
                // made to those are lost.
                sprite->setScale(scale);
                // Glyph offsets run right and down from the line's top left corner, and the
                // position is the centre of the glyph's box. With lineTop 40, yOffset 4, height 20
                // and scale 1, y is 26.
                sprite->setPosition(pen + (g->xOffset + g->width / 2.0f) * scale,
                                    lineTop - (g->yOffset + g->height / 2.0f) * scale);
            }
            pen += g->xAdvance * scale;
        }
    }
}

}  // namespace engine
