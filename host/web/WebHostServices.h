// The browser edition of the host's services: analytics as JSON lines on the console, pages and
// shares opened by the page, reminders as the browser's notifications when the player allowed
// them, the simulated reward video and the installation's id in the save folder (the browser's
// storage) as on the desktop.
#pragma once

#include <memory>
#include <string>

#include "WebNotifications.h"
#include "host/common/SharedHostServices.h"

class WebHostServices final : public SharedHostServices {
public:
    // dataDir: the save folder, with its trailing slash.
    explicit WebHostServices(const std::string& dataDir);

    void showLocalNotification(const std::string& text, int seconds, int id) override {
        notifications_.show(text, seconds, id);
    }
    void cancelLocalNotification(int id) override { notifications_.cancel(id); }

private:
    WebNotifications notifications_;
};

// Reads the settings, installs the browser's services as the process's host and registers the
// game's native entry points with it.
std::unique_ptr<HostServices> installWebHost(const std::string& dataDir);
