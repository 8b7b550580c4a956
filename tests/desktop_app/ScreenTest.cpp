// How the autoplay reads the numbers on the screen: plain, grouped and myriad amounts, with the
// units and suffixes the HUD and the menus put after them.
#include <gtest/gtest.h>

#include "host/qa/Screen.h"

namespace {

TEST(ReadAmount, ReadsTheNumbersThePlayerSees) {
    struct Case {
        const char* text;
        std::optional<double> amount;
    } cases[] = {
        {"1234", 1234},       {"1,234,567コイン", 1234567}, {"12.3万", 123000},    {"5.0億個", 5e8},
        {"1.2万/TAP", 12000}, {"3843.2兆/秒", 3.8432e15},   {"+ 26", 26},          {"+ 69.9万", 699000},
        {"10 / 10", 10},      {"STG 7", std::nullopt},      {"???", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<double> read = readAmount(c.text);
        ASSERT_EQ(read.has_value(), c.amount.has_value()) << c.text;
        if (read) {
            EXPECT_NEAR(*read, *c.amount, *c.amount * 1e-9) << c.text;
        }
    }
}

}  // namespace
