// The browser edition of the host's services: analytics as JSON lines on the console, pages and
// shares opened by the page, reminders as the browser's notifications when the player allowed
// them, the simulated reward video and the installation's id in the save folder (the browser's
// storage) as on the desktop.
#pragma once

#include <memory>
#include <string>

#include "WebNotifications.h"
#include "host/desktop/DesktopAnalytics.h"
#include "host/desktop/DesktopIdentity.h"
#include "host/desktop/DesktopOpener.h"
#include "host/desktop/DesktopPush.h"
#include "host/desktop/DesktopRewardVideo.h"
#include "host/desktop/DesktopShare.h"
#include "host/desktop/HostServices.h"

class WebHostServices final : public HostServices {
public:
    // dataDir: the save folder, with its trailing slash.
    explicit WebHostServices(const std::string& dataDir);

    void showLocalNotification(const std::string& text, int seconds, int id) override {
        notifications_.show(text, seconds, id);
    }
    void cancelLocalNotification(int id) override { notifications_.cancel(id); }
    void trackView(const std::string& name) override { analytics_.trackView(name); }
    void trackEvent(const std::string& category, const std::string& action,
                    const std::string& label) override {
        analytics_.trackEvent(category, action, label);
    }
    void openUrl(const std::string& url) override { opener_.open(url); }
    void snsPost(const std::string& text, const std::string& imagePath, const std::string& target) override {
        share_.snsPost(text, imagePath, target);
    }
    void showShareDialog(const std::string& text, const std::string& target) override {
        share_.showShareDialog(text, target);
    }
    bool canShowVideo() override { return video_.canShowVideo(); }
    void showVideo() override { video_.showVideo(); }
    std::string versionNo() override { return DesktopIdentity::versionNo(); }
    std::string uniqueId() override { return identity_.uniqueId(); }
    void pushInitialize(int applicationId, int environment, bool debug) override {
        push_.initialize(applicationId, environment, debug);
    }
    void pushRegisterDeviceToken(const std::string& senderId) override {
        push_.registerDeviceToken(senderId);
    }
    void pushSetDeviceTags() override { push_.setDeviceTags(); }
    void pushSetTag(const std::string& name) override { push_.setTag(name); }
    void pushClearBadge() override { push_.clearBadge(); }

private:
    DesktopOpener opener_;
    DesktopAnalytics analytics_;
    WebNotifications notifications_;
    DesktopShare share_;
    DesktopRewardVideo video_;
    DesktopIdentity identity_;
    DesktopPush push_;
};

// Reads the settings, installs the browser's services as the process's host and registers the
// game's native entry points with it.
std::unique_ptr<HostServices> installWebHost(const std::string& dataDir);
