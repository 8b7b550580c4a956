// The reward video as the game sees it: how often it is offered, the silence while it plays and
// the dia it pays, and the release status handed to the save store.
#pragma once

#include <string>

namespace Ads {

class AdManager {
public:
    // The offer after a normal kill.
    static constexpr const char* kMovieEnemyKill = "movie_enemy_kill";

    // The offer's probability in percent from the ad configuration; AdTarn::kMissing (never
    // offered) before an answer has stored it, and for a name the game does not know.
    static int getFrequency(const std::string& name);

    // Makes DataManager::isAppStatusInReview read the configuration's release status. Once, at launch.
    static void connectReleaseStatus();

    // The player chose to watch: the host plays the video, and the game is silent (music stopped,
    // effects at volume 0) until its reward.
    static void playVideo();
    // The host reported the video watched to its end: the battle music again, effects at 1.0 and
    // one dia. False, with nothing done, when no video was started: a repeated or stray report
    // pays nothing. The caller redraws the dia label and thanks the player.
    static bool payVideoReward();
    // The host reported the video skipped or failed: the sound comes back, nothing is paid, and a
    // later reward report for it pays nothing either.
    static void endVideoWithoutReward();
    static bool isVideoPlaying();
    // Back from the background with no video in progress: the sound comes back if a video left it off.
    static void restoreSoundAfterVideo();

    // Forgets a video in progress: a fresh process, for tests.
    static void reset();
};

}  // namespace Ads
