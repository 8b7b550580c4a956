// The desktop edition of the host's services: the shared ones, with analytics in the data folder,
// helper programs started for pages and shares, and reminders shown by the desktop's notifier.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "DesktopNotifications.h"
#include "host/common/GameRuntime.h"
#include "host/common/PageOpener.h"
#include "host/common/SharedHostServices.h"

struct DesktopHostOptions {
    // The data folder for the host's files; "" takes the game's writable path.
    std::string dataDir;
    // Starts a helper program; unset starts it for real (ProcessLauncher). Tests record instead.
    PageOpener::Launch launch;
    // Whether "notify-send" can be run; unset looks it up on PATH.
    std::optional<bool> notifierAvailable;
    // Reads the settings files first (the program does; tests fill the settings themselves).
    bool loadSettings = true;
};

class DesktopHostServices final : public SharedHostServices {
public:
    // File names in the data folder, beside the shared ones.
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kNotificationsFile = "notifications.json";

    explicit DesktopHostServices(DesktopHostOptions options);

    // Shows the local notifications that are due. The program calls it every turn of its loop,
    // also while the frame loop is paused in the background, when notifications matter most.
    void update() override;

    void showLocalNotification(const std::string& text, int seconds, int id) override;
    void cancelLocalNotification(int id) override { notifications_.cancel(id); }

    DesktopNotifications& notifications() { return notifications_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    DesktopHostServices(DesktopHostOptions options, std::string dataDir);

    std::string dataDir_;
    DesktopNotifications notifications_;
};

// What the desktop program calls at start, once its search paths and data folder are set: reads
// the settings, installs the desktop host and registers the game's native entry points with it.
std::unique_ptr<DesktopHostServices> installDesktopHost(DesktopHostOptions options = {});
// The runtime's installer on the desktop: installDesktopHost, and headless a share or a link opens
// nothing on the machine (the dump's host calls show it).
GameRuntime::HostInstaller desktopHostInstaller(const LaunchOptions& options);
// The runtime's services as the desktop's, when they are the installed ones (the program, the tests).
DesktopHostServices& desktopHostServices(GameRuntime& runtime);
