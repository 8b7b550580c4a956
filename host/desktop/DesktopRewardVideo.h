// The reward video on the desktop: "ready" when the settings say so; a started video "plays" for
// the settings' seconds of director time, then the host calls the game's native entry point as the
// phone's video SDK would.
#pragma once

#include <functional>

class DesktopRewardVideo {
public:
    // finished: what the host does at the end of a video (calls "unityAdsCallBack").
    explicit DesktopRewardVideo(std::function<void()> finished) : finished_(std::move(finished)) {}
    ~DesktopRewardVideo();
    DesktopRewardVideo(const DesktopRewardVideo&) = delete;
    DesktopRewardVideo& operator=(const DesktopRewardVideo&) = delete;

    bool canShowVideo() const;
    void showVideo();
    bool isPlaying() const { return playing_; }

private:
    std::function<void()> finished_;
    bool playing_ = false;
};
