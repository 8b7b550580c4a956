// Signature parsing and the UTF-8 / UTF-16 conversion that both back ends rely on.
#include "engine/host/MethodSignature.h"

#include <gtest/gtest.h>

#include "engine/host/Utf16.h"

namespace {

using engine::MethodSignature;
using Kind = MethodSignature::Kind;

TEST(MethodSignature, ParsesTheKindsTheHostCarries) {
    struct Case {
        const char* signature;
        bool valid;
        std::vector<Kind> parameters;
        Kind result;
    };
    const Case cases[] = {
        {"()V", true, {}, Kind::Void},
        {"(Ljava/lang/String;II)V", true, {Kind::String, Kind::Int, Kind::Int}, Kind::Void},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         true,
         {Kind::String, Kind::String, Kind::String},
         Kind::Void},
        {"()Z", true, {}, Kind::Boolean},
        {"()Ljava/lang/String;", true, {}, Kind::String},
        {"(JFDZ)I", true, {Kind::Long, Kind::Float, Kind::Double, Kind::Boolean}, Kind::Int},
        {"", false, {}, Kind::Void},
        {"V", false, {}, Kind::Void},
        {"(V)V", false, {}, Kind::Void},
        {"(I", false, {}, Kind::Void},
        {"(I)", false, {}, Kind::Void},
        {"(I)VV", false, {}, Kind::Void},
        {"(Ljava/lang/Object;)V", false, {}, Kind::Void},
        {"(Ljava/lang/String)V", false, {}, Kind::Void},
        {"([I)V", false, {}, Kind::Void},
        {"(B)V", false, {}, Kind::Void},
    };
    for (const auto& c : cases) {
        auto parsed = MethodSignature::parse(c.signature);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.signature;
        if (!parsed) continue;
        EXPECT_EQ(parsed->parameters(), c.parameters) << c.signature;
        EXPECT_EQ(parsed->result(), c.result) << c.signature;
    }
}

TEST(Utf16, RoundTripsAndReplacesMalformedInput) {
    EXPECT_EQ(engine::utf8ToUtf16("𥝱"), (std::u16string{0xD855, 0xDF71}));
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string{0xD855, 0xDF71}), "𥝱");
    for (std::string text : {"", "abc", "ミケトルーパーズvsギアノイド", "𥝱😺", "\x7f\xc2\x80"}) {
        EXPECT_EQ(engine::utf16ToUtf8(engine::utf8ToUtf16(text)), text);
    }
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    const Case malformed[] = {
        {"a\xff"
         "b",
         u"a\uFFFDb"},                    // stray byte
        {"\xe3\x81", u"\uFFFD"},          // cut short
        {"\xc0\xaf", u"\uFFFD"},          // overlong '/'
        {"\xed\xa0\x80", u"\uFFFD"},      // encoded surrogate
        {"\xf4\x90\x80\x80", u"\uFFFD"},  // past U+10FFFF
    };
    for (const auto& c : malformed) EXPECT_EQ(engine::utf8ToUtf16(c.utf8), c.expected);
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}),
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(engine::utf16ToUtf8(std::u16string{0xDC00}), "\xef\xbf\xbd");
}

}  // namespace
