// JSON text as the readers get it: each failure names its cause and place, numbers come out only
// within range; and outside text logged on one line with its controls escaped and its length cut.
#include "engine/base/JsonDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/base/Log.h"

namespace {

using engine::JsonDocument;

// Feeds tables of JSON and raw text to the engine's parse, number and log helpers and compares
// results exactly. Parsing must yield either a value or a fault with its message; the number
// readers take parsed JSON and return an empty optional for what they refuse; the log helper
// returns display text. The tests share no state and can run in any order.
TEST(JsonDocument, FailuresNameTheirCauseAndPlace) {
    struct Case {
        std::string text;
        JsonDocument::Fault fault;
        const char* error;
    };
    // Columns count from 1: in the second line of the syntax case the bracket follows two spaces,
    // "a", a colon and a space, which makes it column 8. Number faults give the path to the value,
    // as in a[1].c[1].d, and no path when the number is the whole document. Keys in that path are
    // escaped as well.
    const Case cases[] = {
        {R"({"a": [1, 2]})", JsonDocument::Fault::None, ""},
        {"{\n  \"a\": ]", JsonDocument::Fault::Syntax, "line 2, column 8: not valid JSON"},
        {R"({"desktop": {"video_seconds": 1e400}})", JsonDocument::Fault::NumberOutOfRange,
         "desktop.video_seconds: the number 1e400 is out of range"},
        {R"({"a": [{"b": 1}, {"c": [7, {"d": -1e999}]}]})", JsonDocument::Fault::NumberOutOfRange,
         "a[1].c[1].d: the number -1e999 is out of range"},
        {R"([1, 2, 3e500])", JsonDocument::Fault::NumberOutOfRange, "[2]: the number 3e500 is out of range"},
        {"1e400", JsonDocument::Fault::NumberOutOfRange, "the number 1e400 is out of range"},
        {"{\"k\\u001b[2J\": 1e400}", JsonDocument::Fault::NumberOutOfRange,
         "k\\x1b[2J: the number 1e400 is out of range"},
        {"1" + std::string(400, '0'), JsonDocument::Fault::NumberOutOfRange,
         "the number 100000000000000000000000… (401 bytes in all) is out of range"},
        {std::string(10, '[') + std::string(10, ']'), JsonDocument::Fault::TooDeep,
         "nested deeper than 8 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 8 is the nesting limit, which the ten nested arrays exceed.
        JsonDocument document = JsonDocument::parse(c.text, 8);
        EXPECT_EQ(document.fault, c.fault);
        EXPECT_EQ(document.error, c.error);
        EXPECT_EQ(document.ok(), c.fault == JsonDocument::Fault::None);
        // A failed parse must leave a null value, so no half-read document reaches a caller.
        if (!document.ok()) EXPECT_TRUE(document.value.is_null());
    }
}

TEST(JsonDocument, NumbersComeOutOnlyWithinTheirRange) {
    const auto json = nlohmann::json::parse(
        R"([3e38, 4e38, -1e10, 2147483647, 2147483648, 18446744073709551615, -9223372036854775808, 7.9, "5"])");
    // 3e38 is below the largest float, about 3.4e38. 4e38 fits a double but not a float, so it is
    // refused instead of becoming infinity.
    EXPECT_EQ(engine::jsonFloat(json[0]), 3e38f);
    EXPECT_EQ(engine::jsonFloat(json[1]), std::nullopt);
    EXPECT_EQ(engine::jsonInt(json[2], INT_MIN, INT_MAX), std::nullopt);
    EXPECT_EQ(engine::jsonInt(json[3], INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(engine::jsonInt(json[4], INT_MIN, INT_MAX), std::nullopt);
    EXPECT_EQ(engine::jsonInt(json[5], INT_MIN, INT_MAX), std::nullopt);
    // This is 2^64 - 1, which a plain cast to a signed 64-bit integer would turn into -1; it has
    // to be refused.
    EXPECT_EQ(engine::jsonWholeNumber(json[5], 0, INT64_MAX), std::nullopt);
    EXPECT_EQ(engine::jsonWholeNumber(json[6], INT64_MIN, 0), INT64_MIN);
    // jsonInt drops the fraction and gives 7, while jsonWholeNumber refuses 7.9 altogether.
    EXPECT_EQ(engine::jsonInt(json[7], 0, 10), 7);
    EXPECT_EQ(engine::jsonWholeNumber(json[7], 0, 10), std::nullopt);
    // Text that looks like a number is not converted.
    EXPECT_EQ(engine::jsonNumber(json[8], 0, 10), std::nullopt);
}

TEST(PrintableForLog, EscapesControlsAndCutsLongText) {
    struct Case {
        std::string text;
        size_t most;
        const char* shown;
    };
    // Bytes C2 9B encode the control U+009B and are escaped, while C2 A0, a no-break space, passes
    // unchanged. That literal is split so the digits 31 do not join the hex escape. Truncated
    // sequences and encoded surrogates are not valid UTF-8 and appear byte by byte. The limit and
    // the reported total both count bytes.
    const Case cases[] = {
        {"plain ミケ text", 100, "plain ミケ text"},
        {"a\nforged line\r\n\tend", 100, "a\\nforged line\\r\\n\\tend"},
        {"\x1b[2J\x07\x7f", 100, "\\x1b[2J\\x07\\x7f"},
        {"csi \xc2\x9b"
         "31m and nbsp \xc2\xa0",
         100, "csi \\u009b31m and nbsp \xc2\xa0"},
        {"broken \xff\xe3\x81 utf-8 \xed\xa0\x80", 100, "broken \\xff\\xe3\\x81 utf-8 \\xed\\xa0\\x80"},
        {std::string(10, 'x'), 4, "xxxx… (10 bytes in all)"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::printableForLog(c.text, c.most), c.shown) << c.text;
}

}  // namespace
