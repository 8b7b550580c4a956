// The shared helpers. The number texts run for every damage label and HUD refresh, so they build
// their digits by hand instead of going through printf and a map of units.
#include "common/CommFunc.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "engine/scene/Director.h"

namespace common {

namespace {

// One unit per group of four digits; an unsigned 64-bit value reaches "京" at most.
constexpr std::array<std::string_view, 18> kMeisuUnits = {
    "",   "万", "億", "兆", "京",     "垓",     "𥝱",     "穣",       "溝",
    "澗", "正", "載", "極", "恒河沙", "阿僧祇", "那由他", "不可思議", "無量大数",
};

// An unsigned 64-bit value has at most 20 digits, so 24 bytes suffice and to_chars cannot run out
// of room. It writes no terminator; result.ptr marks the end.
void appendDecimal(std::string& out, unsigned long long value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// The longest signed text is 19 digits and a minus sign, which fits the same 24 bytes.
void appendDecimal(std::string& out, long long value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

std::string plainWithSuffix(long long value, std::string_view suffix) {
    std::string out;
    out.reserve(20 + suffix.size());
    appendDecimal(out, value);
    out.append(suffix);
    return out;
}

std::string plainWithSuffix(unsigned long long value, std::string_view suffix) {
    std::string out;
    out.reserve(20 + suffix.size());
    appendDecimal(out, value);
    out.append(suffix);
    return out;
}

// Needs value >= 10000, since the loop divides at least once. 123456789 becomes 12345 in the first
// pass and 1 in the second, with unit 100000000 and groups 2; rest is 23456789, whose ten-millions
// digit is 2, giving "1.2億".
std::string meisu(unsigned long long value, std::string_view suffix) {
    // Strip groups of four digits until at most four are left in front.
    unsigned long long leading = value;
    unsigned long long unit = 1;
    size_t groups = 0;
    bool more;
    do {
        // Tested before the division: only from 100000000 up does dividing by 10000 still leave
        // five digits or more. The largest 64-bit value stops after four passes at 1844, so unit
        // ends at 10^16 and does not overflow.
        more = leading >= 100000000ULL;
        leading /= 10000;
        unit *= 10000;
        ++groups;
    } while (more);
    const unsigned long long rest = value - unit * leading;
    // rest is below unit, so the quotient stays within 0-9 and makes a single character.
    const auto decimal = static_cast<char>('0' + rest / (unit / 10));  // truncated, never rounded

    std::string out;
    out.reserve(8 + kMeisuUnits[groups].size() + suffix.size());
    appendDecimal(out, leading);
    out.push_back('.');
    out.push_back(decimal);
    out.append(kMeisuUnits[groups]);
    out.append(suffix);
    return out;
}

// Needs value >= 1000. Groups are collected lowest first and written back in reverse: 1234567
// stores 567, then 234, and leaves 1 in value for the front. Twenty digits fill six groups at
// most, so the array has room.
std::string grouped(unsigned long long value, std::string_view suffix) {
    std::array<unsigned, 7> groups{};
    size_t count = 0;
    bool more;
    do {
        more = value >= 1000000ULL;
        groups[count++] = static_cast<unsigned>(value % 1000);
        value /= 1000;
    } while (more);

    std::string out;
    out.reserve(4 * count + 4 + suffix.size());
    appendDecimal(out, value);
    while (count > 0) {
        const unsigned group = groups[--count];
        out.push_back(',');
        // All three digits are written by hand to keep inner zeros: 1005 has the group 5, which
        // must appear as "005".
        out.push_back(static_cast<char>('0' + group / 100));
        out.push_back(static_cast<char>('0' + group / 10 % 10));
        out.push_back(static_cast<char>('0' + group % 10));
    }
    out.append(suffix);
    return out;
}

// localtime_r fills the caller's struct instead of a buffer shared by the whole process. It
// returns null when the year does not fit, and then out must not be used.
bool localDate(int64_t stamp, std::tm& out) {
    const auto seconds = static_cast<std::time_t>(stamp);
    return localtime_r(&seconds, &out) != nullptr;
}

}  // namespace

std::string CommFunc::numberFormatMeisu(long long value, std::string_view suffix) {
    // Negative values leave here too, so the cast below sees only positive ones; -50000 stays
    // "-50000" without a unit.
    if (value < 10000) return plainWithSuffix(value, suffix);
    return meisu(static_cast<unsigned long long>(value), suffix);
}

std::string CommFunc::numberFormatMeisu(unsigned long long value, std::string_view suffix) {
    if (value < 10000) return plainWithSuffix(value, suffix);
    return meisu(value, suffix);
}

std::string CommFunc::numberFormat(long long value, std::string_view suffix) {
    // As above, negatives come out plain and ungrouped, and the cast never turns one into a huge
    // number.
    if (value < 1000) return plainWithSuffix(value, suffix);
    return grouped(static_cast<unsigned long long>(value), suffix);
}

std::string CommFunc::numberFormat(unsigned long long value, std::string_view suffix) {
    if (value < 1000) return plainWithSuffix(value, suffix);
    return grouped(value, suffix);
}

int64_t CommFunc::getNowTime() {
    return engine::Director::getInstance()->getWallClock().now();
}

engine::Value CommFunc::getNowTimeYMD(const char* format) {
    std::tm date{};
    if (!format || !localDate(getNowTime(), date)) return engine::Value(std::string());
    const int year = date.tm_year + 1900, month = date.tm_mon + 1, day = date.tm_mday;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The first call only measures. The second may write size() + 1 bytes because the string keeps
    // room for the terminator after its last character.
    const int length = std::snprintf(nullptr, 0, format, year, month, day);
    if (length <= 0) return engine::Value(std::string());
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, year, month, day);
#pragma GCC diagnostic pop
    return engine::Value(std::move(text));
}

int64_t CommFunc::getTime(const char* text) {
    if (!text) return getNowTime();
    std::tm parsed{};
    const char* end = strptime(text, "%Y-%m-%d %H:%M:%S", &parsed);
    if (!end) return getNowTime();
    while (*end == ' ') ++end;
    // Trailing spaces are accepted, but any other leftover text rejects the whole stamp.
    if (*end != '\0') return getNowTime();
    parsed.tm_isdst = -1;  // the platform knows whether that date had daylight saving
    const std::time_t stamp = std::mktime(&parsed);
    return stamp == static_cast<std::time_t>(-1) ? getNowTime() : static_cast<int64_t>(stamp);
}

// 20150331 gives year 115, month 2 and day 32, which mktime turns into April 1. The hours, minutes
// and seconds stay zero from the initializer, hence midnight.
int64_t CommFunc::getNextDay(int yyyymmdd) {
    std::tm day{};
    day.tm_year = yyyymmdd / 10000 - 1900;
    day.tm_mon = yyyymmdd / 100 % 100 - 1;
    day.tm_mday = yyyymmdd % 100 + 1;  // mktime carries it past the month's end
    day.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&day));
}

// With draws of 0-99, percent 0 or less never succeeds and 100 or more always does. A number is
// drawn even then, so the random sequence advances by one either way.
bool CommFunc::execProbability(int percent) {
    const int draw = engine::Director::getInstance()->getRandom().range(0, 99);
    return draw < percent;
}

float CommFunc::getRandomDecimalFraction() {
    // Dropping 9 bits leaves 23, which a float holds exactly. The largest result is 1 - 2^-23;
    // more bits could round up to 1.
    const uint32_t mantissa = engine::Director::getInstance()->getRandom().next32() >> 9;
    return static_cast<float>(mantissa) * 0x1.0p-23f;
}

bool CommFunc::mapKeyExists(const engine::ValueMap& map, const std::string& key) {
    return map.find(key) != map.end();
}

std::string CommFunc::fillFormat(std::string_view format, std::string_view placeholder,
                                 std::string_view value) {
    std::string out;
    out.reserve(format.size() + value.size());
    // An empty placeholder would match at every position, so it counts as already filled and value
    // is not inserted.
    bool filled = placeholder.empty();
    for (size_t i = 0; i < format.size();) {
        // Checked before the placeholder, so "%%d" gives the text "%d" and is not filled. The
        // inserted value is not scanned again, so a "%" inside it survives.
        if (format.compare(i, 2, "%%") == 0) {
            out.push_back('%');
            i += 2;
        } else if (!filled && format.compare(i, placeholder.size(), placeholder) == 0) {
            out.append(value);
            i += placeholder.size();
            filled = true;
        } else {
            out.push_back(format[i++]);
        }
    }
    return out;
}

}  // namespace common
