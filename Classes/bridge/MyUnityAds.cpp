// The reward video's two host calls.
#include "bridge/MyUnityAds.h"

#include "bridge/Settings.h"
#include "engine/base/Log.h"
#include "engine/host/StaticMethodHost.h"

// Both calls look up the current host and the activity class path when they are made; canShowVideo
// returns the host's boolean, while showVideo only requests the start and reports nothing back.
bool MyUnityAds::canShowVideo() {
    return engine::StaticMethodHost::current().callBool(bridge::Settings::getInstance().hostClassPath,
                                                        "canShowVideo", "()Z");
}

void MyUnityAds::showVideo() {
    engine::log("MyUnityAds::showVideo");
    engine::StaticMethodHost::current().callVoid(bridge::Settings::getInstance().hostClassPath, "showVideo",
                                                 "()V");
}
