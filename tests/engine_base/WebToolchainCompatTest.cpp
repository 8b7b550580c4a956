// The browser build's stand-ins for the floating-point to_chars and from_chars its toolchain lacks
// must write and read exactly what the standard library does here, or saves and data files would
// read differently in a page.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "cmake/web/EmscriptenCompat.h"

namespace {

// Runs the same numbers and texts through mt_compat and through std::to_chars and std::from_chars,
// and requires matching results. Writing is compared as text through two small helpers; reading is
// compared by error code, stop position and value. The standard library of the machine running the
// test is the reference, so most expected results are not spelled out.
template <class T>
std::string standardText(T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

template <class T>
std::string compatText(T value, int digits) {
    char buffer[64];
    auto [end, ec] = mt_compat::shortest(buffer, buffer + sizeof buffer, value, digits);
    return std::string(buffer, end);
}

}  // namespace

TEST(WebToolchainCompat, ShortestTextIsTheStandardsForEveryKindOfNumber) {
    // Shortest output uses scientific form when that is shorter and fixed form on a tie: 100000
    // becomes 1e+05, while 0.001 stays as it is. The values lie on both sides of such switches and
    // at the ends of the double range.
    const double doubles[] = {0.1,       12.5,    100000,
                              123456789, 1e20,    1e21,
                              1.5e-7,    0.001,   -2.75,
                              1e300,     5e-324,  DBL_MAX,
                              -0.0,      0.0,     1234567.891011,
                              1e16,      1e15,    9.5e-5,
                              3e-10,     2.0 / 3, 4503599627370496.5};
    // 17 significant digits are enough to restore any double, and 9 any float.
    for (double value : doubles) EXPECT_EQ(compatText(value, 17), standardText(value)) << value;
    const float floats[] = {0.1f, 3.14159f, 1e-45f, FLT_MAX, 16777216.f, 0.625f, 1e10f, -7.5e-3f};
    for (float value : floats) EXPECT_EQ(compatText(value, 9), standardText(value)) << value;
    EXPECT_EQ(compatText(std::numeric_limits<double>::infinity(), 17), "inf");
    EXPECT_EQ(compatText(-std::numeric_limits<double>::infinity(), 17), "-inf");
}

TEST(WebToolchainCompat, ReadingStopsAndFailsWhereTheStandardsDoes) {
    // from_chars takes no leading space or plus sign and reads no hex prefix, so "0x1p3" yields 0
    // and stops at the x. "1.5e" stops before the e because no exponent follows.
    const char* texts[] = {"12.5", "-3",    "1e5",       "1E-3x",  "0x1p3", "-0x10", ".5",
                           "5.",   "inf",   "-infinity", "nan",    "+1",    " 1",    "",
                           "e5",   "1e999", "-1e999",    "1e-999", "00012", "1.5e",  "--1"};
    for (const char* text : texts) {
        std::string input = text;
        // Both start from the same arbitrary number, as a failed parse leaves its output unset.
        double expected = -12345, actual = -12345;
        auto standard = std::from_chars(input.data(), input.data() + input.size(), expected);
        auto compat = mt_compat::parse(input.data(), input.data() + input.size(), actual);
        EXPECT_EQ(compat.ec, standard.ec) << '"' << text << '"';
        // Offsets show how much was consumed, so stopping early or late fails even when the value
        // is right.
        EXPECT_EQ(compat.ptr - input.data(), standard.ptr - input.data()) << '"' << text << '"';
        if (standard.ec == std::errc{} && !std::isnan(expected))
            EXPECT_EQ(actual, expected) << '"' << text << '"';
    }
}
