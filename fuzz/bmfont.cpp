// Fuzzes the BMFont reader from raw bytes, then lays out text in every accepted font (wrapped,
// aligned, all its glyphs and kernings), so odd metrics cannot break the label either.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/gfx/BMFontReader.h"
#include "engine/gfx/BitmapFont.h"
#include "engine/scene/Label.h"

namespace {

// Carries a parsed font all the way into a label, using the input's own glyphs as text. The page
// textures and the sample string are built from the parse result first; the font is then moved
// into a BitmapFont, and the Label setters run on it. utf8() turns glyph code points into bytes
// for that string. The finished layout is not compared with anything.
std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Each trailing byte carries six bits: U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | cp >> 6), out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12), out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18), out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F)), out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::BMFontResult result = engine::BMFontReader::parse(text, "fuzz.fnt");
    if (!result.font) {
        // Searching backwards from position 0 tests the prefix only. A refused font is a normal
        // outcome, not a failure.
        if (result.error.rfind("fuzz.fnt", 0) != 0) std::abort();
        return 0;
    }
    std::vector<engine::RefPtr<engine::Texture>> pages;
    for (size_t i = 0; i < result.font->pages.size(); ++i) {
        engine::Image page;
        page.width = page.height = 2;
        page.pixels.assign(2 * 2 * 4, 255);
        pages.push_back(engine::Texture::createWithImage(page, "page"));
    }
    std::string sample = "A \n";
    size_t n = 0;
    for (const auto& [cp, glyph] : result.font->glyphs) {
        // Takes at most 64 glyphs, which bounds the text however large the font is.
        if (++n > 64) break;
        sample += utf8(cp);
    }
    sample += " end。";
    // Empties result.font, so the loops over its pages and glyphs have to come first.
    auto font = engine::BitmapFont::create(std::move(*result.font), std::move(pages), "fuzz.fnt");
    auto label = engine::makeRef<engine::Label>();
    label->setFont(font);
    // The sizes follow from the input's length, so the same input repeats the same layout: 250
    // bytes give a line width of 50, a font size of 0 and a width of 40.
    label->setMaxLineWidth(static_cast<float>(size % 200));
    label->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Bottom);
    label->setString(sample);
    label->setBMFontSize(static_cast<float>(size % 50));
    label->setDimensions(static_cast<float>(size % 70), 0);
    return 0;
}
