// What the host calls back: a reward video watched to its end or ended without its reward, and a
// push notification opened.
// Registered once a host is installed; the video's news reaches the battle by notification, since
// the bridge sits below the scenes.
#pragma once

class NativeEntryPoints {
public:
    // The host activity's natives for the two ends of a reward video, both "()V".
    static constexpr const char* kVideoRewarded = "unityAdsCallBack";
    static constexpr const char* kVideoEndedWithoutReward = "unityAdsEndedWithoutReward";

    // Registers the video's natives on the host activity class and the push module's
    // "didOpenRemoteNotification" with the current host. False when the host took any not.
    static bool registerAll();

    // The body of "unityAdsCallBack".
    static void unityAdsCallBack();
    // The body of "unityAdsEndedWithoutReward": skipped or failed, the sound comes back, nothing is paid.
    static void unityAdsEndedWithoutReward();
};
