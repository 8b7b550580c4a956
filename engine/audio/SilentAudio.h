// The audio back end that plays nothing and remembers what it was asked, so headless runs stay
// quiet and tests can check which music plays and which effects sounded. Only the latest
// kRecordLimit requests of each kind are kept (plus running totals), so a long run stays small.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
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

    static constexpr size_t kRecordLimit = 256;

    void preloadMusic(const std::string& path) override { keep(preloadedMusic, path); }
    // The track counts as playing until stopMusic (a silent track never ends by itself).
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMusicVolume(float) override {}

    void preloadEffect(const std::string& path) override { keep(preloadedEffects, path); }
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

    // The latest requests, oldest first; tests may clear these between steps.
    std::vector<MusicRequest> musicStarts;
    std::vector<std::string> preloadedMusic;
    std::vector<std::string> preloadedEffects;
    std::vector<EffectRequest> effects;
    unsigned musicStops = 0;
    unsigned stopAllEffectsCount = 0;
    // Every start and effect of the run, also those dropped from the lists above.
    unsigned long long musicStartCount = 0;
    unsigned long long effectCount = 0;

private:
    template <typename T>
    static void keep(std::vector<T>& record, T entry) {
        if (record.size() >= kRecordLimit) record.erase(record.begin(), record.end() - (kRecordLimit - 1));
        record.push_back(std::move(entry));
    }

    std::string currentMusic_;
    bool currentLoop_ = false;
    bool musicPlaying_ = false;
    bool paused_ = false;
    float effectsVolume_ = 1;
    unsigned nextEffectId_ = 0;
};

}  // namespace engine
