// The desktop edition of the host's services: files in the data folder, the desktop's opener and
// notifier, a simulated reward video.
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
#include "HostServices.h"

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

class DesktopHostServices final : public HostServices {
public:
    // File names in the data folder.
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kNotificationsFile = "notifications.json";
    static constexpr const char* kUniqueIdFile = "unique_id";
    static constexpr const char* kPushFile = "push.json";

    explicit DesktopHostServices(DesktopHostOptions options);

    // Shows the local notifications that are due. The program calls it every turn of its loop,
    // also while the frame loop is paused in the background, when notifications matter most.
    void update() override;

    void showLocalNotification(const std::string& text, int seconds, int id) override;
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

    DesktopNotifications& notifications() { return notifications_; }
    DesktopRewardVideo& rewardVideo() { return video_; }
    DesktopPush& push() { return push_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string dataDir_;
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
