// What the host calls back: a reward video watched to its end, and a push notification opened.
// Registered once a host is installed; the video's news reaches the battle by notification, since
// the bridge sits below the scenes.
#pragma once

class NativeEntryPoints {
public:
    // Posted through the director's notification center when a reward video was watched.
    static constexpr const char* kAdMovieFinish = "ad_movie_finish";

    // Registers "unityAdsCallBack" on the host activity class and the push module's
    // "didOpenRemoteNotification" with the current host. False when the host took either not.
    static bool registerAll();

    // The body of "unityAdsCallBack".
    static void unityAdsCallBack();
};
