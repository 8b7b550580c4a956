// The engine's log: free-form lines without a level, printf-style or plain text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Writes one line to standard error (and to the sink, when one is set).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& line);

// Outside text made safe for one log line: control characters (C0, DEL, C1) and bytes that are not
// UTF-8 written as escapes ("\n", "\x1b"), so nothing can start a new line or drive the terminal; cut
// to about maxBytes with the full size noted.
std::string printableForLog(std::string_view text, std::size_t maxBytes);

// Tests capture log lines with a sink; nullptr restores the default.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
