// Registration of the native entry points with the current host.
#include "bridge/NativeEntryPoints.h"

#include "bridge/AdManager.h"
#include "bridge/GrowthPush.h"
#include "bridge/Settings.h"
#include "common/Notifications.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

// Binds host natives to static functions: the two video ones forward to the notification center
// and to AdManager, and the push one is registered by its own module. The settings must be loaded
// and the host installed beforehand, because both are read here.
bool NativeEntryPoints::registerAll() {
    engine::StaticMethodHost& host = engine::StaticMethodHost::current();
    const std::string& hostClass = bridge::Settings::getInstance().hostClassPath;
    bool rewarded = host.registerNative(hostClass, kVideoRewarded, "()V",
                                        [](const engine::HostArgs&) { unityAdsCallBack(); });
    bool unrewarded = host.registerNative(hostClass, kVideoEndedWithoutReward, "()V",
                                          [](const engine::HostArgs&) { unityAdsEndedWithoutReward(); });
    // Each registration is tried before the results are combined, so one refusal does not keep the
    // others from being made.
    bool push = growthpush::GrowthPush::registerNativeEntryPoint();
    return rewarded && unrewarded && push;
}

void NativeEntryPoints::unityAdsCallBack() {
    engine::Director::getInstance()->getNotificationCenter().postNotification(notifications::kAdMovieFinish);
}

void NativeEntryPoints::unityAdsEndedWithoutReward() {
    Ads::AdManager::endVideoWithoutReward();
}
