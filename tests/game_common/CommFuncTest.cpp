// The number texts, the clock in local time, the random draws, the safe arithmetic and the
// placeholder filler for data texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "SaveFixture.h"
#include "common/CommFunc.h"

using common::CommFunc;

namespace {

// Checks the shared helper functions with tables of inputs and exact results: number texts,
// clamped and saturating arithmetic, placeholder filling, map lookups, clock conversions and
// random draws. The arithmetic and text helpers need no setup, so they use plain tests. Clock and
// random tests run on a fixture, because those helpers read the director's clock and random
// source. Expected times are built in UTC by utc(), apart from the local-time code under test.
constexpr unsigned long long kMaxU64 = std::numeric_limits<unsigned long long>::max();

// Epoch seconds of a UTC date and time.
int64_t utc(int year, int month, int day, int hour = 0) {
    // Zeroing the structure sets the minutes, seconds and daylight-saving flag, which are not
    // filled in below.
    std::tm t{};
    // The C structure counts years from 1900 and months from 0, so March 2015 is stored as 115 and
    // 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // timegm reads the fields as UTC whatever time zone is set, so expected values do not shift
    // when a test changes the zone.
    return static_cast<int64_t>(timegm(&t));
}

}  // namespace

// Units step by ten thousand: 万 is 10^4, 億 10^8, 兆 10^12 and 京 10^16. The decimal is cut and not
// rounded, so 19999 is 1.9万 and 99999999 stays at 9999.9万 instead of turning into 億. Values below
// 10000, negative ones included, are printed in full with the suffix.
TEST(NumberFormatMeisu, ShowsTheLeadingGroupAndOneTruncatedDecimal) {
    struct Case {
        long long value;
        const char* suffix;
        const char* text;
    } const cases[] = {
        {0, "", "0"},
        {9999, "", "9999"},
        {10000, "", "1.0万"},
        {12345, "/TAP", "1.2万/TAP"},
        {10500, "", "1.0万"},
        {15000, "", "1.5万"},
        {19999, "", "1.9万"},
        {99999999, "", "9999.9万"},
        {100000000, "", "1.0億"},
        {123456789, "", "1.2億"},
        {1234567890, "", "12.3億"},
        {100001234, "", "1.0億"},
        {999999999999, "/秒", "9999.9億/秒"},
        {1000000000000, "", "1.0兆"},
        {12345678901234567, "コイン", "1.2京コイン"},
        {9223372036854775807, "", "922.3京"},
        {-5, "体", "-5体"},
        {std::numeric_limits<long long>::min(), "", "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommFunc::numberFormatMeisu(c.value, c.suffix), c.text) << c.value;
}

// Inner groups keep their zeros, as in 1,000,001,000. Negative numbers get no commas.
TEST(NumberFormat, GroupsThreeDigitsWithCommas) {
    struct Case {
        long long value;
        const char* suffix;
        const char* text;
    } const cases[] = {
        {0, "", "0"},
        {999, "体", "999体"},
        {1000, "", "1,000"},
        {1001, "", "1,001"},
        {999999, "", "999,999"},
        {1000000, "", "1,000,000"},
        {1234567, "回", "1,234,567回"},
        {1000001000, "", "1,000,001,000"},
        {9223372036854775807, "", "9,223,372,036,854,775,807"},
        {-1234567, "", "-1234567"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommFunc::numberFormat(c.value, c.suffix), c.text) << c.value;
}

TEST(NumberFormat, CoinFormsMatchTheSignedFormsAndStayPositiveAbove2To63) {
    // The samples sit around the points where the unit or the comma count changes, and go up to
    // the largest signed value, so each one converts to unsigned without loss.
    const long long samples[] = {0,          1,         999,
                                 1000,       9999,      10000,
                                 99999999,   100000000, 123456789,
                                 1234567890, 1LL << 40, 999999999999999,
                                 1LL << 53,  1LL << 62, 9223372036854775807};
    for (long long v : samples) {
        const auto u = static_cast<unsigned long long>(v);
        EXPECT_EQ(CommFunc::numberFormatMeisu(u, "x"), CommFunc::numberFormatMeisu(v, "x")) << v;
        EXPECT_EQ(CommFunc::numberFormat(u, "x"), CommFunc::numberFormat(v, "x")) << v;
    }
    // As a signed number 2^63 would be negative and printed in full, so this result proves that
    // the unsigned form was used.
    EXPECT_EQ(CommFunc::numberFormatMeisu(1ULL << 63, ""), "922.3京");
    EXPECT_EQ(CommFunc::numberFormatMeisu(kMaxU64, "コイン"), "1844.6京コイン");
    EXPECT_EQ(CommFunc::numberFormat(kMaxU64, ""), "18,446,744,073,709,551,615");
    // Other integer types pick the form of their signedness.
    EXPECT_EQ(CommFunc::numberFormatMeisu(int64_t{-7}, ""), "-7");
    EXPECT_EQ(CommFunc::numberFormatMeisu(uint64_t{1} << 63, ""), "922.3京");
    // A plain int literal must compile without an ambiguous overload and take the signed form.
    EXPECT_EQ(CommFunc::numberFormatMeisu(12345, ""), "1.2万");
}

// Converting a floating value that does not fit the integer type is undefined in C++, so the
// helper has to test the range first. Fractions are cut toward zero, NaN becomes 0, and values out
// of range stop at the nearest limit: -3.7 gives -3 for signed types and 0 for the unsigned one.
TEST(ClampToInteger, SaturatesInsteadOfGoingUndefined) {
    struct Case {
        long double value;
        unsigned long long u64;
        long long i64;
        int i32;
    } const cases[] = {
        {12.9L, 12, 12, 12},
        {-3.7L, 0, -3, -3},
        {NAN, 0, 0, 0},
        {INFINITY, kMaxU64, std::numeric_limits<long long>::max(), std::numeric_limits<int>::max()},
        {-INFINITY, 0, std::numeric_limits<long long>::min(), std::numeric_limits<int>::min()},
        {0x1p64L, kMaxU64, std::numeric_limits<long long>::max(), std::numeric_limits<int>::max()},
        {0x1p63L, 1ULL << 63, std::numeric_limits<long long>::max(), std::numeric_limits<int>::max()},
        {1e30L, kMaxU64, std::numeric_limits<long long>::max(), std::numeric_limits<int>::max()},
        {2147483647.5L, 2147483647, 2147483647, 2147483647},
    };
    // Each value goes through three types because their limits differ: 2^63 still fits the
    // unsigned type exactly but is one too many for long long.
    for (const auto& c : cases) {
        EXPECT_EQ(CommFunc::clampToInteger<unsigned long long>(c.value), c.u64)
            << static_cast<double>(c.value);
        EXPECT_EQ(CommFunc::clampToInteger<long long>(c.value), c.i64) << static_cast<double>(c.value);
        EXPECT_EQ(CommFunc::clampToInteger<int>(c.value), c.i32) << static_cast<double>(c.value);
    }
    // Plain unsigned addition would wrap to 0 here.
    EXPECT_EQ(CommFunc::addSaturating(kMaxU64 - 1, 2), kMaxU64);
    EXPECT_EQ(CommFunc::addSaturating(40, 2), 42u);
    // The true product is 2^64, which would also wrap to 0.
    EXPECT_EQ(CommFunc::multiplySaturating(1ULL << 32, 1ULL << 32), kMaxU64);
    // The product needs more than 32 bits but fits in 64, so it must come out exact.
    EXPECT_EQ(CommFunc::multiplySaturating(220203424, 21600), 4756393958400u);
}

// The first matching placeholder is replaced, a doubled percent sign becomes a single one, and
// other percent signs stay as they are. The pair in "%%s" is consumed first, so the s left over
// does not form a placeholder. The inserted value is not scanned again, which keeps the sign in
// "10%".
TEST(FillFormat, FillsOnePlaceholderAndNeverReadsOtherPercentSigns) {
    struct Case {
        const char* format;
        const char* placeholder;
        const char* value;
        const char* text;
    } const cases[] = {
        {"コインが%sアップ", "%s", "10%", "コインが10%アップ"},
        {"攻撃力%d%%アップ", "%d", "5", "攻撃力5%アップ"},
        {"100% %d回", "%d", "3", "100% 3回"},
        {"%s と %s", "%s", "A", "A と %s"},
        {"%n%s%x", "%s", "B", "%nB%x"},
        {"%%s", "%s", "C", "%s"},
        {"share/chara%d.png", "%d", "2", "share/chara2.png"},
        {"no placeholder", "%d", "9", "no placeholder"},
        {"", "%s", "x", ""},
        {"trailing %", "%s", "x", "trailing %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommFunc::fillFormat(c.format, c.placeholder, c.value), c.text) << c.format;
}

TEST(MapKeyExists, AnswersForPresentAndMissingKeys) {
    EXPECT_FALSE(CommFunc::mapKeyExists({}, "id"));
    // The second entry holds an empty value; the question is whether the key is there, not whether
    // it carries anything.
    const engine::ValueMap row = {{"id", engine::Value(1)}, {"empty", engine::Value()}};
    EXPECT_TRUE(CommFunc::mapKeyExists(row, "id"));
    EXPECT_TRUE(CommFunc::mapKeyExists(row, "empty"));
    EXPECT_FALSE(CommFunc::mapKeyExists(row, "name"));
}

// Local time is Tokyo's, nine hours ahead of UTC, unless a test switches the zone.
class ClockTest : public SaveFixture {};

TEST_F(ClockTest, ReadsTheDirectorsClockInLocalTime) {
    EXPECT_EQ(CommFunc::getNowTime(), kNow);
    // The format receives year, month and day as whole numbers, so any zero padding has to come
    // from the format itself.
    EXPECT_EQ(CommFunc::getNowTimeYMD("%d-%d-%d").asString(), "2015-3-5");
    EXPECT_EQ(CommFunc::getNowTimeYMD("%04d%02d%02d").asString(), "20150305");

    EXPECT_EQ(CommFunc::getTime("2015-03-05 21:00:00"), utc(2015, 3, 5, 12));
    EXPECT_EQ(CommFunc::getTime("2015-3-5 21:00:00"), utc(2015, 3, 5, 12));
    // Text that is not a complete date and time falls back to the current time. This includes a
    // missing time of day and extra characters at the end.
    for (const char* bad : {"tonight", "", "2015-03-05", "2015-03-05 21:00:00 and more"})
        EXPECT_EQ(CommFunc::getTime(bad), kNow) << bad;
}

// The date is a whole number in year, month, day order. Midnight in Tokyo is 15:00 UTC on the day
// before, so the day after 20150228 starts on 28 February at 15:00 UTC. The cases cross a month
// end, a leap day and a year end.
TEST_F(ClockTest, NextDayIsTheFollowingLocalMidnight) {
    struct Case {
        int date;
        int64_t midnight;
    } const cases[] = {
        {20150228, utc(2015, 2, 28, 15)},  // 1 March, Tokyo
        {20160228, utc(2016, 2, 28, 15)},  // 29 February
        {20150331, utc(2015, 3, 31, 15)},
        {20151231, utc(2015, 12, 31, 15)},
    };
    for (const auto& c : cases) EXPECT_EQ(CommFunc::getNextDay(c.date), c.midnight) << c.date;
}

TEST_F(ClockTest, DaylightSavingIsThePlatformsChoice) {
    ScopedTimeZone newYork("America/New_York");
    // Midnight of 8 July is 04:00 UTC under summer time, not 05:00.
    EXPECT_EQ(CommFunc::getNextDay(20150707), utc(2015, 7, 8, 4));
    // Summer time is four hours behind UTC, so 21:00 falls at 01:00 on the next UTC day.
    EXPECT_EQ(CommFunc::getTime("2015-07-08 21:00:00"), utc(2015, 7, 9, 1));
    // In January the offset is five hours, so it must come from the date asked for and not from
    // the current one.
    EXPECT_EQ(CommFunc::getNextDay(20150107), utc(2015, 1, 8, 5));
}

TEST_F(ClockTest, RandomDrawsFollowTheDirectorsSeed) {
    for (int i = 0; i < 2000; ++i) {
        // Chances of 0 or less must fail and chances of 100 or more must succeed on every draw,
        // hence the many repeats.
        EXPECT_FALSE(CommFunc::execProbability(0));
        EXPECT_FALSE(CommFunc::execProbability(-10));
        EXPECT_TRUE(CommFunc::execProbability(100));
        EXPECT_TRUE(CommFunc::execProbability(250));
        const float f = CommFunc::getRandomDecimalFraction();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        // Multiplying by 2^23 only moves the exponent, so the result is a whole number exactly
        // when the fraction is a multiple of 2^-23.
        ASSERT_EQ(std::ldexp(f, 23), std::floor(std::ldexp(f, 23))) << "one of 2^23 evenly spaced values";
    }

    auto sequence = [] {
        std::string drawn;
        for (int i = 0; i < 32; ++i) drawn += CommFunc::execProbability(50) ? '1' : '0';
        return drawn + std::to_string(CommFunc::getRandomDecimalFraction());
    };
    director()->getRandom().seed(7);
    const std::string first = sequence();
    // Seeding with the same number again must replay both kinds of draw in the same order.
    director()->getRandom().seed(7);
    EXPECT_EQ(sequence(), first);
    // Without these two checks, a source that gave the same answer each time would pass the
    // comparison above.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}
