// The audio player on SDL2_mixer: one streamed music track, effects decoded once and cached by
// path, each effect on a mixer channel of its own with gain, pan and pitch.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioPlayer.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudio : public AudioPlayer {
public:
    // Opens the audio device (whatever SDL_AUDIODRIVER names); nullptr and a log line when there is
    // none or another MixerAudio holds it. Callers fall back to the silent player.
    static std::unique_ptr<MixerAudio> create();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    // True while a track is started and not finished or stopped, paused or not.
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    // pitch scales the playback rate (0.25–4; 2 is an octave up and half as long), pan runs from
    // -1 (left) to 1 (right), gain 0–1 on top of the effects volume.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    void pauseAll() override;
    void retryMissingFiles() override;
    void resumeAll() override;

    void stopEffect(unsigned id);
    bool isEffectPlaying(unsigned id) const;
    // Frees an effect's data (and its pitched copies), stopping it where it plays.
    void unloadEffect(const std::string& path);
    // Decoded effects held, pitched copies included.
    std::size_t cachedEffectCount() const { return effects_.size() + pitched_.size(); }
    bool canDecodeMp3() const { return mp3_; }

private:
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };

    MixerAudio() = default;
    Mix_Music* music(const std::string& path);
    Mix_Chunk* effect(const std::string& path);
    Mix_Chunk* pitchedEffect(const std::string& path, Mix_Chunk* original, float pitch);
    // The resolved file, or "" after logging (once per name) that it is missing.
    std::string resolve(const std::string& path);
    void reportOnce(const std::string& path, const std::string& line);
    void applyVolume(int channel);

    bool mp3_ = false;
    int frequency_ = 0;
    unsigned short format_ = 0;
    int outputChannels_ = 0;

    std::map<std::string, Mix_Music*> musics_;
    std::map<std::string, Mix_Chunk*> effects_;
    // Resampled copies by path and pitch in hundredths, oldest first when the cache is trimmed.
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitched_;
    std::vector<std::pair<std::string, int>> pitchedOrder_;
    std::set<std::string> reported_;
    // Music asked for while its file was missing: played when retryMissingFiles finds it.
    std::optional<std::pair<std::string, bool>> wantedMusic_;

    std::vector<Channel> channels_;
    unsigned nextEffectId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

}  // namespace engine
