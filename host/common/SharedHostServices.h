// What the desktop and the browser provide alike: pages and shares through an opener, analytics as
// JSON lines, the simulated reward video, and the installation's id and the push service's record
// in the data folder. An edition adds its reminders (local notifications).
#pragma once

#include <string>
#include <utility>

#include "AnalyticsLog.h"
#include "HostServices.h"
#include "InstallationIdentity.h"
#include "PageOpener.h"
#include "PageShare.h"
#include "PushRecord.h"
#include "SimulatedRewardVideo.h"

class SharedHostServices : public HostServices {
public:
    // File names in the data folder.
    static constexpr const char* kUniqueIdFile = "unique_id";
    static constexpr const char* kPushFile = "push.json";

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
    std::string versionNo() override { return InstallationIdentity::versionNo(); }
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

    SimulatedRewardVideo& rewardVideo() { return video_; }
    PushRecord& push() { return push_; }

protected:
    // dataDir with its trailing slash. The edition's constructor calls defineMethods() once its
    // own members are ready too.
    SharedHostServices(PageOpener::Launch launch, AnalyticsLog analytics, const std::string& dataDir)
        : opener_(std::move(launch)),
          analytics_(std::move(analytics)),
          share_(opener_),
          video_([this](bool rewarded) { finishVideo(rewarded); }),
          identity_(dataDir + kUniqueIdFile),
          push_(dataDir + kPushFile) {}

private:
    PageOpener opener_;
    AnalyticsLog analytics_;
    PageShare share_;
    SimulatedRewardVideo video_;
    InstallationIdentity identity_;
    PushRecord push_;
};
