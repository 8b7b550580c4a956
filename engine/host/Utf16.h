// UTF-8 to UTF-16 and back, for texts crossing into Java: JNI's own "modified UTF-8" breaks
// characters outside the Basic Multilingual Plane such as "𥝱", so texts cross as UTF-16.
#pragma once

#include <string>

namespace engine {

// Malformed input (a stray byte, a lone surrogate) becomes U+FFFD; nothing is dropped silently.
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);
std::string utf16ToUtf8(const char16_t* text, size_t length);

}  // namespace engine
