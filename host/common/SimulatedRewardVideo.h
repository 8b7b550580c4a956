// The reward video off the phone: "ready" when the settings say so; a started video "plays" for
// the settings' seconds of director time, then the host reports its end to the game as the phone's
// video SDK would: watched to the end, or skipped when the settings say the player skips it.
#pragma once

#include <functional>

class SimulatedRewardVideo {
public:
    // ended: what the host does at the end of a video, told whether it earned its reward.
    explicit SimulatedRewardVideo(std::function<void(bool rewarded)> ended) : ended_(std::move(ended)) {}
    ~SimulatedRewardVideo();
    SimulatedRewardVideo(const SimulatedRewardVideo&) = delete;
    SimulatedRewardVideo& operator=(const SimulatedRewardVideo&) = delete;

    bool canShowVideo() const;
    void showVideo();
    bool isPlaying() const { return playing_; }

private:
    std::function<void(bool rewarded)> ended_;
    bool playing_ = false;
};
