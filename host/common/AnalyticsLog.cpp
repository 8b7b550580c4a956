// One write per line with O_APPEND, so a line is never interleaved or half-kept by a crash between lines.
#include "AnalyticsLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace {

nlohmann::json stamped(const char* type) {
    return {{"time", engine::Director::getInstance()->getWallClock().now()}, {"type", type}};
}

std::string dumpLine(const nlohmann::json& entry) {
    // Texts from data are not trusted to be UTF-8: a bad byte becomes U+FFFD, not an exception.
    return entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

void AnalyticsLog::trackView(const std::string& name) {
    auto entry = stamped("view");
    entry["name"] = name;
    append(dumpLine(entry));
}

void AnalyticsLog::trackEvent(const std::string& category, const std::string& action,
                              const std::string& label) {
    auto entry = stamped("event");
    entry["category"] = category;
    entry["action"] = action;
    entry["label"] = label;
    append(dumpLine(entry));
}

void AnalyticsLog::append(const std::string& line) {
    if (sink_) {
        sink_(line);
        return;
    }
    // A link planted in its place is never written through.
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (!reported_) engine::log("analytics: cannot open %s: %s", path_.c_str(), std::strerror(errno));
        reported_ = true;
        return;
    }
    ssize_t written = ::write(fd, line.data(), line.size());
    if (written != static_cast<ssize_t>(line.size())) {
        engine::log("analytics: cannot write %s: %s", path_.c_str(), std::strerror(errno));
    }
    ::close(fd);
}
