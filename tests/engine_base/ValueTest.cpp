// Value conversions the game relies on: numbers read as either kind, texts parse like atoi/atof,
// and nothing that cannot convert ever fails (it reads 0, false or "").
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Checks how a Value reads as another type, how it prints, and how containers copy and compare. A
// table gives the expected int, double and bool for one Value per row, and the later tests cover
// text output and the independence of copies. Conversions do not change the Value, so a row can be
// read in all three ways in turn.
TEST(Value, ConvertsBetweenNumbersTextsAndBools) {
    struct Case {
        const char* name;
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
    };
    // The readings of one text are independent: "2.5e2" gives int 2, because integer parsing stops
    // at the dot, but double 250. "true" is true as a bool yet 0 as a number. Numbers outside int
    // clamp to INT_MAX or INT_MIN, so 5000000000 reads as INT_MAX. NaN counts as true because it
    // is not zero, and containers read false even when they hold items.
    const Case cases[] = {
        {"integer", Value(42), 42, 42.0, true},
        {"zero", Value(0), 0, 0.0, false},
        {"real truncates toward zero", Value(3.9), 3, 3.9, true},
        {"negative real truncates toward zero", Value(-3.9), -3, -3.9, true},
        {"huge real saturates", Value(1e20), INT_MAX, 1e20, true},
        {"huge negative real saturates", Value(-1e20), INT_MIN, -1e20, true},
        {"nan reads as 0", Value(std::nan("")), 0, std::nan(""), true},
        {"int64 beyond int saturates", Value(5000000000LL), INT_MAX, 5e9, true},
        {"text with leading number", Value("12abc"), 12, 12.0, true},
        {"text with spaces first", Value("  -7 apples"), -7, -7.0, true},
        {"text real reads int like atoi", Value("2.5e2"), 2, 250.0, true},
        {"text with a fraction", Value("9.99"), 9, 9.99, true},
        {"text without number", Value("abc"), 0, 0.0, false},
        {"empty text", Value(""), 0, 0.0, false},
        {"text true", Value("true"), 0, 0.0, true},
        {"text false", Value("false"), 0, 0.0, false},
        {"text zero", Value("0"), 0, 0.0, false},
        {"text beyond int64 saturates", Value("99999999999999999999"), INT_MAX, 1e20, true},
        {"bool true", Value(true), 1, 1.0, true},
        {"null", Value(), 0, 0.0, false},
        {"vector", Value(ValueVector{Value(1)}), 0, 0.0, false},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN never compares equal, so it needs its own check.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        } else {
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
}

TEST(Value, TextsOfNumbersAndTheOtherTypes) {
    EXPECT_EQ(Value(42).asString(), "42");
    // The minimum is written as a subtraction because 9223372036854775808 without its sign does
    // not fit long long.
    EXPECT_EQ(Value(-9223372036854775807LL - 1).asString(), "-9223372036854775808");
    // A real with no fraction prints without a decimal point, so its text does not show which
    // number type it came from.
    EXPECT_EQ(Value(2.0).asString(), "2");
    EXPECT_EQ(Value(1.5).asString(), "1.5");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_EQ(Value().asString(), "");
    EXPECT_EQ(Value("ミケ").asString(), "ミケ");
    EXPECT_EQ(Value(0.1).asDouble(), 0.1) << "a real keeps every bit";
    EXPECT_EQ(Value(0.5f).asFloat(), 0.5f);
}

TEST(Value, ContainersCopyDeeplyAndCompareByContent) {
    ValueMap row{{"id", Value(1)}, {"evolutions", Value(ValueVector{Value(ValueMap{{"evoNo", Value(5)}})})}};
    Value original(row);
    Value copy = original;
    // Changes the copy both at the top level and inside the nested vector. Storage shared at
    // either depth would show up in the original.
    copy.asValueMap()["id"] = Value(2);
    copy.asValueMap()["evolutions"].asValueVector().push_back(Value("more"));
    EXPECT_EQ(original.asValueMap().at("id").asInt(), 1);
    EXPECT_EQ(original.asValueMap().at("evolutions").asValueVector().size(), 1u);
    EXPECT_NE(original, copy);
    // row was copied into the Value and is untouched, so it serves as a record of the starting
    // content.
    EXPECT_EQ(original, Value(row));
    // Another type reads as an empty container, never as a failure.
    EXPECT_TRUE(Value(3).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
    // The number types stay apart for ==, though either reads as the other.
    EXPECT_NE(Value(1), Value(1.0));
    // Integer 1 and real 1.0 differ under ==, so code comparing mixed sources has to convert both
    // sides first.
    EXPECT_EQ(Value(1).asDouble(), Value(1.0).asDouble());
}
