// The plist reader: every element kind, numbers at and past the int64 edge, and malformed
// documents, each rejected with the file, the line and what is wrong; and the writer's round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ValuePrinter.h"
#include "engine/base/Plist.h"

using engine::parsePlist;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// parse the test goes on with whatever value the result holds.
Value readOk(const std::string& xml) {
    auto result = parsePlist(xml, "test.plist");
    EXPECT_TRUE(result.ok()) << result.error;
    return result.value;
}

}  // namespace

TEST(Plist, ReadsEveryElementKind) {
    Value value = readOk(document(R"(<dict>
  <key>name</key><string>ミケ &amp; 𥝱</string>
  <key>id</key><integer>7</integer>
  <key>rate</key><real>1.25</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2024-02-29T21:00:00Z</date>
  <key>bytes</key><data>
    AAEC
    /w==
  </data>
  <key>list</key><array><integer>-1</integer><array/><dict/></array>
  <key>space</key><string> </string>
</dict>)"));
    // Data stays base64 text with its whitespace removed; it is not decoded. Dates stay text too.
    // Whitespace between elements is dropped, but the single space inside <string> must survive.
    ValueMap expected{
        {"name", Value("ミケ & 𥝱")},
        {"id", Value(7)},
        {"rate", Value(1.25)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"when", Value("2024-02-29T21:00:00Z")},
        {"bytes", Value("AAEC/w==")},
        {"list", Value(ValueVector{Value(-1), Value(ValueVector{}), Value(ValueMap{})})},
        {"space", Value(" ")},
    };
    EXPECT_EQ(value, Value(expected));
}

TEST(Plist, IntegersPastInt64ReadAsReals) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string text;
        Value expected;
    };
    // The limits themselves stay integers and one step past them becomes a real. The long hex
    // number has 72 bits, so it becomes a real near 2^72. A plus sign and surrounding spaces are
    // accepted.
    const Case cases[] = {
        {"9223372036854775807", Value(std::numeric_limits<long long>::max())},
        {"-9223372036854775808", Value(std::numeric_limits<long long>::min())},
        {"9223372036854775808", Value(9223372036854775808.0)},
        {"-9223372036854775809", Value(-9223372036854775809.0)},
        {"18446744073709551616", Value(18446744073709551616.0)},
        {"1000000000000000000000000000000", Value(1e30)},
        {"1" + std::string(400, '0'), Value(inf)},
        {"0x7fffffffffffffff", Value(std::numeric_limits<long long>::max())},
        {"-0x8000000000000000", Value(std::numeric_limits<long long>::min())},
        {"0xFFFFFFFFFFFFFFFFFF", Value(4722366482869645213695.0)},
        {"+12", Value(12)},
        {"  -0  ", Value(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // -9223372036854775809 rounds to the same double as the int64 minimum, so only the type
        // held in Value tells the two results apart.
        EXPECT_EQ(readOk(document("<integer>" + c.text + "</integer>")), c.expected);
    }
}

TEST(Plist, RealsIncludingTheSpecialOnes) {
    struct Case {
        const char* text;
        double expected;
    };
    // Overflow reads as infinity with the sign kept, and underflow reads as zero; neither is an
    // error.
    const Case cases[] = {
        {"0.1", 0.1},
        {"-2.5e-3", -2.5e-3},
        {"+3", 3.0},
        {".5", 0.5},
        {"1e999", std::numeric_limits<double>::infinity()},
        {"-1e999", -std::numeric_limits<double>::infinity()},
        {"1e-999", 0.0},
        {"inf", std::numeric_limits<double>::infinity()},
        {" 7 ", 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value value = readOk(document(std::string("<real>") + c.text + "</real>"));
        // Whole numbers such as "+3" and " 7 " must stay reals when written in <real>.
        EXPECT_EQ(value.type(), Value::Type::Real);
        EXPECT_EQ(value.asDouble(), c.expected);
    }
    // NaN is unequal to itself, so it cannot go through the table's comparison.
    EXPECT_TRUE(std::isnan(readOk(document("<real>nan</real>")).asDouble()));
}

TEST(Plist, MalformedDocumentsNameFileLineAndProblem) {
    struct Case {
        const char* name;
        std::string xml;
        std::string expected;  // the whole "<file>:<line>:" prefix and part of the message
    };
    // 300 nested arrays pass the limit of 256 while the XML itself stays well formed, so depth is
    // the sole problem.
    std::string nested;
    for (int i = 0; i < 300; ++i) nested += "<array>";
    for (int i = 0; i < 300; ++i) nested += "</array>";
    const Case cases[] = {
        {"empty input", "", "test.plist:1: "},
        {"not xml", "just text", "test.plist:1: "},
        {"mismatched tag", document("<dict>\n<key>a</key>\n<string>x</dict>"), "test.plist:5: "},
        {"mismatched tag after crlf lines", "<plist>\r\n<array>\r\n<string>x</array>\r\n</plist>",
         "test.plist:3: "},
        {"root is not plist", "<dict/>", "test.plist:1: the root element is <dict>, expected <plist>"},
        {"no value", document(""), "test.plist:2: <plist> holds no value"},
        {"two values", document("<dict/>\n<array/>"), "test.plist:4: <plist> holds more than one value"},
        {"key without value", document("<dict>\n<key>a</key>\n</dict>"),
         "test.plist:4: key 'a' has no value"},
        {"two keys in a row", document("<dict>\n<key>a</key>\n<key>b</key>\n</dict>"),
         "test.plist:5: key 'a' has no value"},
        {"value without key", document("<dict>\n<string>x</string>\n</dict>"),
         "test.plist:4: <dict> expected <key>, found <string>"},
        {"bad integer", document("<array>\n<integer>12abc</integer>\n</array>"),
         "test.plist:4: <integer> holds '12abc', not a whole number"},
        {"empty integer", document("<integer></integer>"),
         "test.plist:3: <integer> holds '', not a whole number"},
        {"bad real", document("<real>1.2.3</real>"), "test.plist:3: <real> holds '1.2.3', not a number"},
        {"unknown element", document("<array>\n<foo/>\n</array>"), "test.plist:4: unknown element <foo>"},
        {"text in a container", document("<array>\n  junk\n</array>"),
         "test.plist:3: unexpected text 'junk' in <array>"},
        {"element inside a string", document("<string>a<b/>c</string>"), "test.plist:3: <b> inside <string>"},
        {"text in a bool", document("<true>yes</true>"), "test.plist:3: <true/> holds text 'yes'"},
        {"nesting too deep", document(nested), "test.plist:3: nesting deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = parsePlist(c.xml, "test.plist");
        ASSERT_FALSE(result.ok());
        // A rejected document must not hand over the part read before the error.
        EXPECT_TRUE(result.value.isNull());
        // Compares just the prefix. If the message is shorter than expected, substr returns the
        // whole of it and the comparison fails.
        EXPECT_EQ(result.error.substr(0, c.expected.size()), c.expected) << result.error;
    }
}

TEST(Plist, HostileInputsFailWithoutCrashing) {
    // Deeper than any stack could walk by recursion, and a long junk number.
    std::string deep;
    // The elements are never closed, so the text is malformed as well as far too deep; the reader
    // has to return an error either way.
    for (int i = 0; i < 200000; ++i) deep += "<dict><key>k</key>";
    auto result = parsePlist(document(deep), "deep.plist");
    EXPECT_FALSE(result.ok());
    std::string longNumber(100000, '9');
    // The trailing letter makes the text no whole number; with digits alone it would read as a
    // real.
    longNumber += "x";
    result = parsePlist(document("<integer>" + longNumber + "</integer>"), "long.plist");
    ASSERT_FALSE(result.ok());
    EXPECT_LT(result.error.size(), 200u) << "the message quotes only the start of the text";
}

TEST(Plist, WriterOutputReadsBackTheSameValue) {
    // Picks values that a careless writer would lose. XML readers turn a raw CR LF into LF, so the
    // carriage return has to be written in escaped form. The reals need enough digits to come back
    // bit for bit, down to 5e-324, the smallest positive double.
    ValueMap map{
        {"text", Value("a < b && c > d ]]> \"q\" 'a' \r\n end")},
        {"japanese", Value("ギアノイド𥝱")},
        {"", Value("empty key")},
        {"key <&>", Value(ValueVector{})},
        {"ints", Value(ValueVector{Value(0), Value(std::numeric_limits<long long>::min()),
                                   Value(std::numeric_limits<long long>::max())})},
        {"reals", Value(ValueVector{Value(0.1), Value(-0.0), Value(1e300), Value(5e-324), Value(3.0),
                                    Value(std::numeric_limits<double>::infinity()), Value(std::nan(""))})},
        {"bools", Value(ValueVector{Value(true), Value(false)})},
        {"nested",
         Value(ValueMap{{"empty", Value(ValueMap{})}, {"list", Value(ValueVector{Value(ValueMap{})})}})},
    };
    std::string text = engine::writePlist(Value(map));
    auto result = parsePlist(text, "written.plist");
    ASSERT_TRUE(result.ok()) << result.error << "\n" << text;
    // The map holds a NaN, so this check relies on Value's == counting two NaNs as equal, unlike
    // == on doubles.
    EXPECT_EQ(result.value, Value(map));
    EXPECT_EQ(result.value.asValueMap().at("reals").asValueVector()[2].asDouble(), 1e300);
}
