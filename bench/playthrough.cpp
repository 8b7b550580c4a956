// The whole game played through: the autoplay's sensible player from a fresh save to the ending and
// back to the battle, as the real program runs it. Reports the real seconds it takes (the budget:
// under a minute on the development machine) beside the virtual hours played and the stage reached.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Summary {
    int stage = 0;
    double virtualHours = 0;
    bool ending = false;
};

// "autoplay player, seed 1: stage 51, 50 bosses beaten, 39.75 virtual hours, ... the ending seen"
Summary readSummary(const fs::path& out) {
    Summary s;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("autoplay ", 0) != 0) continue;
        std::sscanf(line.c_str() + line.find("stage "), "stage %d", &s.stage);
        std::sscanf(line.c_str() + line.find("beaten, ") + 8, "%lf", &s.virtualHours);
        s.ending = line.find("the ending seen") != std::string::npos;
    }
    return s;
}

void BM_PlayerToTheEnding(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "mt-playthrough-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path folder = pattern;
    Summary summary;
    for (auto _ : state) {
        fs::remove_all(folder / "data");
        const std::string command =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(MT_PROGRAM) +
            "' --autoplay player --seed " + std::to_string(state.range(0)) + " --hours 72 --data-dir '" +
            (folder / "data").string() + "' > '" + (folder / "out.txt").string() + "' 2> /dev/null";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        summary = readSummary(folder / "out.txt");
        if (status != 0) state.SkipWithError("the autoplay broke a rule or did not run (see --autoplay)");
    }
    state.counters["virtual_hours"] = summary.virtualHours;
    state.counters["stage"] = summary.stage;
    state.counters["ending"] = summary.ending ? 1 : 0;
    fs::remove_all(folder);
}
BENCHMARK(BM_PlayerToTheEnding)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
