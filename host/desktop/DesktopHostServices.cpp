// The table of desktop methods. Names and signatures mirror the host's Java classes exactly: the
// bridge's lookups must find the same methods here as on a phone.
#include "DesktopHostServices.h"

#include "ProcessLauncher.h"
#include "bridge/NativeEntryPoints.h"
#include "bridge/Settings.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"

namespace {

using engine::HostArgs;
using engine::HostValue;

constexpr const char* kAdTarnClass = "jp/tarn/AdTarn/AdTarn";

std::string dataFolder(const DesktopHostOptions& options) {
    std::string dir =
        options.dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath() : options.dataDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

DesktopOpener::Launch launcherOf(const DesktopHostOptions& options) {
    if (options.launch) return options.launch;
    return [](const std::vector<std::string>& argv) { return ProcessLauncher::spawn(argv).has_value(); };
}

const std::string& text(const HostArgs& args, size_t index) {
    return std::get<std::string>(args.at(index));
}
int32_t number(const HostArgs& args, size_t index) {
    return std::get<int32_t>(args.at(index));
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
    : dataDir_(dataFolder(options)),
      host_(std::make_shared<engine::DesktopHost>()),
      opener_(launcherOf(options)),
      analytics_(dataDir_ + kAnalyticsFile),
      notifications_(dataDir_ + kNotificationsFile, launcherOf(options),
                     options.notifierAvailable.value_or(ProcessLauncher::isAvailable("notify-send"))),
      share_(opener_),
      video_([this](bool rewarded) {
          host_->callNative(
              bridge::Settings::getInstance().hostClassPath,
              rewarded ? NativeEntryPoints::kVideoRewarded : NativeEntryPoints::kVideoEndedWithoutReward,
              "()V");
      }),
      identity_(dataDir_ + kUniqueIdFile),
      push_(dataDir_ + kPushFile) {
    defineMethods();
}

DesktopHostServices::~DesktopHostServices() {
    if (&engine::StaticMethodHost::current() == host_.get()) engine::StaticMethodHost::install(nullptr);
}

void DesktopHostServices::update() {
    notifications_.showDue(now());
    ProcessLauncher::reapFinished();
}

void DesktopHostServices::defineMethods() {
    const std::string hostClass = bridge::Settings::getInstance().hostClassPath;
    const std::string pushClass = bridge::Settings::getInstance().pushClassPath;
    auto& host = *host_;
    const HostValue none;

    host.define(hostClass, "showLocalNotification", "(Ljava/lang/String;II)V",
                [this, none](const HostArgs& args) {
                    notifications_.show(text(args, 0), number(args, 1), number(args, 2), now());
                    return none;
                });
    host.define(hostClass, "cancelLocalNotification", "(I)V", [this, none](const HostArgs& args) {
        notifications_.cancel(number(args, 0));
        return none;
    });
    host.define(hostClass, "trackView", "(Ljava/lang/String;)V", [this, none](const HostArgs& args) {
        analytics_.trackView(text(args, 0));
        return none;
    });
    host.define(hostClass, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                [this, none](const HostArgs& args) {
                    analytics_.trackEvent(text(args, 0), text(args, 1), text(args, 2));
                    return none;
                });
    host.define(hostClass, "showOpenUrl", "(Ljava/lang/String;)V", [this, none](const HostArgs& args) {
        opener_.open(text(args, 0));
        return none;
    });
    host.define(hostClass, "snsPost", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                [this, none](const HostArgs& args) {
                    share_.snsPost(text(args, 0), text(args, 1), text(args, 2));
                    return none;
                });
    host.define(hostClass, "showShareDialogJava", "(Ljava/lang/String;Ljava/lang/String;)V",
                [this, none](const HostArgs& args) {
                    share_.showShareDialog(text(args, 0), text(args, 1));
                    return none;
                });
    host.define(hostClass, "canShowVideo", "()Z",
                [this](const HostArgs&) { return HostValue{video_.canShowVideo()}; });
    host.define(hostClass, "showVideo", "()V", [this, none](const HostArgs&) {
        video_.showVideo();
        return none;
    });

    host.define(kAdTarnClass, "getVersionNo", "()Ljava/lang/String;",
                [](const HostArgs&) { return HostValue{DesktopIdentity::versionNo()}; });
    host.define(kAdTarnClass, "getUniqueId", "()Ljava/lang/String;",
                [this](const HostArgs&) { return HostValue{identity_.uniqueId()}; });

    // The secret arrives as the second argument and goes nowhere.
    host.define(pushClass, "initialize", "(ILjava/lang/String;IZ)V", [this, none](const HostArgs& args) {
        push_.initialize(number(args, 0), number(args, 2), std::get<bool>(args.at(3)));
        return none;
    });
    host.define(pushClass, "registerDeviceToken", "(Ljava/lang/String;)V",
                [this, none](const HostArgs& args) {
                    push_.registerDeviceToken(text(args, 0));
                    return none;
                });
    host.define(pushClass, "setDeviceTags", "()V", [this, none](const HostArgs&) {
        push_.setDeviceTags();
        return none;
    });
    host.define(pushClass, "setTag", "(Ljava/lang/String;)V", [this, none](const HostArgs& args) {
        push_.setTag(text(args, 0));
        return none;
    });
    host.define(pushClass, "clearBadge", "()V", [this, none](const HostArgs&) {
        push_.clearBadge();
        return none;
    });
}

std::unique_ptr<DesktopHostServices> installDesktopHost(DesktopHostOptions options) {
    auto services = std::make_unique<DesktopHostServices>(prepared(std::move(options)));
    engine::StaticMethodHost::install(services->sharedHost());
    NativeEntryPoints::registerAll();
    return services;
}
