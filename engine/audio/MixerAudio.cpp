// The SDL2_mixer back end of the audio player. SDL_mixer has no pitch control, so a pitched effect
// plays a resampled copy of the decoded sound (faster and higher, or slower and lower, as a
// tape would), made once per pitch and cached beside the original.
#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Plays music and effects through SDL_mixer's process-wide device, which is why one player at a
// time may exist. A path goes through music() or effect(), which load it on first use and keep the
// pointer in a map that owns it. Playing an effect then picks a pitched copy if needed, finds a
// free mixer channel, and records an id and gain in the channels_ entry of the same index. Failed
// paths collect in reported_, which both limits logging and stops further load attempts until
// retryMissingFiles() clears the ones that now resolve.
constexpr int kMixingChannels = 32;
constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;
constexpr std::size_t kMaxPitchedCopies = 64;

bool deviceOpen = false;

// Maps 0–1 to SDL_mixer's 0–128 scale, clamping first and rounding to nearest: 0.5 gives 64.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Linear interpolation over interleaved frames; T is the device's sample type.
template <class T>
void resample(const T* in, std::size_t inFrames, T* out, std::size_t outFrames, int channels, double step) {
    // Needs inFrames of at least 1, since inFrames - 1 would wrap at zero. With step 0.5, two mono
    // frames 0 and 100 become 0, 50, 100, 100: at position 1.5 both neighbours are clamped to the
    // last frame, so it is held instead of reading past the end.
    for (std::size_t i = 0; i < outFrames; ++i) {
        double position = static_cast<double>(i) * step;
        std::size_t left = std::min(static_cast<std::size_t>(position), inFrames - 1);
        std::size_t right = std::min(left + 1, inFrames - 1);
        double t = position - static_cast<double>(left);
        for (int c = 0; c < channels; ++c) {
            double a = in[left * channels + c];
            double b = in[right * channels + c];
            double value = a + (b - a) * t;
            if constexpr (std::is_integral_v<T>) {
                out[i * channels + c] = static_cast<T>(std::lround(value));
            } else {
                out[i * channels + c] = static_cast<T>(value);
            }
        }
    }
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::create() {
    if (deviceOpen) {
        log("MixerAudio: the audio device is already open");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("MixerAudio: no audio (%s)", SDL_GetError());
        return nullptr;
    }
    // Mix_Init returns the decoders that are available, so a missing one is not fatal; the MP3 bit
    // is kept for canDecodeMp3().
    int decoders = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("MixerAudio: cannot open the audio device (%s)", Mix_GetError());
        // Undoes the earlier steps in reverse. No MixerAudio exists yet, so its destructor cannot
        // do this.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> audio(new MixerAudio());
    deviceOpen = true;
    audio->mp3_ = (decoders & MIX_INIT_MP3) != 0;
    if (!audio->mp3_) log("MixerAudio: no MP3 decoder; MP3 sounds stay silent");
    // The opened device may differ from what was requested. Loaded effects are converted to the
    // device's format, so pitchedEffect() must read their samples by these values.
    Mix_QuerySpec(&audio->frequency_, &audio->format_, &audio->outputChannels_);
    // Sized by the count SDL_mixer actually allocated, so that index i here is mixer channel i.
    audio->channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kMixingChannels)));
    return audio;
}

// Playback stops first, then the sounds are freed while the mixer is still open, then the device
// closes. Clearing deviceOpen last lets create() succeed again.
MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [key, chunk] : pitched_) Mix_FreeChunk(chunk);
    for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
    for (auto& [path, track] : musics_) Mix_FreeMusic(track);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

void MixerAudio::reportOnce(const std::string& path, const std::string& line) {
    if (reported_.insert(path).second) logText(line);
}

std::string MixerAudio::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) reportOnce(path, "MixerAudio: missing sound file " + path);
    return full;
}

// ---- music -----------------------------------------------------------------------------------------

Mix_Music* MixerAudio::music(const std::string& path) {
    // The cache is asked before reported_, so a track that loaded but once failed to play stays
    // available. A path that failed to load returns here without touching the disk again.
    if (auto it = musics_.find(path); it != musics_.end()) return it->second;
    if (reported_.count(path)) return nullptr;
    std::string full = resolve(path);
    if (full.empty()) return nullptr;
    Mix_Music* track = Mix_LoadMUS(full.c_str());
    if (!track) {
        reportOnce(path, "MixerAudio: cannot read " + path + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    musics_[path] = track;
    return track;
}

void MixerAudio::preloadMusic(const std::string& path) {
    music(path);
}

void MixerAudio::playMusic(const std::string& path, bool loop) {
    Mix_Music* track = music(path);
    // Any new request replaces the remembered one. If the file is missing, the request is kept for
    // retryMissingFiles(); a file that exists but cannot be read is not. Either way the current
    // track plays on, because nothing halts it here.
    wantedMusic_.reset();
    if (!track) {
        if (FileUtils::getInstance()->fullPathForFilename(path).empty()) wantedMusic_.emplace(path, loop);
        return;
    }
    // One play is 1 loop in SDL_mixer's count, forever is -1.
    if (Mix_PlayMusic(track, loop ? -1 : 1) != 0)
        reportOnce(path, "MixerAudio: cannot play " + path + " (" + Mix_GetError() + ")");
}

void MixerAudio::stopMusic() {
    // Without this, a later retryMissingFiles() could start music that has since been stopped.
    wantedMusic_.reset();
    Mix_HaltMusic();
}

bool MixerAudio::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

void MixerAudio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

// ---- effects ---------------------------------------------------------------------------------------

Mix_Chunk* MixerAudio::effect(const std::string& path) {
    if (auto it = effects_.find(path); it != effects_.end()) return it->second;
    if (reported_.count(path)) return nullptr;
    std::string full = resolve(path);
    if (full.empty()) return nullptr;
    // Decodes the whole file into memory. The map owns the chunk until unloadEffect() or the
    // destructor frees it.
    Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
    if (!chunk) {
        reportOnce(path, "MixerAudio: cannot read " + path + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    effects_[path] = chunk;
    return chunk;
}

Mix_Chunk* MixerAudio::pitchedEffect(const std::string& path, Mix_Chunk* original, float pitch) {
    // Rounding to hundredths bounds the number of distinct copies: 1.254 and 1.25 share key 125,
    // and 1.004 becomes 100, which needs no copy.
    int hundredths = static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f));
    if (hundredths == 100) return original;
    auto key = std::make_pair(path, hundredths);
    if (auto it = pitched_.find(key); it != pitched_.end()) return it->second;

    int sampleBytes = SDL_AUDIO_BITSIZE(format_) / 8;
    bool supported = format_ == AUDIO_S16SYS || format_ == AUDIO_F32SYS;
    // A frame is one sample for each output channel, so 16-bit stereo takes 4 bytes and alen / 4
    // gives the frame count.
    std::size_t frameBytes = static_cast<std::size_t>(sampleBytes * outputChannels_);
    std::size_t inFrames = frameBytes ? original->alen / frameBytes : 0;
    if (!supported || inFrames == 0) {
        // The suffix keeps this message apart from load failures. Under the bare path it would
        // make effect() refuse to load the sound again after an unload.
        reportOnce(path + "#pitch",
                   "MixerAudio: cannot change the pitch of " + path + "; playing it unchanged");
        return original;
    }
    // Taken from the rounded value, so the copy matches its cache key. Pitch 1.5 steps 1.5 input
    // frames per output frame, turning 3000 frames into 2000.
    double step = hundredths / 100.0;
    std::size_t outFrames =
        std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(inFrames) / step));

    // Allocated as SDL_mixer allocates, so Mix_FreeChunk releases it (and first stops it).
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    auto* buffer = static_cast<Uint8*>(SDL_malloc(outFrames * frameBytes));
    // SDL_free accepts null, so whichever allocation succeeded is released. Nothing is cached, and
    // a later call tries again.
    if (!chunk || !buffer) {
        SDL_free(chunk);
        SDL_free(buffer);
        return original;
    }
    if (format_ == AUDIO_S16SYS) {
        resample(reinterpret_cast<const Sint16*>(original->abuf), inFrames, reinterpret_cast<Sint16*>(buffer),
                 outFrames, outputChannels_, step);
    } else {
        resample(reinterpret_cast<const float*>(original->abuf), inFrames, reinterpret_cast<float*>(buffer),
                 outFrames, outputChannels_, step);
    }
    // Marks the sample buffer as owned by the chunk, so Mix_FreeChunk frees both.
    chunk->allocated = 1;
    chunk->abuf = buffer;
    chunk->alen = static_cast<Uint32>(outFrames * frameBytes);
    chunk->volume = MIX_MAX_VOLUME;

    // Drops the copy made earliest, not the one used least recently, as cache hits do not reorder
    // the list. The key is read from pitchedOrder_ for both map operations, so it must be removed
    // there last. An evicted copy that is still playing is cut off.
    if (pitchedOrder_.size() >= kMaxPitchedCopies) {
        Mix_FreeChunk(pitched_[pitchedOrder_.front()]);
        pitched_.erase(pitchedOrder_.front());
        pitchedOrder_.erase(pitchedOrder_.begin());
    }
    pitched_[key] = chunk;
    pitchedOrder_.push_back(key);
    return chunk;
}

void MixerAudio::preloadEffect(const std::string& path) {
    effect(path);
}

// Returns an id for stopEffect() and isEffectPlaying(), or 0 when nothing was started.
unsigned MixerAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk) return 0;
    chunk = pitchedEffect(path, chunk, pitch);

    // Volume and panning are set before the channel starts, so no block mixes at stale settings;
    // only this thread starts channels, so the free one stays free until then.
    int channel = Mix_GroupAvailable(-1);
    // With every channel busy the new effect is dropped; no running one is displaced.
    if (channel < 0 || static_cast<std::size_t>(channel) >= channels_.size()) return 0;
    Channel& state = channels_[static_cast<std::size_t>(channel)];
    // Must precede applyVolume(), which reads the gain back from channels_.
    state.gain = std::clamp(gain, 0.0f, 1.0f);
    applyVolume(channel);
    float side = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and pan 1 gives left
    // 0 and right 255.
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - side)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + side)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning effect
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    // Overwriting the id retires the channel's previous effect, so an old id can't stop the new
    // sound. After wrapping, the counter skips 0, which stands for no effect.
    state.id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    return state.id;
}

void MixerAudio::applyVolume(int channel) {
    // Gain 0.5 with effects volume 0.5 gives 0.25, or 32 of 128.
    Mix_Volume(channel, mixVolume(channels_[static_cast<std::size_t>(channel)].gain * effectsVolume_));
}

void MixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void MixerAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Reapplied to every channel so that running effects follow the change while keeping their own
    // gain.
    for (std::size_t i = 0; i < channels_.size(); ++i) applyVolume(static_cast<int>(i));
}

void MixerAudio::stopEffect(unsigned id) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // Channels that were never used hold id 0, so without the test an id of 0 would match them
        // all.
        if (id != 0 && channels_[i].id == id) Mix_HaltChannel(static_cast<int>(i));
    }
}

bool MixerAudio::isEffectPlaying(unsigned id) const {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // An id stays in its channel after the sound ends, so a match alone doesn't mean it is
        // playing.
        if (id != 0 && channels_[i].id == id) return Mix_Playing(static_cast<int>(i)) != 0;
    }
    return false;
}

void MixerAudio::unloadEffect(const std::string& path) {
    for (auto it = pitchedOrder_.begin(); it != pitchedOrder_.end();) {
        if (it->first == path) {
            // The iterator's key is needed for both the free and the map erase, so the list entry
            // goes last. Copies own their samples, so they can be freed before the original.
            Mix_FreeChunk(pitched_[*it]);
            pitched_.erase(*it);
            it = pitchedOrder_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = effects_.find(path); it != effects_.end()) {
        Mix_FreeChunk(it->second);
        effects_.erase(it);
    }
}

// ---- background ------------------------------------------------------------------------------------

void MixerAudio::pauseAll() {
    Mix_PauseMusic();
    Mix_Pause(-1);
}

void MixerAudio::retryMissingFiles() {
    // What is there now is looked at again (and a broken file reported once more).
    std::erase_if(reported_, [](const std::string& path) {
        // Names that still don't resolve stay in the set and are not logged again.
        return !FileUtils::getInstance()->fullPathForFilename(path).empty();
    });
    // Works on a copy because playMusic() takes the path by reference and resets wantedMusic_
    // before it has finished with it. If the file is still missing, playMusic() stores the request
    // again.
    if (auto wanted = wantedMusic_) playMusic(wanted->first, wanted->second);
}

void MixerAudio::resumeAll() {
    Mix_ResumeMusic();
    Mix_Resume(-1);
}

}  // namespace engine
