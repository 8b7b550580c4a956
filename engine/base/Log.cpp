// Log lines go to standard error and to an optional sink that tests read.
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
// Guards sink and is held while a line is written, so lines from several threads do not mix. It is
// not recursive: a sink must not log or call setLogSink.
std::mutex sinkMutex;
std::function<void(const std::string&)> sink;
}  // namespace

void logText(const std::string& line) {
    std::lock_guard lock(sinkMutex);
    // A sink that is set takes the line instead of standard error.
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatting uses up an argument list, so the length is measured on a copy and args is kept
    // for the real pass.
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (size > 0) {
        line.resize(static_cast<size_t>(size));
        // The extra byte is the terminator, which lands on the string's own closing null.
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    va_end(args);
    logText(line);
}

namespace {

// The length of the UTF-8 sequence starting at text[at], or 0 when it is not one.
size_t utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text is refused before its missing bytes could be read.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (lead == 0xE0 && byte(at + 1) < 0xA0) return 0;
    // ED A0 80, for example, would encode U+D800, the first surrogate.
    if (lead == 0xED && byte(at + 1) >= 0xA0) return 0;
    if (lead == 0xF0 && byte(at + 1) < 0x90) return 0;
    if (lead == 0xF4 && byte(at + 1) >= 0x90) return 0;
    return length;
}

}  // namespace

std::string printableForLog(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t at = 0;
    auto escaped = [&out](const char* format, unsigned value) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, format, value);
        out += buffer;
    };
    // The limit is tested between characters, so an escape or a sequence is never split and the
    // output may run a few bytes over: with a limit of 3, "ab" and a byte 0x01 give six bytes.
    while (at < text.size() && out.size() < maxBytes) {
        const auto c = static_cast<unsigned char>(text[at]);
        const size_t length = c < 0x80 ? 1 : utf8Length(text, at);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || length == 0) {
            escaped("\\x%02x", c);
        } else if (c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            // C1 controls: some terminals take U+009B as the start of an escape sequence.
            escaped("\\u%04x", static_cast<unsigned char>(text[at + 1]));
        } else {
            out.append(text.substr(at, length));
        }
        // An invalid byte has length 0 but must still advance by one, or the loop would not end.
        at += std::max<size_t>(length, 1);
    }
    if (at < text.size()) out += "… (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

void setLogSink(std::function<void(const std::string&)> newSink) {
    // Waits for a line in progress, so once this returns the old sink is no longer called.
    std::lock_guard lock(sinkMutex);
    sink = std::move(newSink);
}

}  // namespace engine
