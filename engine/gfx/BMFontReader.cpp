// The BMFont text reader: one tag per line followed by key=value pairs (values quoted or bare).
// Every number is checked, every glyph must lie in a page that the file declares.
#include "engine/gfx/BMFontReader.h"

#include <charconv>
#include <string_view>

namespace engine {

namespace {

constexpr int kMaxPages = 256;
constexpr long kMaxCoordinate = 1 << 16;

// Both views point into the text given to BMFontReader::parse, so a Pair must not outlive that
// string.
struct Pair {
    std::string_view key, value;
};

// Built anew for each line: split cuts the line into pairs, number and find read values back out,
// and fail keeps the first fault. The checks return false on failure, so the caller can chain them
// with && and return error as soon as one breaks.
class LineParser {
public:
    LineParser(const std::string& file, int line) : file_(file), line_(line) {}

    // Splits "tag k=v k="quoted v" ..." ; false on an unterminated quote.
    bool split(std::string_view text, std::string_view& tag, std::vector<Pair>& pairs) {
        size_t i = 0;
        // The lambda captures i by reference, so it and the loops below move one shared cursor.
        auto skipSpace = [&] {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        };
        skipSpace();
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        tag = text.substr(start, i - start);
        while (true) {
            skipSpace();
            if (i >= text.size()) return true;
            start = i;
            while (i < text.size() && text[i] != '=' && text[i] != ' ' && text[i] != '\t') ++i;
            std::string_view key = text.substr(start, i - start);
            // The key ended at a blank or at the end of the line, so it has no value. The cursor
            // stays put and the next pass skips the blank.
            if (i >= text.size() || text[i] != '=') {
                pairs.push_back({key, {}});  // a bare word: tolerated, never read
                continue;
            }
            ++i;
            if (i < text.size() && text[i] == '"') {
                // With file="a.png" the opening quote is at 5 and the closing one at 11, so the
                // value is the 5 characters from 6 and the cursor moves on to 12. Quotes are what
                // lets a value hold spaces; there is no escape for a quote inside one.
                size_t close = text.find('"', i + 1);
                if (close == std::string_view::npos)
                    return fail("unterminated quote after '" + std::string(key) + "='");
                pairs.push_back({key, text.substr(i + 1, close - i - 1)});
                i = close + 1;
            } else {
                start = i;
                while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
                pairs.push_back({key, text.substr(start, i - start)});
            }
        }
    }

    // When a key is given twice, the first pair wins. The result points into pairs, so it holds
    // only while that vector is unchanged.
    const std::string_view* find(const std::vector<Pair>& pairs, std::string_view key) const {
        for (const Pair& p : pairs) {
            if (p.key == key) return &p.value;
        }
        return nullptr;
    }

    // An integer within [low, high]; absent reads as fallback unless required.
    bool number(const std::vector<Pair>& pairs, std::string_view tag, std::string_view key, long low,
                long high, int& out, bool required, int fallback = 0) {
        const std::string_view* v = find(pairs, key);
        if (!v) {
            if (required) return fail(std::string(tag) + ": '" + std::string(key) + "' is missing");
            out = fallback;
            return true;
        }
        long value = 0;
        const char* begin = v->data();
        const char* end = begin + v->size();
        auto [ptr, ec] = std::from_chars(begin, end, value);
        // from_chars stops at the first character it cannot use, so the ptr test rejects a tail:
        // "12px" yields 12 but stops at the p. An empty value fails through ec.
        if (ec != std::errc() || ptr != end) {
            return fail(std::string(tag) + ": '" + std::string(key) + "' is not a whole number (\"" +
                        std::string(*v) + "\")");
        }
        if (value < low || value > high) {
            return fail(std::string(tag) + ": '" + std::string(key) + "' = " + std::to_string(value) +
                        " is out of range (" + std::to_string(low) + ".." + std::to_string(high) + ")");
        }
        // The bounds passed by parse lie between -65536 and 0x10FFFF, so a value that passed the
        // range check fits an int.
        out = static_cast<int>(value);
        return true;
    }

    bool fail(const std::string& what) {
        if (error.empty()) error = file_ + ":" + std::to_string(line_) + ": " + what;
        return false;
    }

    std::string error;

private:
    // Held by reference, so the file name must outlive the parser.
    const std::string& file_;
    int line_;
};

}  // namespace

BMFontResult BMFontReader::parse(const std::string& text, const std::string& fileName) {
    if (text.compare(0, 3, "BMF") == 0) {
        return {std::nullopt, fileName + ":1: a binary BMFont file; expected the text format"};
    }
    BMFontData font;
    bool haveCommon = false;
    // -1 means no page count has been given, which switches off the count check on 'page' lines.
    int declaredPages = -1;
    std::vector<bool> pageSeen;
    struct PendingGlyph {
        char32_t id;
        int line;
    };
    // Glyphs wait here with their line numbers because a 'char' line may come before the 'page'
    // line it refers to; their pages are checked after the last line.
    std::vector<PendingGlyph> pending;

    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // Without a final newline the last line runs to the end of the text; pos then becomes size
        // + 1, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // Files with CRLF line ends leave a '\r' here, which would otherwise stick to the last
        // bare value and make its number fail.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        LineParser parser(fileName, lineNumber);
        std::string_view tag;
        std::vector<Pair> pairs;
        if (!parser.split(line, tag, pairs)) return {std::nullopt, parser.error};
        // Blank lines are skipped only after being counted, so the line numbers in errors match
        // the file.
        if (tag.empty()) continue;

        bool ok = true;
        if (tag == "info") {
            int size = 0;
            ok = parser.number(pairs, tag, "size", -kMaxCoordinate, kMaxCoordinate, size, false);
            font.size = size < 0 ? -size : size;
        } else if (tag == "common") {
            // lineHeight must come first: && evaluates left to right, and base falls back to the
            // lineHeight just read. With lineHeight=40 and no base, base becomes 40.
            ok = parser.number(pairs, tag, "lineHeight", 1, kMaxCoordinate, font.lineHeight, true) &&
                 parser.number(pairs, tag, "base", -kMaxCoordinate, kMaxCoordinate, font.base, false,
                               font.lineHeight) &&
                 parser.number(pairs, tag, "scaleW", 0, kMaxCoordinate, font.scaleW, false) &&
                 parser.number(pairs, tag, "scaleH", 0, kMaxCoordinate, font.scaleH, false) &&
                 parser.number(pairs, tag, "pages", 1, kMaxPages, declaredPages, false, -1);
            haveCommon = true;
        } else if (tag == "page") {
            int id = 0;
            ok = parser.number(pairs, tag, "id", 0, kMaxPages - 1, id, true);
            const std::string_view* file = parser.find(pairs, "file");
            if (ok && (!file || file->empty())) ok = parser.fail("page: 'file' is missing");
            if (ok && declaredPages > 0 && id >= declaredPages) {
                ok = parser.fail("page: id " + std::to_string(id) + " but 'common' declares " +
                                 std::to_string(declaredPages) + " page(s)");
            }
            if (ok) {
                // Both vectors grow together so that one id indexes either. If page 2 comes first
                // they get three entries, with 0 and 1 still unseen; a later line may fill them.
                if (static_cast<size_t>(id) >= font.pages.size())
                    font.pages.resize(id + 1), pageSeen.resize(id + 1);
                if (pageSeen[id]) ok = parser.fail("page: id " + std::to_string(id) + " appears twice");
                font.pages[id] = std::string(*file);
                pageSeen[id] = true;
            }
        } else if (tag == "char") {
            int id = 0;
            BMFontGlyph g;
            ok = parser.number(pairs, tag, "id", 0, 0x10FFFF, id, true) &&
                 parser.number(pairs, tag, "x", 0, kMaxCoordinate, g.x, false) &&
                 parser.number(pairs, tag, "y", 0, kMaxCoordinate, g.y, false) &&
                 parser.number(pairs, tag, "width", 0, kMaxCoordinate, g.width, false) &&
                 parser.number(pairs, tag, "height", 0, kMaxCoordinate, g.height, false) &&
                 parser.number(pairs, tag, "xoffset", -kMaxCoordinate, kMaxCoordinate, g.xOffset, false) &&
                 parser.number(pairs, tag, "yoffset", -kMaxCoordinate, kMaxCoordinate, g.yOffset, false) &&
                 parser.number(pairs, tag, "xadvance", -kMaxCoordinate, kMaxCoordinate, g.xAdvance, false) &&
                 parser.number(pairs, tag, "page", 0, kMaxPages - 1, g.page, false);
            // The check needs both page sizes; 0, the value when they are absent, turns it off.
            // With scaleW 256, a glyph at x=250 of width 10 reaches 260 and is refused. Both terms
            // are at most 65536, so the sum cannot overflow.
            if (ok && font.scaleW > 0 && font.scaleH > 0 &&
                (g.x + g.width > font.scaleW || g.y + g.height > font.scaleH)) {
                ok = parser.fail("char id=" + std::to_string(id) + ": the picture reaches outside the " +
                                 std::to_string(font.scaleW) + "x" + std::to_string(font.scaleH) + " page");
            }
            if (ok) {
                // A repeated id replaces the earlier glyph.
                font.glyphs[static_cast<char32_t>(id)] = g;
                pending.push_back({static_cast<char32_t>(id), lineNumber});
            }
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            ok = parser.number(pairs, tag, "first", 0, 0x10FFFF, first, true) &&
                 parser.number(pairs, tag, "second", 0, 0x10FFFF, second, true) &&
                 parser.number(pairs, tag, "amount", -kMaxCoordinate, kMaxCoordinate, amount, true);
            if (ok) font.kernings[BMFontData::kerningKey(first, second)] = amount;
        }
        // "chars count=", "kernings count=" and unknown tags carry nothing we need.
        if (!ok) return {std::nullopt, parser.error};
    }

    if (!haveCommon) return {std::nullopt, fileName + ": no 'common' line (lineHeight, base, pages)"};
    if (font.pages.empty()) return {std::nullopt, fileName + ": no 'page' line"};
    // Catches gaps in the ids: pages 0 and 2 without 1 would leave an empty file name in
    // font.pages.
    for (size_t i = 0; i < pageSeen.size(); ++i) {
        if (!pageSeen[i])
            return {std::nullopt, fileName + ": page " + std::to_string(i) + " has no 'page' line"};
    }
    for (const PendingGlyph& p : pending) {
        const BMFontGlyph& g = font.glyphs[p.id];
        if (static_cast<size_t>(g.page) >= font.pages.size()) {
            return {std::nullopt, fileName + ":" + std::to_string(p.line) +
                                      ": char id=" + std::to_string(p.id) + ": page " +
                                      std::to_string(g.page) + " is not declared"};
        }
    }
    return {std::move(font), {}};
}

}  // namespace engine
