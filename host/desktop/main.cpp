// miketroopers: the game in a window, or headless replaying a QA script (see --help).
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DemoApplication.h"
#include "DesktopApp.h"
#include "DesktopHostServices.h"
#include "host/common/GameRuntime.h"
#include "host/common/HostGameApplication.h"
#include "host/common/LaunchOptions.h"
#include "host/common/SaveCommands.h"
#include "host/qa/Autoplay.h"
#include "host/qa/QaDriver.h"

// Turns the command line into an error message, the usage text, a save command or a played
// session, and exits with that branch's code. A session is wrapped in play so it can run directly
// or, with interrupt above 0, inside the child processes that superviseSessions forks. The runtime
// is therefore built inside play, and each child gets its own.
int main(int argc, char** argv) {
    LaunchOptions::Result parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "miketroopers: %s\n", parsed.error.c_str());
        return LaunchOptions::kExitBadInput;
    }
    const LaunchOptions& options = parsed.options;
    if (options.help) {
        std::fputs(LaunchOptions::usage().c_str(), stdout);
        return LaunchOptions::kExitOk;
    }
    if (options.isSaveCommand()) return SaveCommands::run(options);

    auto play = [&options] {
        // The inner block ends before SDL_Quit, so the application and then the runtime are
        // destroyed while SDL is still up. Only the exit code outlives them.
        int code = LaunchOptions::kExitOk;
        {
            GameRuntime runtime(options, desktopHostInstaller(options));
            std::unique_ptr<AppDelegate> app;
            if (options.demo)
                app = std::make_unique<DemoApplication>();
            else
                app = std::make_unique<HostGameApplication>(options.startBattle);
            if (options.headless) {
                code = QaDriver(options, runtime, *app).run();
            } else {
                code = DesktopApp(options, runtime, *app).run();
            }
        }
        SDL_Quit();
        return code;
    };
    // An interrupted autoplay is a run of processes, each ended at a cut and the next launched.
    if (options.interrupt > 0) return Autoplay::superviseSessions(options, play);
    return play();
}
