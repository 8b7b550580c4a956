// Helpers shared by the whole game: myriad-unit number texts, the clock, the two random draws,
// and the safe arithmetic that keeps huge coin and power values from wrapping or going undefined.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace common {

class CommFunc {
public:
    // ---- number texts -------------------------------------------------------------------------
    // 123456789 → "1.2億": the leading four-digit group, one truncated decimal, the unit, the suffix.
    static std::string numberFormatMeisu(long long value, std::string_view suffix);
    // Coins: the same text as the signed form below 2^63, and no minus sign above it.
    static std::string numberFormatMeisu(unsigned long long value, std::string_view suffix);
    // 1234567 → "1,234,567" for the lifetime statistics.
    static std::string numberFormat(long long value, std::string_view suffix);
    static std::string numberFormat(unsigned long long value, std::string_view suffix);

    // Other integer types (int, int64_t, uint64_t, ...) go to the form of their signedness.
    template <std::integral T>
    requires(!std::same_as<T, long long> && !std::same_as<T, unsigned long long>) static std::string
        numberFormatMeisu(T value, std::string_view suffix) {
        if constexpr (std::is_signed_v<T>)
            return numberFormatMeisu(static_cast<long long>(value), suffix);
        else
            return numberFormatMeisu(static_cast<unsigned long long>(value), suffix);
    }
    template <std::integral T>
    requires(!std::same_as<T, long long> && !std::same_as<T, unsigned long long>) static std::string
        numberFormat(T value, std::string_view suffix) {
        if constexpr (std::is_signed_v<T>)
            return numberFormat(static_cast<long long>(value), suffix);
        else
            return numberFormat(static_cast<unsigned long long>(value), suffix);
    }

    // ---- clock (the director's wall clock; stamps are epoch seconds in 64 bits) ----------------
    static int64_t getNowTime();
    // Today's local date through format, which receives year, month (1-12) and day as three ints.
    static engine::Value getNowTimeYMD(const char* format);
    // "2015-03-05 21:00:00" as local time; the current time when the text does not match.
    static int64_t getTime(const char* text);
    // Local midnight at the start of the day after yyyymmdd.
    static int64_t getNextDay(int yyyymmdd);

    // ---- chance (the director's random source) -------------------------------------------------
    // A uniform draw 0-99 below percent.
    static bool execProbability(int percent);
    // One of 2^23 evenly spaced values in [0, 1).
    static float getRandomDecimalFraction();

    static bool mapKeyExists(const engine::ValueMap& map, const std::string& key);

    // ---- safe arithmetic -----------------------------------------------------------------------
    // The one way a double becomes an integer: NaN → 0, below the range → its minimum (0 for
    // unsigned), at or above it → its maximum, otherwise truncated toward zero.
    template <std::integral T>
    static T clampToInteger(long double value) {
        if (std::isnan(value)) return 0;
        constexpr long double low = static_cast<long double>(std::numeric_limits<T>::min());
        // max + 1 is a power of two, so it is exact in every floating type.
        constexpr long double highExclusive =
            static_cast<long double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0L;
        if (value <= low) return std::numeric_limits<T>::min();
        if (value >= highExclusive) return std::numeric_limits<T>::max();
        return static_cast<T>(value);
    }
    static unsigned long long toUnsigned64(long double value) {
        return clampToInteger<unsigned long long>(value);
    }

    static unsigned long long addSaturating(unsigned long long a, unsigned long long b) {
        unsigned long long sum;
        return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<unsigned long long>::max() : sum;
    }
    static unsigned long long multiplySaturating(unsigned long long a, unsigned long long b) {
        unsigned long long product;
        return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<unsigned long long>::max()
                                                      : product;
    }

    // Texts from the data files are never printf formats: this fills the first occurrence of
    // placeholder (such as "%s" or "%d") with value, turns "%%" into "%", and leaves every other
    // "%" as it is.
    static std::string fillFormat(std::string_view format, std::string_view placeholder,
                                  std::string_view value);
};

}  // namespace common
