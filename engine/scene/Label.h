// Text in a bitmap font: one child sprite per letter, so a letter can be hidden, shown, moved or
// faded on its own (the conversation box reveals its lines letter by letter).
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/BitmapFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // The font file goes through the search paths. maxLineWidth > 0 wraps lines at that width
    // (content points). A font that cannot be read gives a label with no letters and a log line.
    static RefPtr<Label> createWithBMFont(const std::string& fontFile, const std::string& text,
                                          TextHAlignment alignment = TextHAlignment::Left,
                                          float maxLineWidth = 0);
    // One typeface stands for every system font: the bitmap font kSystemFontFile scaled so its size is
    // fontSize points. fontName is accepted and ignored. dimensions > 0 fix the content size (and wrap).
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName,
                                              float fontSize, const Size& dimensions = Size(),
                                              TextHAlignment hAlignment = TextHAlignment::Left,
                                              TextVAlignment vAlignment = TextVAlignment::Top);
    static constexpr const char* kSystemFontFile = "fonts/main.fnt";

    Label();

    // ---- text and font --------------------------------------------------------------------------
    void setString(const std::string& utf8Text);
    const std::string& getString() const { return text_; }
    bool setBMFontFilePath(const std::string& fontFile);
    // A font loaded or built by the caller.
    void setFont(RefPtr<BitmapFont> font);
    const std::string& getBMFontFilePath() const { return fontFile_; }
    BitmapFont* getFont() const { return font_.get(); }
    // Scales the font so a letter is fontSize points tall (the font's own size is 1:1).
    void setBMFontSize(float fontSize);
    void setSystemFontSize(float fontSize) { setBMFontSize(fontSize); }

    // ---- layout ---------------------------------------------------------------------------------
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // 0: no wrapping. Lines break between any two Japanese characters (not before closing marks
    // such as 。、」 and not after opening ones such as 「), Latin text at spaces.
    void setMaxLineWidth(float width);
    // A fixed content size; 0 in a dimension means "fit the text". A width also wraps.
    void setDimensions(float width, float height);
    // Scales the label by `scale`, or by less where that would make the text wider than `width`.
    void setScaleToFit(float scale, float width);
    float getLineHeight() const;

    // ---- letters --------------------------------------------------------------------------------
    // Letters are the text's code points in order, line breaks and spaces included; a letter
    // without a picture (space, line break, a glyph the font lacks) has no sprite.
    size_t getStringLength() const { return letters_.size(); }
    // The sprite of letter i, or nullptr when it has none or i is out of range.
    Sprite* getLetter(size_t index);
    // Shows letters [0, count) and hides the rest.
    void setVisibleLetterCount(size_t count);
    size_t getLineCount() const { return lineCount_; }
    // Width of each laid-out line (content points), for tests and layout.
    const std::vector<float>& getLineWidths() const { return lineWidths_; }

private:
    struct Letter {
        char32_t codePoint = 0;
        RefPtr<Sprite> sprite;
    };

    // Every setter lays the text out at once, so the content size is always current. Letters are
    // rebuilt only when the text or the font changes; otherwise they are only moved, keeping what
    // the caller did to them (hidden, faded).
    void layout(bool rebuildLetters);
    float fontScale() const;

    std::string fontFile_;
    RefPtr<BitmapFont> font_;
    std::string text_;
    float fontSize_ = 0;  // 0: the font's own size
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    float maxLineWidth_ = 0;
    Size dimensions_;

    std::vector<Letter> letters_;
    std::vector<float> lineWidths_;
    size_t lineCount_ = 0;
};

}  // namespace engine
