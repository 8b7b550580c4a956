// The desktop edition of the host's static methods, registered in a DesktopHost under the class
// paths, names and signatures the bridge looks up, and installed as the process's host.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopAnalytics.h"
#include "DesktopIdentity.h"
#include "DesktopNotifications.h"
#include "DesktopOpener.h"
#include "DesktopPush.h"
#include "DesktopRewardVideo.h"
#include "DesktopShare.h"
#include "engine/host/DesktopHost.h"

struct DesktopHostOptions {
    // The data folder for the host's files; "" takes the game's writable path.
    std::string dataDir;
    // Starts a helper program; unset starts it for real (ProcessLauncher). Tests record instead.
    DesktopOpener::Launch launch;
    // Whether "notify-send" can be run; unset looks it up on PATH.
    std::optional<bool> notifierAvailable;
    // Reads the settings files first (the program does; tests fill the settings themselves).
    bool loadSettings = true;
};

class DesktopHostServices {
public:
    // File names in the data folder.
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kNotificationsFile = "notifications.json";
    static constexpr const char* kUniqueIdFile = "unique_id";
    static constexpr const char* kPushFile = "push.json";

    explicit DesktopHostServices(DesktopHostOptions options);
    // Uninstalls the host if it is still the process's: its methods point here.
    ~DesktopHostServices();
    DesktopHostServices(const DesktopHostServices&) = delete;
    DesktopHostServices& operator=(const DesktopHostServices&) = delete;

    // Shows the local notifications that are due. The program calls it every turn of its loop,
    // also while the frame loop is paused in the background, when notifications matter most.
    void update();

    engine::DesktopHost& host() { return *host_; }
    const std::shared_ptr<engine::DesktopHost>& sharedHost() const { return host_; }
    DesktopNotifications& notifications() { return notifications_; }
    DesktopRewardVideo& rewardVideo() { return video_; }
    DesktopPush& push() { return push_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    void defineMethods();

    std::string dataDir_;
    std::shared_ptr<engine::DesktopHost> host_;
    DesktopOpener opener_;
    DesktopAnalytics analytics_;
    DesktopNotifications notifications_;
    DesktopShare share_;
    DesktopRewardVideo video_;
    DesktopIdentity identity_;
    DesktopPush push_;
};

// What the desktop program calls at start, once its search paths and data folder are set: reads
// the settings, installs the desktop host and registers the game's native entry points with it.
std::unique_ptr<DesktopHostServices> installDesktopHost(DesktopHostOptions options = {});
