// The reward video, played by the host: whether one is ready, and starting it. The host reports a
// video watched to its end through the native entry point "unityAdsCallBack".
#pragma once

class MyUnityAds {
public:
    // True only when the host answers true; a host without the method has no video.
    static bool canShowVideo();
    static void showVideo();
};
