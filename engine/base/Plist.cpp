// XML plists through pugixml: the DOM is walked into Values, checking each element where it is
// read so an error can name the line; nesting is bounded so a hostile file cannot exhaust the stack.
#include "engine/base/Plist.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace engine {

namespace {

// Far deeper than any data file; keeps the walk (and Value's recursive copy and destruction) shallow.
constexpr int kMaxDepth = 256;

// Exactly the four characters XML counts as white space, tested without the locale, so bytes of
// multi-byte UTF-8 characters never match.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a view into the caller's characters, not a copy, so the text behind it must outlive the
// result. Blank text comes back empty, which is how callers test for "nothing but white space".
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Quotes a text for an error message, cut short so a huge element cannot flood the log.
std::string quoted(std::string_view text) {
    // Counted in bytes. A text of 40 bytes is shown whole; one of 41 shows its first 40 and "...".
    constexpr size_t kShown = 40;
    std::string out = "'";
    out += text.substr(0, kShown);
    if (text.size() > kShown) out += "...";
    return out + "'";
}

// One pass over one document. The read methods share error_: a method that cannot go on calls
// fail() and returns nullopt, each caller passes the nullopt up at once, and read() hands the
// recorded error to finish(). A new read method must keep that pairing, since nullopt without an
// error would look like a missing value.
class Reader {
public:
    Reader(std::string_view xml, const std::string& fileName) : xml_(xml), fileName_(fileName) {}

    PlistResult read() {
        // Owns the whole tree. Every xml_node below is only a handle into it, as are the strings
        // from name() and value(), so nothing taken from them may leave read() uncopied.
        pugi::xml_document doc;
        // Whitespace-only text is kept so that "<string> </string>" reads as a space; containers skip it.
        const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
        pugi::xml_parse_result parsed =
            doc.load_buffer(xml_.data(), xml_.size(), options, pugi::encoding_utf8);
        if (!parsed) {
            fail(static_cast<ptrdiff_t>(parsed.offset), parsed.description());
            return finish(Value());
        }
        // A null node has an empty name rather than a null pointer, so the strcmp is valid even
        // when there is no root element.
        pugi::xml_node root = doc.document_element();
        if (std::strcmp(root.name(), "plist") != 0) {
            fail(root, "the root element is <" + std::string(root.name()) + ">, expected <plist>");
            return finish(Value());
        }
        // Empty until the first element has been read, which lets the loop tell a second value
        // from the first and the end tell an empty <plist> from a full one.
        std::optional<Value> value;
        for (pugi::xml_node child : root.children()) {
            if (!isElement(child)) {
                if (!checkIgnorable(child, "plist")) return finish(Value());
                continue;
            }
            if (value) {
                fail(child, "<plist> holds more than one value");
                return finish(Value());
            }
            // The outermost value is level 1. The error check that follows has to come before the
            // next child, because a failed read leaves value empty, just as if no element had been
            // seen.
            value = readValue(child, 1);
            if (!error_.empty()) return finish(Value());
        }
        if (!value) {
            fail(root, "<plist> holds no value");
            return finish(Value());
        }
        return finish(std::move(*value));
    }

private:
    static bool isElement(pugi::xml_node node) { return node.type() == pugi::node_element; }

    // Keeps the promise of PlistResult: with an error recorded, the value passed in is dropped and
    // the result's own stays null, so no half-read tree gets out.
    PlistResult finish(Value value) {
        PlistResult result;
        if (error_.empty()) {
            result.value = std::move(value);
        } else {
            result.error = error_;
        }
        return result;
    }

    // Turns a byte offset into a 1-based line by counting the newlines before it: in "a\n\nb" the
    // offset of b is 3, two newlines precede it, so the line is 3. It scans from the start of the
    // text, but fail() gets here only for the first error.
    int lineAt(ptrdiff_t offset) const {
        if (offset < 0) return 1;
        size_t end = std::min(static_cast<size_t>(offset), xml_.size());
        return 1 +
               static_cast<int>(std::count(xml_.begin(), xml_.begin() + static_cast<ptrdiff_t>(end), '\n'));
    }

    // The first error wins. It is the one nearest the cause, and later calls leave it as it is.
    void fail(ptrdiff_t offset, const std::string& what) {
        if (!error_.empty()) return;
        error_ = fileName_ + ":" + std::to_string(lineAt(offset)) + ": " + what;
    }
    void fail(pugi::xml_node node, const std::string& what) { fail(node.offset_debug(), what); }

    // Comments and processing instructions may sit anywhere; text between elements must be blank.
    bool checkIgnorable(pugi::xml_node node, const char* container) {
        // Because parse_ws_pcdata is set, the indentation between elements arrives here as text
        // nodes, so blank text has to pass. CDATA is held to the same rule as plain text.
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            if (!trim(node.value()).empty()) {
                fail(node, "unexpected text " + quoted(trim(node.value())) + " in <" + container + ">");
                return false;
            }
        }
        return true;
    }

    // The text of a leaf element: its text and CDATA pieces joined; a child element is an error.
    std::optional<std::string> leafText(pugi::xml_node element) {
        // Starts empty, so an element without content gives an empty string, while nullopt is kept
        // for failure.
        std::string text;
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // Pieces are joined with nothing between them: "a<![CDATA[b]]>c" gives "abc".
                // White space is kept here; callers that do not want it trim the result.
                text += child.value();
            } else if (isElement(child)) {
                fail(child, "<" + std::string(child.name()) + "> inside <" + element.name() + ">");
                return std::nullopt;
            }
        }
        return text;
    }

    // Picks the reader by element name. Containers go to readDict and readArray, which call back
    // here with depth + 1 for each child; leaves are read on the spot.
    std::optional<Value> readValue(pugi::xml_node element, int depth) {
        // Both recursive paths pass through this method, so one test at its entry bounds them all.
        // Levels 1 to 256 are read and level 257 fails before its children are looked at.
        if (depth > kMaxDepth) {
            fail(element, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
            return std::nullopt;
        }
        std::string_view name = element.name();
        if (name == "dict") return readDict(element, depth);
        if (name == "array") return readArray(element, depth);
        // The value lies in the name, so content can only be blank: "<true> </true>" is still
        // true, "<true>1</true>" is an error.
        if (name == "true" || name == "false") {
            auto text = leafText(element);
            if (!text) return std::nullopt;
            if (!trim(*text).empty()) {
                fail(element, "<" + std::string(name) + "/> holds text " + quoted(trim(*text)));
                return std::nullopt;
            }
            return Value(name == "true");
        }
        // Read before the remaining names are compared, so an unknown element that has a child
        // element is reported for that child, not for its own name.
        auto text = leafText(element);
        if (!text) return std::nullopt;
        // Not trimmed: leading and trailing white space is part of the string.
        if (name == "string") return Value(std::move(*text));
        if (name == "integer") return readInteger(element, *text);
        if (name == "real") return readReal(element, *text);
        // Kept as trimmed text; its form is not checked.
        if (name == "date") return Value(std::string(trim(*text)));
        if (name == "data") {
            // The base64 text, whitespace removed; nothing reads it decoded.
            std::string compact;
            for (char c : *text) {
                if (!isSpace(c)) compact += c;
            }
            return Value(std::move(compact));
        }
        fail(element, "unknown element <" + std::string(name) + ">");
        return std::nullopt;
    }

    // Works as a two-state machine on key: while it is empty the next element must be <key>, and
    // while it is set the next element must be that key's value. Blank text changes neither state.
    std::optional<Value> readDict(pugi::xml_node element, int depth) {
        ValueMap map;
        std::optional<std::string> key;
        // Remembers where the pending key stood, so a key left over at the end is reported on its
        // own line rather than that of the <dict>.
        pugi::xml_node keyNode;
        for (pugi::xml_node child : element.children()) {
            if (!isElement(child)) {
                if (!checkIgnorable(child, "dict")) return std::nullopt;
                continue;
            }
            if (!key) {
                if (std::strcmp(child.name(), "key") != 0) {
                    fail(child, "<dict> expected <key>, found <" + std::string(child.name()) + ">");
                    return std::nullopt;
                }
                key = leafText(child);
                if (!key) return std::nullopt;
                keyNode = child;
                continue;
            }
            // Two keys in a row. The message names the first key, which lacks the value, while the
            // line is that of the second.
            if (std::strcmp(child.name(), "key") == 0) {
                fail(child, "key " + quoted(*key) + " has no value");
                return std::nullopt;
            }
            auto value = readValue(child, depth + 1);
            if (!value) return std::nullopt;
            // A repeated key keeps the last value, as other plist readers do.
            map.insert_or_assign(std::move(*key), std::move(*value));
            // Moving the string out leaves the optional engaged, so it must be reset; otherwise
            // the next <key> would be rejected as following a key without a value.
            key.reset();
        }
        if (key) {
            fail(keyNode, "key " + quoted(*key) + " has no value");
            return std::nullopt;
        }
        return Value(std::move(map));
    }

    // Elements keep document order, and an <array> without children gives an empty vector, not a
    // null value.
    std::optional<Value> readArray(pugi::xml_node element, int depth) {
        ValueVector vector;
        for (pugi::xml_node child : element.children()) {
            if (!isElement(child)) {
                if (!checkIgnorable(child, "array")) return std::nullopt;
                continue;
            }
            auto value = readValue(child, depth + 1);
            if (!value) return std::nullopt;
            vector.push_back(std::move(*value));
        }
        return Value(std::move(vector));
    }

    // Decimal or 0x-hexadecimal, with an optional sign. A whole number beyond int64 reads as a
    // real (as near as a double gets), so a huge table value degrades instead of failing the file.
    std::optional<Value> readInteger(pugi::xml_node element, std::string_view raw) {
        std::string_view text = trim(raw);
        bool negative = false;
        std::string_view digits = text;
        // The sign is taken off by hand because from_chars accepts no '+' and no '-' for an
        // unsigned type. It also lets a sign stand before the prefix: "-0x10" reads as -16.
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        int base = 10;
        // Longer than two, so a bare "0x" stays in base 10 and is rejected for its 'x'.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            base = 16;
            digits.remove_prefix(2);
        }
        auto isDigit = [base](char c) {
            return (c >= '0' && c <= '9') ||
                   (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        };
        // Checking every character first means that from_chars below can fail for one reason only,
        // a number too large. "1.5", "12a" and a lone "-" end here.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) {
            fail(element, "<integer> holds " + quoted(text) + ", not a whole number");
            return std::nullopt;
        }
        // Read unsigned because the lowest int64, -9223372036854775808, has a magnitude one
        // greater than the largest positive int64 can hold. The limit therefore depends on the
        // sign.
        uint64_t magnitude = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
        const uint64_t limit =
            negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        if (ec == std::errc() && end == digits.data() + digits.size() && magnitude <= limit) {
            // The magnitude 2^63 does not fit int64_t, so it cannot be cast and then negated; that
            // one case is given as the minimum directly.
            if (negative)
                return Value(static_cast<long long>(magnitude == limit ? std::numeric_limits<int64_t>::min()
                                                                       : -static_cast<int64_t>(magnitude)));
            return Value(static_cast<long long>(magnitude));
        }
        // Reached only with valid digits beyond the limit: 9223372036854775808 without a sign
        // becomes a real of about 9.22e18.
        double approx = 0;
        if (base == 10) {
            // Correctly rounded; past the double range the whole number reads as infinity.
            auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), approx);
            if (parsed.ec == std::errc::result_out_of_range) approx = HUGE_VAL;
        } else {
            // Setting bit 0x20 makes a letter lower case, so 'F' and 'f' both give 15. Sixteen
            // zeros after "0x1" give 2^64, about 1.84e19. Very long numbers run up to infinity by
            // themselves.
            for (char c : digits) approx = approx * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        return Value(negative ? -approx : approx);
    }

    std::optional<Value> readReal(pugi::xml_node element, std::string_view raw) {
        std::string_view text = trim(raw);
        std::string_view number = text;
        // from_chars takes a leading '-' but not a '+'.
        if (!number.empty() && number.front() == '+') number.remove_prefix(1);
        double value = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // On a range error end still points past the matched number, so trailing characters are
        // caught in that case too: "1e999x" is not a number.
        bool whole = !number.empty() && end == number.data() + number.size();
        if (ec == std::errc::result_out_of_range && whole) {
            // Overflow reads as infinity, underflow as zero, keeping the sign.
            bool negative = number.front() == '-';
            // from_chars reports overflow and underflow with the same code and leaves value
            // unchanged. strtod tells them apart: 1e999 gives HUGE_VAL, 1e-999 gives 0.
            bool huge = std::strtod(std::string(number).c_str(), nullptr) != 0;
            value = huge ? (negative ? -HUGE_VAL : HUGE_VAL) : (negative ? -0.0 : 0.0);
        } else if (ec != std::errc() || !whole) {
            fail(element, "<real> holds " + quoted(text) + ", not a number");
            return std::nullopt;
        }
        return Value(value);
    }

    std::string_view xml_;
    const std::string& fileName_;
    std::string error_;
};

// Serves element content only, so quotes need no escape. Working byte by byte is fine for UTF-8,
// since bytes of multi-byte characters never equal these ASCII characters.
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // A carriage return as a reference survives the reader's line-end normalisation.
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

// The names for NaN and the infinities are ones from_chars accepts, so readReal can read them
// back.
std::string realText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 0.1 stays "0.1". A whole 3.0 becomes "3", and only the <real> tag keeps it from turning into
    // an integer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// Writes one value as whole lines, indented by one tab per level. The indent goes out before the
// switch, so each case starts right at its tag; the closing tag of a container needs it again.
void writeValue(std::string& out, const Value& value, int depth) {
    std::string indent(static_cast<size_t>(depth), '\t');
    out += indent;
    switch (value.type()) {
        case Value::Type::Null:
            // Null has no element of its own here, so it reads back as an empty string, not as
            // null.
            out += "<string></string>\n";
            return;
        case Value::Type::Bool:
            out += value.asBool() ? "<true/>\n" : "<false/>\n";
            return;
        case Value::Type::Integer:
            out += "<integer>" + std::to_string(value.asInt64()) + "</integer>\n";
            return;
        case Value::Type::Real:
            out += "<real>" + realText(value.asDouble()) + "</real>\n";
            return;
        case Value::Type::String:
            // Nothing may be added between the tags, since the reader keeps all white space of a
            // <string>.
            out += "<string>";
            appendEscaped(out, value.asString());
            out += "</string>\n";
            return;
        case Value::Type::Vector:
            if (value.asValueVector().empty()) {
                out += "<array/>\n";
                return;
            }
            out += "<array>\n";
            for (const Value& item : value.asValueVector()) writeValue(out, item, depth + 1);
            out += indent + "</array>\n";
            return;
        case Value::Type::Map:
            if (value.asValueMap().empty()) {
                out += "<dict/>\n";
                return;
            }
            out += "<dict>\n";
            // A ValueMap is ordered by key, so equal maps give identical text.
            for (const auto& [key, item] : value.asValueMap()) {
                out += indent + "\t<key>";
                appendEscaped(out, key);
                out += "</key>\n";
                writeValue(out, item, depth + 1);
            }
            out += indent + "</dict>\n";
            return;
    }
}

}  // namespace

PlistResult parsePlist(std::string_view xml, const std::string& fileName) {
    // The Reader keeps only a view of xml and a reference to fileName. Both outlive this
    // expression, and the result owns its data.
    return Reader(xml, fileName).read();
}

std::string writePlist(const Value& value) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace engine
