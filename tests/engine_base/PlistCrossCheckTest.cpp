// Our plist reader against a reader nobody here wrote: plist_cases.py writes plists with Python's
// plistlib and describes what plistlib reads from each; we read the same files and compare.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ValuePrinter.h"
#include "engine/base/Plist.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Compares two plist readers over the same generated files. A Python script fills a temporary
// folder with plists and an expected.json; that JSON is turned into Value objects by
// expectedValue, and parsePlist must produce equal ones. The script has to succeed before anything
// is read, since its output is all the input there is.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

double realFrom(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow from_chars stores nothing, so infinity is chosen here from the leading sign.
    if (ec == std::errc::result_out_of_range) return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

// The Value our reader should give for plistlib's description; integers past int64 become reals.
Value expectedValue(const nlohmann::json& described) {
    // A description is an object with a single entry, the type tag as its key and the content as
    // its value, such as {"int": "5"}. It must not be empty, because the first entry is read
    // unchecked.
    const std::string tag = described.begin().key();
    const nlohmann::json& body = described.begin().value();
    if (tag == "bool") return Value(body.get<bool>());
    if (tag == "int") {
        // Integers arrive as text, so their size is not limited by JSON number types.
        // 9223372036854775808 is one past the long long maximum; from_chars fails on it and the
        // text is read again as a real.
        std::string text = body.get<std::string>();
        long long number = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (ec == std::errc() && end == text.data() + text.size()) return Value(number);
        return Value(realFrom(text));
    }
    if (tag == "real") return Value(realFrom(body.get<std::string>()));
    if (tag == "array") {
        ValueVector vector;
        for (const auto& item : body) vector.push_back(expectedValue(item));
        return Value(std::move(vector));
    }
    if (tag == "dict") {
        ValueMap map;
        for (const auto& [key, item] : body.items()) map.emplace(key, expectedValue(item));
        return Value(std::move(map));
    }
    return Value(body.get<std::string>());  // string, date and data all read as text
}

}  // namespace

TEST(PlistCrossCheck, ReadsWhatPythonPlistlibReads) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mt-plist-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    std::string command = "python3 \"" MT_SOURCE_DIR "/tests/engine_base/plist_cases.py\" \"" + dir + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    auto expected = nlohmann::json::parse(readBytes(dir + "/expected.json"));
    // Guards against an almost empty expected.json, with which the loop below would pass without
    // comparing much.
    ASSERT_GE(expected.size(), 7u);
    for (const auto& [name, described] : expected.items()) {
        SCOPED_TRACE(name);
        std::string file = dir + "/" + name + ".plist";
        auto result = engine::parsePlist(readBytes(file), file);
        ASSERT_TRUE(result.ok()) << result.error;
        Value want = expectedValue(described);
        // Value's == keeps integers and reals apart, so a right number of the wrong type fails
        // here as well.
        EXPECT_EQ(result.value, want)
            << "ours:    " << result.value.description() << "\nplistlib: " << want.description();
    }
    // -0.0 equals 0.0 under ==; the sign must survive too.
    auto numbers = engine::parsePlist(readBytes(dir + "/numbers.plist"), "numbers.plist");
    // The second entry of "reals" is the negative zero.
    EXPECT_TRUE(std::signbit(numbers.value.asValueMap().at("reals").asValueVector().at(1).asDouble()));
    std::filesystem::remove_all(dir);
}
