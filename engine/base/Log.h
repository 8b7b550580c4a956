// The engine's log: free-form lines without a level, printf-style or plain text.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Writes one line to standard error (and to the sink, when one is set).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& line);

// Tests capture log lines with a sink; nullptr restores the default.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
