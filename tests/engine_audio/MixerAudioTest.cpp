// The SDL2_mixer audio player on SDL's dummy driver: music and effect states, the effect cache,
// pitched copies, volumes, and missing or broken files. The sounds are written byte by byte here.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/MixerAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
using engine::MixerAudio;

// Appends the low byte first, as RIFF wants its numbers. The bytes come from masking and shifting,
// so the result doesn't depend on the host's byte order: 0x1234 is written as 34 12.
void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
// The low half goes first and put16 orders the bytes within each half, so 44100 (0x0000AC44)
// becomes 44 AC 00 00.
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM RIFF file with a 440 Hz tone.
std::string makeWav(double seconds, int rate = 22050) {
    auto frames = static_cast<uint32_t>(seconds * rate);
    std::string out = "RIFF";
    // This size counts all that follows the field: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of
    // the data chunk's header, then 2 per frame. For 2 seconds at 22050 Hz that is 44100 frames,
    // so 36 + 88200 = 88236.
    put32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame and bits per sample. The three must agree with the
    // rate, the channel count and the sample size, or a reader gets the length or speed wrong.
    put32(out, static_cast<uint32_t>(rate * 2));
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        double s = std::sin(2.0 * M_PI * 440.0 * i / rate) * 12000.0;
        // The cast goes through int16_t first because converting a negative double straight to an
        // unsigned type is undefined. The peak of 12000 fits 16 bits with room to spare.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

// A 44.1 kHz stereo 16-bit file in the device's own format, so the decoded chunk holds these very
// samples: frame i is (i, -i).
std::string makeStereoRamp(int frames) {
    std::string out = "RIFF";
    put32(out, 36 + static_cast<uint32_t>(frames) * 4);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, 44100);
    // A frame is two channels of two bytes, hence the factor 4 here, in the block size below and
    // in both chunk sizes.
    put32(out, 44100 * 4);
    put16(out, 4);
    put16(out, 16);
    out += "data";
    put32(out, static_cast<uint32_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        // The sample is the frame's own index, so a test can tell which source frame a resampled
        // one came from. That holds up to 32767 frames; beyond it the values would wrap.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(i)));
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(-i)));
    }
    return out;
}

// MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, stereo) whose side information is all zero:
// every granule is empty, so each 417-byte frame decodes to 1152 samples of silence.
std::string makeSilentMp3(int frames) {
    // 144 * 128000 / 44100 is 417.96, cut to 417 for a frame without padding. The fourth header
    // byte stays zero, which stands for plain stereo.
    std::string frame(417, '\0');
    frame[0] = '\xff';
    frame[1] = '\xfb';
    frame[2] = '\x90';
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

// Gives each test a fresh player, a folder of generated sounds and a record of what was logged.
// The player is closed again after each test, since only one can hold the device at a time.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("mt_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sounds");
        write("sounds/tone.wav", makeWav(2.0));
        write("sounds/short.wav", makeWav(0.2));
        write("sounds/silence.mp3", makeSilentMp3(80));
        write("sounds/ramp.wav", makeStereoRamp(1000));
        write("sounds/broken.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
        engine::FileUtils::reset();
        engine::FileUtils::getInstance()->setSearchPaths({dir_.string()});
        // The sink is set before the player is created, so lines logged while opening count too: a
        // test that expects an empty log also expects a quiet start. It captures this fixture, so
        // TearDown has to take it away before the fixture is destroyed.
        engine::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
        audio_ = MixerAudio::create();
        ASSERT_NE(audio_, nullptr) << "the dummy audio driver should always open";
    }
    void TearDown() override {
        // The player goes first, while the sink and the sound files are still there. Closing it
        // also frees the device for the next test's SetUp.
        audio_.reset();
        engine::setLogSink(nullptr);
        engine::FileUtils::reset();
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    int linesMentioning(const std::string& text) const {
        int n = 0;
        for (const auto& line : logLines_) n += line.find(text) != std::string::npos;
        return n;
    }

    fs::path dir_;
    std::vector<std::string> logLines_;
    std::unique_ptr<MixerAudio> audio_;
};

TEST_F(MixerAudioTest, MusicPlaysLoopsAndStopsWithoutReleasing) {
    struct Case {
        const char* path;
        bool needsMp3;
    };
    for (Case c : {Case{"sounds/tone.wav", false}, Case{"sounds/silence.mp3", true}}) {
        SCOPED_TRACE(c.path);
        // GTEST_SKIP returns from the whole test, not just this round, so the MP3 case stands
        // last, after the WAV case has run.
        if (c.needsMp3 && !audio_->canDecodeMp3()) {
            GTEST_SKIP() << "this SDL_mixer has no MP3 decoder";
        }
        EXPECT_FALSE(audio_->isMusicPlaying());
        audio_->playMusic(c.path, true);
        EXPECT_TRUE(audio_->isMusicPlaying());
        audio_->stopMusic();
        EXPECT_FALSE(audio_->isMusicPlaying());
        // The track was kept: playing it again needs no load and logs nothing.
        audio_->playMusic(c.path, false);
        EXPECT_TRUE(audio_->isMusicPlaying());
        audio_->stopMusic();
    }
    // The message is built only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(MixerAudioTest, PausedMusicStillCountsAsPlayingAndResumes) {
    audio_->playMusic("sounds/tone.wav", true);
    // Both sounds loop, so neither can run out by itself and blur what pausing and resuming did.
    unsigned effect = audio_->playEffect("sounds/tone.wav", true);
    audio_->pauseAll();
    // A paused track must not be restarted by "play the same track if none is playing".
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // With -1, Mix_Paused returns how many channels are paused; the one effect makes it 1.
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio_->resumeAll();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(audio_->isEffectPlaying(effect));
}

TEST_F(MixerAudioTest, EffectsAreDecodedOncePerPathAndPitch) {
    audio_->preloadEffect("sounds/short.wav");
    audio_->preloadEffect("sounds/short.wav");
    EXPECT_EQ(audio_->cachedEffectCount(), 1u);

    EXPECT_NE(audio_->playEffect("sounds/short.wav"), 0u);
    EXPECT_EQ(audio_->cachedEffectCount(), 1u) << "pitch 1 plays the original";
    EXPECT_NE(audio_->playEffect("sounds/short.wav", false, 1.5f), 0u);
    EXPECT_NE(audio_->playEffect("sounds/short.wav", false, 1.5f), 0u);
    // 1.504 is 150.4 hundredths and rounds to 150, the same cache entry as 1.5, so the count stays
    // at 2.
    EXPECT_NE(audio_->playEffect("sounds/short.wav", false, 1.504f), 0u) << "rounds to the same hundredth";
    EXPECT_EQ(audio_->cachedEffectCount(), 2u);
    EXPECT_NE(audio_->playEffect("sounds/short.wav", false, 0.5f), 0u);
    EXPECT_EQ(audio_->cachedEffectCount(), 3u);

    if (audio_->canDecodeMp3()) {
        audio_->preloadEffect("sounds/silence.mp3");
        EXPECT_EQ(audio_->cachedEffectCount(), 4u);
    }
    // Unloading a path drops its original and its pitched copies together: three entries go here,
    // and only the MP3, if it was loaded, is left.
    audio_->unloadEffect("sounds/short.wav");
    EXPECT_EQ(audio_->cachedEffectCount(), audio_->canDecodeMp3() ? 1u : 0u);
    EXPECT_TRUE(logLines_.empty()) << logLines_.front();
}

TEST_F(MixerAudioTest, PitchResamplesTheDecodedSound) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // SDL_mixer converts sounds to the device's format while loading. With any other format the
    // chunk would no longer hold the file's own samples, and the table below would not apply.
    if (rate != 44100 || format != AUDIO_S16SYS || channels != 2) {
        GTEST_SKIP() << "the device format differs from the test file's";
    }
    struct Case {
        float pitch;
        Uint32 frames;
        // (frame, left sample) pairs of the pitched copy; right is always -left.
        std::vector<std::pair<int, int>> samples;
    };
    // Output frame i reads the source at i * pitch and blends the two neighbours. At 0.5, frame 3
    // falls at 1.5 and rounds to 2, while frame 1999 falls at 999.5, past the last frame, and
    // holds 999. At 9, clamped to 4, 1000 frames shrink to 250 and frame 249 reads 996.
    const std::vector<Case> cases = {
        {1.0f, 1000, {{0, 0}, {999, 999}}},
        {2.0f, 500, {{0, 0}, {1, 2}, {250, 500}, {499, 998}}},
        {0.5f, 2000, {{0, 0}, {1, 1}, {3, 2}, {1998, 999}, {1999, 999}}},  // halves round away from 0
        {9.0f, 250, {{1, 4}, {249, 996}}},                                 // clamped to 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        unsigned id = audio_->playEffect("sounds/ramp.wav", true, c.pitch);
        ASSERT_NE(id, 0u);
        // The effect is on channel 0 because nothing else is playing; stopEffect at the end of
        // each round keeps that true for the next.
        Mix_Chunk* chunk = Mix_GetChunk(0);
        ASSERT_NE(chunk, nullptr);
        // alen is in bytes, 4 to a frame. This must be an ASSERT, since a shorter chunk would make
        // the reads below run past its end.
        ASSERT_EQ(chunk->alen, c.frames * 4);
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        for (auto [frame, left] : c.samples) {
            EXPECT_EQ(samples[frame * 2], left) << "frame " << frame;
            EXPECT_EQ(samples[frame * 2 + 1], -left) << "frame " << frame;
        }
        audio_->stopEffect(id);
    }
}

TEST_F(MixerAudioTest, EffectIdsTrackTheirOwnChannel) {
    unsigned a = audio_->playEffect("sounds/tone.wav", true, 1.0f, -1.0f, 0.5f);
    unsigned b = audio_->playEffect("sounds/tone.wav", true, 2.0f, 1.0f, 1.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio_->isEffectPlaying(a));
    EXPECT_TRUE(audio_->isEffectPlaying(b));

    audio_->stopEffect(a);
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    EXPECT_TRUE(audio_->isEffectPlaying(b));

    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(b));
    // 0 is what playEffect returns when nothing was started, so it must never count as playing.
    EXPECT_FALSE(audio_->isEffectPlaying(0));
}

TEST_F(MixerAudioTest, GainAndEffectsVolumeCombinePerChannel) {
    unsigned quiet = audio_->playEffect("sounds/tone.wav", true, 1.0f, 0.0f, 0.5f);
    unsigned loud = audio_->playEffect("sounds/tone.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(quiet, 0u);
    ASSERT_NE(loud, 0u);
    // Channels are handed out from 0 in this fresh mixer.
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    // Mix_Volume with -1 only reads the volume. The full scale is 128, so a gain of 0.5 gives 64.
    EXPECT_EQ(Mix_Volume(1, -1), 128);

    audio_->setEffectsVolume(0.0f);
    EXPECT_EQ(audio_->getEffectsVolume(), 0.0f);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_EQ(Mix_Volume(1, -1), 0);

    // The volume has to be worked out again from each effect's stored gain: scaling the channels'
    // current volume of 0 would leave them silent.
    audio_->setEffectsVolume(1.0f);
    EXPECT_EQ(Mix_Volume(0, -1), 64) << "each effect keeps its own gain under the effects volume";
    EXPECT_EQ(Mix_Volume(1, -1), 128);

    audio_->setEffectsVolume(7.0f);
    EXPECT_EQ(audio_->getEffectsVolume(), 1.0f);
}

TEST_F(MixerAudioTest, AllChannelsBusyPlaysNothingAndGoesOn) {
    std::vector<unsigned> ids;
    // The sounds loop, so no channel frees itself during the loop. The first 32 requests take
    // every channel and the last 8 get 0.
    for (int i = 0; i < 40; ++i) ids.push_back(audio_->playEffect("sounds/tone.wav", true));
    int played = 0;
    for (unsigned id : ids) played += id != 0;
    EXPECT_EQ(played, 32);
    EXPECT_EQ(ids.back(), 0u);
    audio_->stopAllEffects();
    EXPECT_NE(audio_->playEffect("sounds/tone.wav"), 0u);
}

TEST_F(MixerAudioTest, MissingAndBrokenFilesLogOnceAndPlayNothing) {
    struct Case {
        const char* path;
        const char* expected;
    };
    for (Case c : {Case{"sounds/nope.mp3", "missing sound file sounds/nope.mp3"},
                   Case{"sounds/broken.wav", "cannot read sounds/broken.wav"}}) {
        SCOPED_TRACE(c.path);
        logLines_.clear();
        // Nine attempts on one path, through effects, preloading and music alike, may log a single
        // line: a failure is remembered by path, whichever call met it first.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(audio_->playEffect(c.path), 0u);
            audio_->preloadEffect(c.path);
            audio_->playMusic(c.path, true);
        }
        EXPECT_FALSE(audio_->isMusicPlaying());
        EXPECT_EQ(linesMentioning(c.expected), 1);
        EXPECT_EQ(logLines_.size(), 1u);
    }
    EXPECT_EQ(audio_->cachedEffectCount(), 0u);
    // The game goes on.
    EXPECT_NE(audio_->playEffect("sounds/short.wav"), 0u);
}

// The page's music arrives behind its first frame: a track asked for before then starts when it
// lands, unless the game has stopped or changed the music meanwhile.
TEST_F(MixerAudioTest, MusicAskedForBeforeItsFileArrivedStartsWhenItLands) {
    struct Case {
        const char* file;
        bool stoppedMeanwhile;
        bool playing;
    };
    // Each case needs a name of its own, because the first round leaves its file on disk and it
    // would no longer be missing.
    for (Case c : {Case{"sounds/late.wav", false, true}, Case{"sounds/stopped.wav", true, false}}) {
        SCOPED_TRACE(c.file);
        audio_->playMusic(c.file, true);
        EXPECT_FALSE(audio_->isMusicPlaying());
        // Stopping also withdraws a request that is still waiting, so the file's arrival must not
        // start it.
        if (c.stoppedMeanwhile) audio_->stopMusic();
        audio_->retryMissingFiles();  // nothing has landed yet: still nothing
        EXPECT_FALSE(audio_->isMusicPlaying());
        write(c.file, makeWav(2.0));
        // The path has already failed once, so this call has to look for the file again despite
        // the remembered failure.
        audio_->retryMissingFiles();
        EXPECT_EQ(audio_->isMusicPlaying(), c.playing);
        audio_->stopMusic();
    }
    // A broken file is no missing one: nothing is waited for.
    audio_->stopMusic();
    audio_->playMusic("sounds/broken.wav", true);
    audio_->retryMissingFiles();
    EXPECT_FALSE(audio_->isMusicPlaying());
    // The other music goes on playing when a later file lands.
    audio_->playMusic("sounds/tone.wav", true);
    audio_->retryMissingFiles();
    EXPECT_TRUE(audio_->isMusicPlaying());
}

TEST_F(MixerAudioTest, OnlyOnePlayerHoldsTheDevice) {
    EXPECT_EQ(MixerAudio::create(), nullptr);
    EXPECT_EQ(linesMentioning("already open"), 1);
    // The old player must be gone before create() runs. A plain assignment would call create()
    // while the old one still held the device, and get null.
    audio_.reset();
    audio_ = MixerAudio::create();
    EXPECT_NE(audio_, nullptr);
}

}  // namespace
