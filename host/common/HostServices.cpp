// The table of host methods. Names and signatures mirror the host's Java classes exactly: the
// bridge's lookups must find the same methods in every edition as on a phone.
#include "HostServices.h"

#include "bridge/NativeEntryPoints.h"
#include "bridge/Settings.h"

namespace {

using engine::HostArgs;
using engine::HostValue;

// Binds host method names and signatures to the virtual methods an edition implements.
// defineMethods fills the DesktopHost with lambdas that unpack the arguments by position and call
// back into the services object. installHostServices then makes that host current and registers
// the game's entry points, the route finishVideo uses to call the game.
constexpr const char* kAdTarnClass = "jp/tarn/AdTarn/AdTarn";

// The reference points into args and lives no longer than they do. A missing argument or one of
// another type throws, so index and type must agree with the signature.
const std::string& text(const HostArgs& args, size_t index) {
    return std::get<std::string>(args.at(index));
}
int32_t number(const HostArgs& args, size_t index) {
    return std::get<int32_t>(args.at(index));
}

// A method that answers nothing.
template <class F>
engine::DesktopHost::Method returningNothing(F body) {
    // The body is copied into the lambda, since the host calls it long after this function
    // returns. The empty HostValue is still a value, unlike the nullopt that stands for a method
    // not found.
    return [body](const HostArgs& args) {
        body(args);
        return HostValue{};
    };
}

}  // namespace

// The host is shared and can outlive this object, while its lambdas hold a bare this. When a
// recorder wraps the host, current() is the recorder and the test fails, so the recorder's owner
// must uninstall it first, as GameRuntime does.
HostServices::~HostServices() {
    if (&engine::StaticMethodHost::current() == host_.get()) engine::StaticMethodHost::install(nullptr);
}

// Needs installHostServices to have run, as that registers the entry points called here.
void HostServices::finishVideo(bool rewarded) {
    host_->callNative(bridge::Settings::getInstance().hostClassPath,
                      rewarded ? NativeEntryPoints::kVideoRewarded : NativeEntryPoints::kVideoEndedWithoutReward,
                      "()V");
}

void HostServices::defineMethods() {
    const std::string hostClass = bridge::Settings::getInstance().hostClassPath;
    const std::string pushClass = bridge::Settings::getInstance().pushClassPath;
    auto& host = *host_;

    // The signature sets the positions: a String and two ints (II) are read as text 0, number 1
    // and number 2. Change both together.
    host.define(hostClass, "showLocalNotification", "(Ljava/lang/String;II)V",
                returningNothing([this](const HostArgs& args) {
                    showLocalNotification(text(args, 0), number(args, 1), number(args, 2));
                }));
    host.define(hostClass, "cancelLocalNotification", "(I)V",
                returningNothing([this](const HostArgs& args) { cancelLocalNotification(number(args, 0)); }));
    host.define(hostClass, "trackView", "(Ljava/lang/String;)V",
                returningNothing([this](const HostArgs& args) { trackView(text(args, 0)); }));
    host.define(hostClass, "trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                returningNothing([this](const HostArgs& args) {
                    trackEvent(text(args, 0), text(args, 1), text(args, 2));
                }));
    host.define(hostClass, "showOpenUrl", "(Ljava/lang/String;)V",
                returningNothing([this](const HostArgs& args) { openUrl(text(args, 0)); }));
    host.define(hostClass, "snsPost", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                returningNothing(
                    [this](const HostArgs& args) { snsPost(text(args, 0), text(args, 1), text(args, 2)); }));
    host.define(
        hostClass, "showShareDialogJava", "(Ljava/lang/String;Ljava/lang/String;)V",
        returningNothing([this](const HostArgs& args) { showShareDialog(text(args, 0), text(args, 1)); }));
    // Not wrapped in returningNothing, because the game needs the bool the signature promises (Z).
    host.define(hostClass, "canShowVideo", "()Z",
                [this](const HostArgs&) { return HostValue{canShowVideo()}; });
    host.define(hostClass, "showVideo", "()V", returningNothing([this](const HostArgs&) { showVideo(); }));

    host.define(kAdTarnClass, "getVersionNo", "()Ljava/lang/String;",
                [this](const HostArgs&) { return HostValue{versionNo()}; });
    host.define(kAdTarnClass, "getUniqueId", "()Ljava/lang/String;",
                [this](const HostArgs&) { return HostValue{uniqueId()}; });

    // The secret arrives as the second argument and goes nowhere.
    host.define(pushClass, "initialize", "(ILjava/lang/String;IZ)V",
                returningNothing([this](const HostArgs& args) {
                    // Indices 0, 2 and 3 are the two ints and the bool; index 1 is skipped on
                    // purpose.
                    pushInitialize(number(args, 0), number(args, 2), std::get<bool>(args.at(3)));
                }));
    host.define(pushClass, "registerDeviceToken", "(Ljava/lang/String;)V",
                returningNothing([this](const HostArgs& args) { pushRegisterDeviceToken(text(args, 0)); }));
    host.define(pushClass, "setDeviceTags", "()V",
                returningNothing([this](const HostArgs&) { pushSetDeviceTags(); }));
    host.define(pushClass, "setTag", "(Ljava/lang/String;)V",
                returningNothing([this](const HostArgs& args) { pushSetTag(text(args, 0)); }));
    host.define(pushClass, "clearBadge", "()V",
                returningNothing([this](const HostArgs&) { pushClearBadge(); }));
}

void installHostServices(const HostServices& services) {
    // Installed first, so that registerAll has this host to register with.
    engine::StaticMethodHost::install(services.sharedHost());
    NativeEntryPoints::registerAll();
}
