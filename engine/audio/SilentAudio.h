// The audio back end that plays nothing and remembers everything it was asked, so headless runs
// stay quiet and tests can check which music plays and which effects sounded.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioPlayer.h"

namespace engine {

class SilentAudio : public AudioPlayer {
public:
    struct MusicRequest {
        std::string path;
        bool loop = false;
    };
    struct EffectRequest {
        std::string path;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        unsigned id = 0;
    };

    void preloadMusic(const std::string& path) override { preloadedMusic.push_back(path); }
    // The track counts as playing until stopMusic (a silent track never ends by itself).
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float volume) override { musicVolume_ = volume; }
    float getMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path) override { preloadedEffects.push_back(path); }
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopAllEffects() override { ++stopAllEffectsCount; }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    float getEffectsVolume() const override { return effectsVolume_; }

    void pauseAll() override { paused_ = true; }
    void resumeAll() override { paused_ = false; }
    bool isPaused() const { return paused_; }

    // The track last started ("" before any), whether it loops.
    const std::string& currentMusic() const { return currentMusic_; }
    bool currentMusicLoops() const { return currentLoop_; }

    // Everything asked so far, in order; tests may clear these between steps.
    std::vector<MusicRequest> musicStarts;
    std::vector<std::string> preloadedMusic;
    std::vector<std::string> preloadedEffects;
    std::vector<EffectRequest> effects;
    unsigned musicStops = 0;
    unsigned stopAllEffectsCount = 0;

private:
    std::string currentMusic_;
    bool currentLoop_ = false;
    bool musicPlaying_ = false;
    bool paused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextEffectId_ = 0;
};

}  // namespace engine
