// miketroopers.html: the game in a browser page. The page has mounted the save folder on the
// browser's storage and loaded it before main runs (shell.html); the world lives as long as the page.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "WebApp.h"
#include "WebHostServices.h"
#include "WebProbe.h"
#include "WebSaveTransfer.h"
#include "WebStorage.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "host/common/GameRuntime.h"
#include "host/common/HostGameApplication.h"
#include "host/common/LaunchOptions.h"

// clang-format off
// The address's "seed" parameter ("miketroopers.html?seed=7" repeats a run, as --seed does), or "".
EM_JS(char*, mt_seed_parameter, (), {
    return stringToNewUTF8(new URLSearchParams(location.search).get("seed") || "");
});
// clang-format on

namespace {

LaunchOptions pageOptions() {
    LaunchOptions options;
    options.dataDir = WebStorage::kSaveDir;
    char* seed = mt_seed_parameter();
    std::string text = seed;
    std::free(seed);
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0') options.seed = value;
    return options;
}

}  // namespace

// The page calls this when later.data has landed (shell.html): music asked for before it arrived
// starts. (A picture missing at first is looked for at each use anyway.)
extern "C" EMSCRIPTEN_KEEPALIVE void mt_later_files_arrived() {
    engine::Director::getInstance()->getAudioPlayer().retryMissingFiles();
    engine::log("The page's later files have arrived");
}

int main() {
    static const LaunchOptions options = pageOptions();
    static GameRuntime runtime(options, [] { return installWebHost(WebStorage::kSaveDir); });
    // A file the player chose to import replaces the save before anything reads it.
    WebSaveTransfer::importPending(runtime.store(), WebStorage::kSaveDir);
    static HostGameApplication app(false);
    static WebApp page(runtime, app);
    WebProbe::install(runtime);
    return page.run() ? 0 : 1;
}
