// Analytics on the desktop: each screen view and event appended as one JSON line to a file in the
// data folder, so a play session can be read back.
#pragma once

#include <string>

class DesktopAnalytics {
public:
    explicit DesktopAnalytics(std::string path) : path_(std::move(path)) {}

    void trackView(const std::string& name);
    void trackEvent(const std::string& category, const std::string& action, const std::string& label);

    const std::string& path() const { return path_; }

private:
    void append(const std::string& line);

    std::string path_;
};
