// Registration of the native entry points with the current host.
#include "bridge/NativeEntryPoints.h"

#include "bridge/GrowthPush.h"
#include "bridge/Settings.h"
#include "engine/event/NotificationCenter.h"
#include "engine/host/StaticMethodHost.h"
#include "engine/scene/Director.h"

bool NativeEntryPoints::registerAll() {
    bool video = engine::StaticMethodHost::current().registerNative(
        bridge::Settings::getInstance().hostClassPath, "unityAdsCallBack", "()V",
        [](const engine::HostArgs&) { unityAdsCallBack(); });
    bool push = growthpush::GrowthPush::registerNativeEntryPoint();
    return video && push;
}

void NativeEntryPoints::unityAdsCallBack() {
    engine::Director::getInstance()->getNotificationCenter().postNotification(kAdMovieFinish);
}
