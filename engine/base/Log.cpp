// Log lines go to standard error and to an optional sink that tests read.
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex sinkMutex;
std::function<void(const std::string&)> sink;
}  // namespace

void logText(const std::string& line) {
    std::lock_guard lock(sinkMutex);
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (size > 0) {
        line.resize(static_cast<size_t>(size));
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    va_end(args);
    logText(line);
}

void setLogSink(std::function<void(const std::string&)> newSink) {
    std::lock_guard lock(sinkMutex);
    sink = std::move(newSink);
}

}  // namespace engine
