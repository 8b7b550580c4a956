// Cost of the first play of an effect at a new pitch: the resampled copy of one second of
// 44.1 kHz stereo sound, made on the main thread (later plays at that pitch reuse it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/MixerAudio.h"
#include "engine/base/FileUtils.h"

namespace {

void put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string oneSecondStereo() {
    const uint32_t frames = 44100;
    std::string out = "RIFF";
    put(out, 36 + frames * 4, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 2, 2);
    put(out, 44100, 4);
    put(out, 44100 * 4, 4);
    put(out, 4, 2);
    put(out, 16, 2);
    out += "data";
    put(out, frames * 4, 4);
    for (uint32_t i = 0; i < frames * 2; ++i) put(out, (i * 37) & 0x3fff, 2);
    return out;
}

void BM_PitchedCopyOfOneSecond(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "mt_bench_audio";
    fs::create_directories(dir);
    std::ofstream(dir / "effect.wav", std::ios::binary) << oneSecondStereo();
    engine::FileUtils::getInstance()->setSearchPaths({dir.string()});
    auto audio = engine::MixerAudio::create();
    if (!audio) {
        state.SkipWithError("no audio device");
        return;
    }
    audio->preloadEffect("effect.wav");
    // 376 distinct hundredths cycle through a cache of 64, so every play makes a new copy.
    int hundredths = 25;
    for (auto _ : state) {
        unsigned id = audio->playEffect("effect.wav", false, static_cast<float>(hundredths) / 100.0f);
        audio->stopEffect(id);
        hundredths = hundredths == 400 ? 25 : hundredths + 1;
        if (hundredths == 100) ++hundredths;
    }
    audio.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_PitchedCopyOfOneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
