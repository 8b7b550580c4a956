// Reader of bitmap fonts in the BMFont text format (the format is described in FORMAT.md):
// from text to glyph tables, checked, with errors naming the file, the line and the fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the page, pixels, origin top-left
    int xOffset = 0, yOffset = 0;             // from the pen and the line's top to the picture
    int xAdvance = 0;
    int page = 0;
};

struct BMFontData {
    int size = 0;  // the face's size in pixels ("info size", sign dropped)
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages;  // file names relative to the font file's folder, by page id
    std::unordered_map<char32_t, BMFontGlyph> glyphs;
    std::unordered_map<uint64_t, int> kernings;  // key: first << 32 | second

    static uint64_t kerningKey(char32_t first, char32_t second) {
        return static_cast<uint64_t>(first) << 32 | second;
    }
    int kerning(char32_t first, char32_t second) const {
        auto it = kernings.find(kerningKey(first, second));
        return it == kernings.end() ? 0 : it->second;
    }
    const BMFontGlyph* glyph(char32_t codePoint) const {
        auto it = glyphs.find(codePoint);
        return it == glyphs.end() ? nullptr : &it->second;
    }
};

struct BMFontResult {
    std::optional<BMFontData> font;
    std::string error;  // "file:line: what is wrong" when font is empty
};

class BMFontReader {
public:
    // fileName only names the source in errors.
    static BMFontResult parse(const std::string& text, const std::string& fileName);
};

}  // namespace engine
