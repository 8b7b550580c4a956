// The page does what the desktop's helper programs do: it opens addresses and writes the console.
#include "WebHostServices.h"

#include <emscripten.h>

#include "WebSaveTransfer.h"
#include "bridge/Settings.h"
#include "engine/scene/Director.h"

// clang-format off
EM_JS(void, mt_console_line, (const char* line), {
    const text = UTF8ToString(line);
    console.log(text.endsWith(String.fromCharCode(10)) ? text.slice(0, -1) : text);
});

// The page's answer to its ask for persistent storage: refused (1), granted or not known yet (0).
EM_JS(int, mt_save_may_be_cleared, (), {
    return Module.mtPwa && Module.mtPwa.persistent === false ? 1 : 0;
});

EM_JS(void, mt_choose_save, (), {
    Module.mtChooseSave();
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
    : SharedHostServices(
          openInPage, AnalyticsLog([](const std::string& line) { mt_console_line(line.c_str()); }), dataDir) {
    defineMethods();
    // Only the page offers the save as a file: a browser may clear its storage.
    const std::string hostClass = bridge::Settings::getInstance().hostClassPath;
    host().define(hostClass, "canTransferSave", "()Z",
                  [](const engine::HostArgs&) { return engine::HostValue{true}; });
    host().define(hostClass, "saveMayBeCleared", "()Z",
                  [](const engine::HostArgs&) { return engine::HostValue{mt_save_may_be_cleared() != 0}; });
    host().define(hostClass, "exportSave", "()V", [](const engine::HostArgs&) {
        if (const engine::PreferenceStore* store = engine::Director::getInstance()->getPreferenceStore())
            WebSaveTransfer::download(*store);
        return engine::HostValue{};
    });
    host().define(hostClass, "importSave", "()V", [](const engine::HostArgs&) {
        mt_choose_save();
        return engine::HostValue{};
    });
}

std::unique_ptr<HostServices> installWebHost(const std::string& dataDir) {
    bridge::Settings::getInstance().load();
    auto services = std::make_unique<WebHostServices>(dataDir);
    installHostServices(*services);
    return services;
}
