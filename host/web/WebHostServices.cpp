// The page does what the desktop's helper programs do: it opens addresses and writes the console.
#include "WebHostServices.h"

#include <emscripten.h>

#include "bridge/Settings.h"

// clang-format off
EM_JS(void, mt_console_line, (const char* line), {
    const text = UTF8ToString(line);
    console.log(text.endsWith(String.fromCharCode(10)) ? text.slice(0, -1) : text);
});

EM_JS(int, mt_open_page, (const char* url), {
    return window.open(UTF8ToString(url), "_blank", "noopener") !== undefined ? 1 : 0;
});
// clang-format on

namespace {

// The desktop's opener runs {"xdg-open", url}; in the page the address is opened directly.
bool openInPage(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    mt_open_page(argv.back().c_str());
    return true;
}

}  // namespace

WebHostServices::WebHostServices(const std::string& dataDir)
    : SharedHostServices(openInPage,
                         DesktopAnalytics([](const std::string& line) { mt_console_line(line.c_str()); }),
                         dataDir) {
    defineMethods();
}

std::unique_ptr<HostServices> installWebHost(const std::string& dataDir) {
    bridge::Settings::getInstance().load();
    auto services = std::make_unique<WebHostServices>(dataDir);
    installHostServices(*services);
    return services;
}
