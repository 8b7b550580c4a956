// The reward video's game side. The video in progress is one flag: the host plays one at a time.
#include "bridge/AdManager.h"

#include "bridge/AdTarn.h"
#include "bridge/MyUnityAds.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"

namespace Ads {

namespace {

// The reward video is entry 0 of ad type 5.
constexpr const char* kRewardVideoType = "5";

bool& videoPlaying() {
    static bool playing = false;
    return playing;
}

// Set while the game is silent for a video, so the sound comes back exactly once.
bool& soundHeld() {
    static bool held = false;
    return held;
}

}  // namespace

int AdManager::getFrequency(const std::string& name) {
    if (name != kMovieEnemyKill) {
        engine::log("AdManager: no frequency for \"%s\"", name.c_str());
        return AdTarn::kMissing;
    }
    const int frequency = AdTarn::getFrequency(kRewardVideoType, 0);
    engine::log("動画表示確率:%d", frequency);
    return frequency;
}

void AdManager::connectReleaseStatus() {
    common::DataManager::setReleaseStatusSource([] { return AdTarn::getReleaseStatus(); });
}

void AdManager::playVideo() {
    videoPlaying() = true;
    MyUnityAds::showVideo();
    common::Sounds::holdMusic();
    common::Sounds::setSeVolume(0.0f);
    soundHeld() = true;
}

bool AdManager::payVideoReward() {
    if (!videoPlaying()) {
        engine::log("AdManager: a video end was reported, but no video was started; nothing paid");
        return false;
    }
    videoPlaying() = false;
    restoreSoundAfterVideo();
    common::PointManager::setAddPoint(1);
    return true;
}

void AdManager::endVideoWithoutReward() {
    if (!videoPlaying()) {
        engine::log("AdManager: a video end without reward was reported, but no video was started");
        return;
    }
    engine::log("AdManager: the video ended without its reward");
    videoPlaying() = false;
    restoreSoundAfterVideo();
}

void AdManager::restoreSoundAfterVideo() {
    if (videoPlaying() || !soundHeld()) return;
    soundHeld() = false;
    // The music of what the video covered: the boss's in a boss fight.
    common::Sounds::releaseMusic();
    common::Sounds::setSeVolume(1.0f);
}

bool AdManager::isVideoPlaying() {
    return videoPlaying();
}

void AdManager::reset() {
    videoPlaying() = false;
    soundHeld() = false;
    common::Sounds::dropMusicHold();
}

}  // namespace Ads
