// What the browser's toolchain (Debian's emscripten 3.1.6, its libc++ 14 and musl) lacks of what the
// engine uses elsewhere: floating-point to_chars/from_chars and renameat2. Included before every
// source of the web build; the desktop build sees only its helpers (its tests compare them with the
// standard library's own).
#pragma once

#ifdef __cplusplus
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace mt_compat {

using std::errc;
using std::from_chars_result;
using std::to_chars_result;

// The shortest text that reads back as value, fixed or scientific, whichever is shorter (fixed on a
// tie), as the standard's shortest to_chars writes it.
template <class T>
to_chars_result shortest(char* first, char* last, T value, int maxDigits) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    } else {
        char scientific[64];
        for (int digits = 1; digits <= maxDigits; ++digits) {
            std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
            if (static_cast<T>(std::strtod(scientific, nullptr)) == value) break;
        }
        std::string sci = scientific;
        bool negative = sci[0] == '-';
        std::string body = negative ? sci.substr(1) : sci;
        size_t e = body.find('e');
        int exponent = std::atoi(body.c_str() + e + 1);
        std::string digits;
        for (size_t i = 0; i < e; ++i) {
            if (body[i] != '.') digits += body[i];
        }
        std::string fixed;
        if (exponent >= 0) {
            std::string whole = digits.substr(0, std::min<size_t>(digits.size(), exponent + 1));
            whole.append(static_cast<size_t>(exponent + 1) - whole.size(), '0');
            fixed = whole;
            if (digits.size() > static_cast<size_t>(exponent + 1)) fixed += "." + digits.substr(exponent + 1);
        } else {
            fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
        text = (negative ? "-" : "") + (fixed.size() <= body.size() ? fixed : body);
    }
    if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), errc{}};
}

template <class T>
from_chars_result parse(const char* first, const char* last, T& value) {
    // No leading blanks or plus sign, as the standard's from_chars.
    if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, errc::invalid_argument};
    std::string copy(first, last);
    // The standard's general format has no hexadecimal form: "0x1p3" reads as its "0".
    size_t digits = copy[0] == '-' ? 1 : 0;
    if (copy.size() > digits + 1 && copy[digits] == '0' &&
        (copy[digits + 1] == 'x' || copy[digits + 1] == 'X'))
        copy.resize(digits + 1);
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE ||
        (sizeof(T) < sizeof(double) && std::isfinite(parsed) && std::isinf(static_cast<T>(parsed))))
        return {stop, errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, errc{}};
}

}  // namespace mt_compat

#ifdef __EMSCRIPTEN__
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    return mt_compat::shortest(first, last, value, 17);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return mt_compat::shortest(first, last, value, 9);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return mt_compat::parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return mt_compat::parse(first, last, value);
}

}  // namespace std
#endif
#endif

#include <errno.h>
#include <stdio.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
// No renameat2 here: callers fall back to a checked rename when told the call does not exist.
static inline int renameat2(int, const char*, int, const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}
#endif
