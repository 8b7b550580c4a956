// The desktop's services: the data folder's files, the desktop's helper programs.
#include "DesktopHostServices.h"

#include "ProcessLauncher.h"
#include "bridge/Settings.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace {

// Builds the desktop's host services and installs them for the game. installDesktopHost() prepares
// the settings, constructs the object and registers it; the public constructor works out the data
// folder once and passes it to the private one, which derives the file paths. From then on
// update() shows due notifications and collects finished helper processes.
std::string dataFolder(const DesktopHostOptions& options) {
    std::string dir =
        options.dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath() : options.dataDir;
    // File names are appended directly, so "/tmp/x" must become "/tmp/x/". An empty path stays
    // empty; a slash would make it the root folder.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

PageOpener::Launch launcherOf(const DesktopHostOptions& options) {
    if (options.launch) return options.launch;
    // True means the helper was started, not that it did its work.
    return [](const std::vector<std::string>& argv) { return ProcessLauncher::spawn(argv).has_value(); };
}

int64_t now() {
    return engine::Director::getInstance()->getWallClock().now();
}

// Read before the members are built: the settings decide the class paths and the video.
DesktopHostOptions prepared(DesktopHostOptions options) {
    if (options.loadSettings) bridge::Settings::getInstance().load();
    return options;
}

}  // namespace

DesktopHostServices::DesktopHostServices(DesktopHostOptions options)
    : DesktopHostServices(options, dataFolder(options)) {}

// The base copies from the parameter before dataDir_ moves it away, so notifications_ must read
// the member. That relies on dataDir_ being declared first.
DesktopHostServices::DesktopHostServices(DesktopHostOptions options, std::string dataDir)
    : SharedHostServices(launcherOf(options), AnalyticsLog(dataDir + kAnalyticsFile), dataDir),
      dataDir_(std::move(dataDir)),
      notifications_(dataDir_ + kNotificationsFile, launcherOf(options),
                     options.notifierAvailable.value_or(ProcessLauncher::isAvailable("notify-send"))) {
    defineMethods();
}

void DesktopHostServices::update() {
    notifications_.showDue(now());
    ProcessLauncher::reapFinished();
}

void DesktopHostServices::showLocalNotification(const std::string& text, int seconds, int id) {
    notifications_.show(text, seconds, id, now());
}

std::unique_ptr<DesktopHostServices> installDesktopHost(DesktopHostOptions options) {
    auto services = std::make_unique<DesktopHostServices>(prepared(std::move(options)));
    // Registered by reference, while the caller receives ownership; moving the pointer does not
    // move the object.
    installHostServices(*services);
    return services;
}

GameRuntime::HostInstaller desktopHostInstaller(const LaunchOptions& options) {
    DesktopHostOptions hostOptions;
    if (options.headless) {
        hostOptions.launch = [](const std::vector<std::string>& argv) {
            engine::log("headless: not started: %s", argv.empty() ? "" : argv.front().c_str());
            // Reports success, so callers carry on as if the helper had started.
            return true;
        };
    }
    return [hostOptions] { return installDesktopHost(hostOptions); };
}

DesktopHostServices& desktopHostServices(GameRuntime& runtime) {
    // Throws std::bad_cast when the installed services are of another kind.
    return dynamic_cast<DesktopHostServices&>(runtime.hostServices());
}
