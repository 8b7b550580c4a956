// Analytics as JSON lines: each screen view and event is one line, appended to a file in the data
// folder so a play session can be read back (the desktop), or handed to a sink (the page's console).
#pragma once

#include <functional>
#include <string>

class AnalyticsLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    explicit AnalyticsLog(std::string path) : path_(std::move(path)) {}
    // Each line (with its newline) goes to sink instead of a file.
    explicit AnalyticsLog(Sink sink) : sink_(std::move(sink)) {}

    void trackView(const std::string& name);
    void trackEvent(const std::string& category, const std::string& action, const std::string& label);

    const std::string& path() const { return path_; }

private:
    void append(const std::string& line);

    std::string path_;
    Sink sink_;
    bool reported_ = false;  // one log line, not one per event
};
