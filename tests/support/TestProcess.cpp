// Every test process draws offscreen and plays into no device unless its caller says otherwise,
// however it is started: by ctest, by hand, under a debugger.
#include <cstdlib>

namespace {
struct OffscreenDefaults {
    OffscreenDefaults() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} offscreenDefaults;
}  // namespace
