// The audio player: one music track at a time and any number of short effects.
// Back ends: MixerAudio (SDL2_mixer) and SilentAudio (records what was asked; tests and headless runs).
#pragma once

#include <string>

namespace engine {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // Stops without releasing the track's data.
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for the playing effect, 0 when nothing could be played.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    // The desktop program pauses sound in the background.
    virtual void pauseAll() {}
    virtual void resumeAll() {}

    // Files that were missing may be there now (the page's later download landed): they are looked
    // for again, and music asked for while its file was missing starts.
    virtual void retryMissingFiles() {}
};

}  // namespace engine
