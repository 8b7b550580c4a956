// Opens a web page through a launch: the desktop runs its opener ("xdg-open"), the page opens a new
// tab. Only http and https addresses go out: another scheme could start any program bound to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

class PageOpener {
public:
    // Runs a helper with an argument vector; false when it could not be started.
    using Launch = std::function<bool(const std::vector<std::string>& argv)>;

    explicit PageOpener(Launch launch) : launch_(std::move(launch)) {}

    // False (and a log line) when url is not a web address or no opener could be started.
    bool open(const std::string& url);

    static bool isWebAddress(const std::string& url);
    // Percent-encodes everything but the unreserved characters, for a query value.
    static std::string encodeQueryValue(const std::string& text);

private:
    Launch launch_;
};
