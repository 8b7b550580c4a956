// The answer's reader on its own: what each kind of answer stores, what reads as 0, what makes it
// unreadable, and that the log texts carry no secret.
#include "bridge/AdTarnAnswer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The frequency of type "5" entry index, or -1 when the reader did not produce it.
int videoFrequency(const AdTarnAnswer& answer, const std::string& index = "0") {
    // adTypes is keyed by the type's number as text, and each type holds a map keyed by the
    // entry's index as text ("0", "1"), not a list.
    auto type = answer.adTypes.find("5");
    if (type == answer.adTypes.end()) return -1;
    const engine::ValueMap& entries = type->second.asValueMap();
    auto entry = entries.find(index);
    if (entry == entries.end()) return -1;
    // at() relies on the reader storing a frequency for each entry it produces, 0 when it could
    // not be read. That keeps 0 (entry there, value unusable) apart from -1 (no entry).
    return entry->second.asValueMap().at("frequency").asInt();
}

// Matches a part of a line, so the tests can name the telling words and leave the rest of the
// wording free.
bool hasProblem(const AdTarnAnswer& answer, const std::string& part) {
    for (const std::string& problem : answer.problems)
        if (problem.find(part) != std::string::npos) return true;
    return false;
}

// Two grades of bad input are told apart. A field of the wrong kind reads as 0 or is left out,
// adds a problem line and leaves the answer readable. A body that cannot be used as a whole gives
// readable false, status 600 and no ad types.
TEST(AdTarnAnswer, ReadsEachKindOfAnswer) {
    struct Case {
        const char* name;
        // A std::string rather than a plain pointer, because the nesting row joins its body at run
        // time from 40 opening and 40 closing brackets.
        std::string body;
        bool readable;
        int status;
        int frequency;        // of "5" entry 0; -1 when absent
        const char* problem;  // a problem line that must be there, or nullptr for none at all
    };
    // Two rows mark the number limits: 1e300 fits a double, so the status is clamped to INT_MAX
    // and the answer stays readable, while 1e400 does not fit and spoils the whole answer. A
    // number past the range does so even in a field the reader has no use for, such as x, and the
    // problem line gives its path, 5[0].x.
    const Case cases[] = {
        {"frequency as text", R"({"status":201,"5":[{"ad_network_id":"3","frequency":"30"}]})", true, 201, 30,
         nullptr},
        {"frequency as a JSON number reads 0", R"({"status":201,"5":[{"ad_network_id":"3","frequency":30}]})",
         true, 201, 0, "\"5\"[0].frequency is not a text"},
        {"frequency with trailing junk", R"({"status":200,"5":[{"ad_network_id":"3","frequency":" 45%"}]})",
         true, 200, 45, nullptr},
        {"frequency missing", R"({"status":200,"5":[{"ad_network_id":"3"}]})", true, 200, 0,
         "\"5\"[0].frequency is missing"},
        {"entry not an object", R"({"status":200,"5":[7]})", true, 200, 0, "\"5\"[0] is not an object"},
        {"type not an array is left out", R"({"status":200,"5":{"0":{"frequency":"30"}}})", true, 200, -1,
         "\"5\" is not an array"},
        {"status as text reads 0", R"({"status":"200","5":[{"ad_network_id":"3","frequency":"30"}]})", true,
         0, 30, "\"status\" is not a number"},
        {"status with a fraction", R"({"status":403.9})", true, 403, -1, nullptr},
        {"status far out of range", R"({"status":1e300})", true, INT_MAX, -1, nullptr},
        {"not JSON", "<html>busy</html>", false, 600, -1, "not JSON"},
        {"empty body", "", false, 600, -1, "not JSON"},
        {"broken UTF-8", "{\"status\":200,\"x\":\"\xff\"}", false, 600, -1, "not JSON"},
        {"not an object", R"([{"status":200}])", false, 600, -1, "not a JSON object"},
        {"JSON null", "null", false, 600, -1, "not a JSON object"},
        {"no status", R"({"5":[{"frequency":"30"}]})", false, 600, -1, "no \"status\""},
        {"null status", R"({"status":null})", false, 600, -1, "no \"status\""},
        {"a number past the double range", R"({"status":200,"5":[{"frequency":"30","x":-1e400}]})", false,
         600, -1,
         "the answer holds a number past the double range (5[0].x: the number -1e400 is out of range)"},
        {"status past the double range", R"({"status":1e400})", false, 600, -1,
         "(status: the number 1e400 is out of range)"},
        {"nested too deep", R"({"status":200,"x":)" + std::string(40, '[') + std::string(40, ']') + "}",
         false, 600, -1, "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdTarnAnswer answer = AdTarnAnswer::parse(c.body);
        EXPECT_EQ(answer.readable, c.readable);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(videoFrequency(answer), c.frequency);
        // problems[0] in the last message is reached only when the check fails, that is, when the
        // list has a line; googletest skips the streamed text on success.
        if (c.problem)
            EXPECT_TRUE(hasProblem(answer, c.problem)) << (answer.problems.empty() ? "" : answer.problems[0]);
        else
            EXPECT_TRUE(answer.problems.empty()) << answer.problems[0];
    }
}

// Type "5" has four elements with a null third. The walk stores 30 and 70 under "0" and "1" and
// stops at the null, so the 90 behind it is never stored, under "3" or by moving up to "2".
TEST(AdTarnAnswer, WalksEveryTypeUpToTheFirstMissingEntry) {
    const AdTarnAnswer answer = AdTarnAnswer::parse(R"({
        "status": 200,
        "1": [{"ad_network_id": "1", "frequency": "100"}],
        "3": [],
        "5": [{"ad_network_id": "4", "frequency": "30"}, {"ad_network_id": "5", "frequency": "70"},
              null, {"ad_network_id": "6", "frequency": "90"}],
        "6": [{"ad_network_id": "9", "frequency": "50"}],
        "release_status": "2",
        "is_ios_release": true
    })");
    ASSERT_TRUE(answer.readable);
    EXPECT_EQ(videoFrequency(answer, "0"), 30);
    EXPECT_EQ(videoFrequency(answer, "1"), 70);
    EXPECT_EQ(videoFrequency(answer, "3"), -1);  // past the hole
    EXPECT_EQ(answer.adTypes.at("5").asValueMap().at("1").asValueMap().at("ad_network_id").asInt(), 5);
    EXPECT_EQ(answer.adTypes.at("1").asValueMap().size(), 1u);
    // An empty array still gives its type an empty map, unlike type "2", which the answer does not
    // mention and which gets no key.
    EXPECT_TRUE(answer.adTypes.at("3").asValueMap().empty());
    EXPECT_EQ(answer.adTypes.count("2"), 0u);
    EXPECT_EQ(answer.adTypes.count("6"), 0u);  // not an ad type of the game
    EXPECT_EQ(answer.releaseStatus, 2);
    EXPECT_EQ(answer.iosRelease, true);
}

// A flag that is absent, or null as is_ios_release shows, stays without a value. One of the wrong
// kind does get a value, 0 or false, and a problem line, so callers can tell "not sent" from "sent
// but unusable".
TEST(AdTarnAnswer, ReleaseFlagsAreReadOnlyWhenPresent) {
    EXPECT_FALSE(AdTarnAnswer::parse(R"({"status":200})").releaseStatus.has_value());
    EXPECT_FALSE(AdTarnAnswer::parse(R"({"status":200})").iosRelease.has_value());
    EXPECT_FALSE(AdTarnAnswer::parse(R"({"status":200,"is_ios_release":null})").iosRelease.has_value());

    const AdTarnAnswer numbers =
        AdTarnAnswer::parse(R"({"status":200,"release_status":2,"is_ios_release":"true"})");
    // An empty optional equals no plain value, so these two lines also prove that the flags were
    // set.
    EXPECT_EQ(numbers.releaseStatus, 0);
    EXPECT_EQ(numbers.iosRelease, false);
    EXPECT_TRUE(hasProblem(numbers, "\"release_status\" is not a text"));
    EXPECT_TRUE(hasProblem(numbers, "\"is_ios_release\" is not true or false"));
}

// Blanks, one sign and then digits are read up to the first other character: " \t42x" gives 42 and
// "3.9" gives 3. The sign must touch its digit, so "- 5" gives 0.
TEST(AdTarnAnswer, LeadingIntReadsLikeAtoiWithoutOverflow) {
    struct Case {
        const char* text;
        int value;
    };
    // The limits are tried from both sides: 2147483647 is INT_MAX itself, and one more is held
    // there instead of wrapping to a negative number.
    const Case cases[] = {
        {"30", 30},
        {" \t42x", 42},
        {"-7", -7},
        {"+8", 8},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"0030", 30},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(AdTarnAnswer::leadingInt(c.text), c.value) << '"' << c.text << '"';
}

// Covers two separate guards: the log texts leave out the server's strings altogether, and redact
// blanks the given secrets in a text that is to be kept.
TEST(AdTarnAnswer, LogTextsCarryNoSecret) {
    const std::string body = R"({"status":999,"echo":"user abcdef pass pa55w0rd","id":"uid-1","pa55w0rd":1})";
    const AdTarnAnswer answer = AdTarnAnswer::parse(body, {"pa55w0rd", "abcdef", "", "uid-1"});
    // No text of the server's is logged: the body by its size, the answer by what was read.
    EXPECT_EQ(answer.bodyForLog, "75 bytes");
    // Only the status was read from this body, so echo, id and the last key are missing here, not
    // blanked.
    EXPECT_EQ(answer.dumpForLog, R"({"status":999})");
    // Secrets are replaced wherever they stand, in keys as well as values. The blank is not
    // searched again: in the last check each of the two stars becomes three, which makes six.
    EXPECT_EQ(AdTarnAnswer::redact(body, {"pa55w0rd", "abcdef", "", "uid-1"}),
              R"({"status":999,"echo":"user *** pass ***","id":"***","***":1})");
    // A secret that the blank itself would spell again is not an endless loop.
    EXPECT_EQ(AdTarnAnswer::redact("a**b", {"*"}), "a******b");
}

}  // namespace
