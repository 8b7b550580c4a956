// The atlas reader: property lists of frames ("format" 1, 2 or 3 of the common sprite-sheet
// layout), each value checked where it is read.
#include "engine/gfx/AtlasReader.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Plist.h"

namespace engine {

namespace {

// Coordinates beyond this are taken as a broken file, not a picture.
constexpr double kMaxCoordinate = 1 << 20;

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}": braces and spaces are punctuation only.
bool parseNumbers(const std::string& text, double* out, int count) {
    // One pass with three bits of state: open braces, deepest nesting, and whether a number may
    // come next. "{{1,2},{3,4}}" ends with found 4, depth 0 and maxDepth 2. The caller provides
    // room for count numbers in out, which may be partly filled on failure.
    int found = 0, depth = 0, maxDepth = 0;
    const char* p = text.c_str();
    const char* end = p + text.size();
    bool expectNumber = true;
    while (p < end) {
        char c = *p;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
        } else if (c == '{') {
            ++depth, maxDepth = std::max(maxDepth, depth), ++p;
            expectNumber = true;
        } else if (c == '}') {
            // A brace closed without being opened fails at once, even if a later one would balance
            // the count.
            if (--depth < 0) return false;
            ++p;
            expectNumber = false;
        } else if (c == ',') {
            ++p;
            expectNumber = true;
        } else {
            // Rejects two numbers without a comma between them, and one number too many; the
            // second test also keeps the write to out within its bounds.
            if (!expectNumber || found == count) return false;
            char* stop = nullptr;
            double v = std::strtod(p, &stop);
            // strtod also accepts "inf" and "nan", so finiteness needs its own test. stop equal to
            // p means that no number starts here.
            if (stop == p || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
            out[found++] = v;
            p = stop;
            expectNumber = false;
        }
    }
    // At least one pair of braces is required, so "1,2" fails. Grouping is not compared, so
    // "{1,2,3,4}" reads like "{{1,2},{3,4}}".
    return depth == 0 && found == count && maxDepth >= 1;
}

// Holds the file name and the first error for one atlas. The read methods share one contract:
// false means an error is recorded, and true means that out was set or, for an absent optional
// key, left at the caller's default.
struct Reader {
    const std::string& file;
    std::string error;

    // Returns false in every case, so a reading method can report and leave in one statement.
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = file + ": " + where + ": " + what;
        return false;
    }

    // Unlike valueAt(), this tells an absent key (nullptr) from a key that holds a null value. The
    // pointer is into the map and lasts as long as the entry does.
    const Value* find(const ValueMap& map, const char* key) {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    }

    bool readRect(const ValueMap& map, const char* key, const std::string& where, Rect& out, bool required) {
        const Value* v = find(map, key);
        if (!v) return required ? fail(where + "/" + key, "missing (expected \"{{x,y},{w,h}}\")") : true;
        // The type is tested first because asString() would turn a number or a bool into text, and
        // the message should show what was really found.
        auto rect = v->isString() ? AtlasReader::parseRect(v->asString()) : std::nullopt;
        if (!rect) return fail(where + "/" + key, "expected \"{{x,y},{w,h}}\", found " + v->description());
        // Only the size is checked here; readFrame() judges the origin.
        if (rect->size.width < 0 || rect->size.height < 0) return fail(where + "/" + key, "negative size");
        out = *rect;
        return true;
    }

    bool readPoint(const ValueMap& map, const char* key, const std::string& where, Vec2& out) {
        const Value* v = find(map, key);
        if (!v) return true;
        auto point = v->isString() ? AtlasReader::parsePoint(v->asString()) : std::nullopt;
        if (!point) return fail(where + "/" + key, "expected \"{x,y}\", found " + v->description());
        out = *point;
        return true;
    }

    bool readSize(const ValueMap& map, const char* key, const std::string& where, Size& out) {
        // readPoint() returns true for an absent key without saying so. Without this test, out
        // would then be overwritten by p and the caller's default lost.
        if (!find(map, key)) return true;
        Vec2 p;
        if (!readPoint(map, key, where, p)) return false;
        if (p.x < 0 || p.y < 0) return fail(where + "/" + key, "negative size");
        out = Size(p.x, p.y);
        return true;
    }

    bool readBool(const ValueMap& map, const char* key, const std::string& where, bool& out) {
        const Value* v = find(map, key);
        if (!v) return true;
        // An integer is accepted as a flag, with 0 as false and anything else as true; the text
        // "true" is refused.
        if (v->type() != Value::Type::Bool && v->type() != Value::Type::Integer) {
            return fail(where + "/" + key, "expected <true/> or <false/>, found " + v->description());
        }
        out = v->asBool();
        return true;
    }

    // Fills one frame from its dict. The rectangle is required; offset, rotation and source size
    // are optional. Errors carry the path "frames/<name>", followed by the key where one is at
    // fault.
    bool readFrame(const std::string& name, const Value& value, int format, AtlasFrame& frame) {
        std::string where = "frames/" + name;
        if (!value.isMap()) return fail(where, "expected a dict, found " + value.description());
        const ValueMap& map = value.asValueMap();
        frame.name = name;
        // Format 3 differs from 1 and 2 in its key names only; both branches fill the same fields.
        if (format == 3) {
            if (!readRect(map, "textureRect", where, frame.rect, true)) return false;
            if (!readPoint(map, "spriteOffset", where, frame.offset)) return false;
            if (!readBool(map, "textureRotated", where, frame.rotated)) return false;
            // The default has to be set after the rectangle is read and before readSize(), which
            // replaces it only when the key is present.
            frame.sourceSize = frame.rect.size;
            if (!readSize(map, "spriteSourceSize", where, frame.sourceSize)) return false;
        } else {
            if (!readRect(map, "frame", where, frame.rect, true)) return false;
            if (!readPoint(map, "offset", where, frame.offset)) return false;
            if (!readBool(map, "rotated", where, frame.rotated)) return false;
            frame.sourceSize = frame.rect.size;
            if (!readSize(map, "sourceSize", where, frame.sourceSize)) return false;
        }
        // Only the rectangle's origin must not be negative; the offset read above may be.
        if (frame.rect.origin.x < 0 || frame.rect.origin.y < 0) {
            return fail(where, "the frame starts outside the texture (negative x or y)");
        }
        return true;
    }
};

}  // namespace

// n needs no initial values: parseNumbers() returns true only after it has written both.
std::optional<Vec2> AtlasReader::parsePoint(const std::string& text) {
    double n[2];
    if (!parseNumbers(text, n, 2)) return std::nullopt;
    return Vec2(static_cast<float>(n[0]), static_cast<float>(n[1]));
}

std::optional<Rect> AtlasReader::parseRect(const std::string& text) {
    double n[4];
    if (!parseNumbers(text, n, 4)) return std::nullopt;
    return Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                static_cast<float>(n[3]));
}

// Two kinds of failure are told apart: a plist error is passed on with its line, and a readable
// plist of the wrong shape is reported by file name alone.
AtlasResult AtlasReader::parse(const std::string& xml, const std::string& fileName) {
    PlistResult plist = parsePlist(xml, fileName);
    if (!plist.ok()) return {std::nullopt, plist.error};
    if (!plist.value.isMap()) return {std::nullopt, fileName + ": the root is not a dict"};
    return fromValueMap(plist.value.asValueMap(), fileName);
}

// All or nothing: each failure returns nullopt with the first error, so a partly filled atlas is
// never handed out.
AtlasResult AtlasReader::fromValueMap(const ValueMap& root, const std::string& fileName) {
    Reader reader{fileName, {}};
    AtlasData atlas;
    // Holds when the metadata or its format key is absent.
    int format = 2;
    if (const Value* metadata = reader.find(root, "metadata")) {
        if (!metadata->isMap()) {
            reader.fail("metadata", "expected a dict, found " + metadata->description());
            return {std::nullopt, reader.error};
        }
        const ValueMap& meta = metadata->asValueMap();
        if (const Value* f = reader.find(meta, "format")) {
            // -1 sends a format that is not a number into the range error below. A real is cut to
            // a whole number first, so 2.7 counts as 2.
            format = f->isNumber() ? f->asInt() : -1;
            if (format < 1 || format > 3) {
                reader.fail("metadata/format", "expected 1, 2 or 3, found " + f->description());
                return {std::nullopt, reader.error};
            }
        }
        if (const Value* t = reader.find(meta, "textureFileName")) {
            if (!t->isString()) {
                reader.fail("metadata/textureFileName", "expected a string, found " + t->description());
                return {std::nullopt, reader.error};
            }
            atlas.textureFileName = t->asString();
        }
        if (!reader.readSize(meta, "size", "metadata", atlas.textureSize))
            return {std::nullopt, reader.error};
    }
    // The one required entry of the root; an empty dict is accepted and gives an atlas without
    // frames.
    const Value* frames = reader.find(root, "frames");
    if (!frames || !frames->isMap()) {
        reader.fail("frames", frames ? "expected a dict, found " + frames->description()
                                     : "missing (a dict of frame names to frames)");
        return {std::nullopt, reader.error};
    }
    // The map is ordered by key, so atlas.frames ends up sorted by name, whatever the order in the
    // file.
    for (const auto& [name, value] : frames->asValueMap()) {
        AtlasFrame frame;
        if (!reader.readFrame(name, value, format, frame)) return {std::nullopt, reader.error};
        // The rectangle of a rotated frame gives its upright size, so width and height are swapped
        // for the area it covers. {{10,20},{30,40}} rotated is 40 wide and 30 high, reaching to x
        // 50 and y 50.
        Size occupied = frame.rotated ? Size(frame.rect.size.height, frame.rect.size.width) : frame.rect.size;
        const Size& tex = atlas.textureSize;
        // Checked only when both texture dimensions are positive. A frame may touch the right or
        // bottom edge; it fails only when it goes past.
        if (tex.width > 0 && tex.height > 0 &&
            (frame.rect.origin.x + occupied.width > tex.width ||
             frame.rect.origin.y + occupied.height > tex.height)) {
            reader.fail("frames/" + name, "the frame reaches outside the texture of " +
                                              std::to_string(int(tex.width)) + "x" +
                                              std::to_string(int(tex.height)));
            return {std::nullopt, reader.error};
        }
        atlas.frames.push_back(std::move(frame));
    }
    return {std::move(atlas), {}};
}

}  // namespace engine
