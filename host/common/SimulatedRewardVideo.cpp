// The video's end is a once-only director schedule: it pauses with the frame loop and runs in
// virtual time under the tests and the headless driver.
#include "SimulatedRewardVideo.h"

#include "bridge/Settings.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace {

constexpr const char* kScheduleKey = "reward_video";

}  // namespace

SimulatedRewardVideo::~SimulatedRewardVideo() {
    engine::Director::getInstance()->getScheduler().unscheduleAllForTarget(this);
}

bool SimulatedRewardVideo::canShowVideo() const {
    return bridge::Settings::getInstance().desktopVideoReady && !playing_;
}

void SimulatedRewardVideo::showVideo() {
    if (!canShowVideo()) {
        engine::log("reward video: none ready");
        return;
    }
    playing_ = true;
    auto seconds = static_cast<float>(bridge::Settings::getInstance().desktopVideoSeconds);
    engine::log("reward video: playing for %.1f seconds", seconds);
    engine::Director::getInstance()->getScheduler().schedule(
        [this](float) {
            playing_ = false;
            const bool rewarded = bridge::Settings::getInstance().desktopVideoRewarded;
            engine::log(rewarded ? "reward video: watched to the end" : "reward video: skipped");
            if (ended_) ended_(rewarded);
        },
        this, 0, 0, seconds, false, kScheduleKey);
}
