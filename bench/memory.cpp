// What the game costs a phone-sized machine in memory and idle CPU, each beside a bare SDL program of
// our own that opens the same window, renderer and hints, in one run:
//   - the window edition sitting on the battle (under X when there is an X server or Xvfb, and on
//     SDL's offscreen driver): RSS, PSS and CPU against a bare window redrawing one full-window texture;
//   - the headless run with a screenshot: peak RSS against a bare offscreen renderer reading back one frame;
//   - a texture census of the window's drawing path: what is resident at each scene, decoded sizes,
//     and which scene first drew it.
// Not a timed test: a program that prints figures
// (bench_memory [--seconds N] [--rounds N] [--program OTHER_BUILD]).
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gfx/SdlRenderer.h"
#include "engine/gfx/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/common/GameRuntime.h"
#include "host/common/HostGameApplication.h"
#include "host/common/LaunchOptions.h"
#include "host/desktop/DesktopHostServices.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 1136;

// ---- processes ----------------------------------------------------------------------------------

std::string self;

pid_t spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    for (const auto& [name, value] : env) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

struct Memory {
    double rssMiB = 0, pssMiB = 0;
};

std::optional<Memory> residentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory m;
    bool any = false;
    for (std::string line; std::getline(in, line);) {
        long kb = 0;
        if (std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) m.rssMiB = kb / 1024.0, any = true;
        if (std::sscanf(line.c_str(), "Pss: %ld kB", &kb) == 1) m.pssMiB = kb / 1024.0;
    }
    return any ? std::optional(m) : std::nullopt;
}

// Seconds of CPU the process (all its threads) has used.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

struct Sitting {
    bool ok = false;
    Memory memory;
    double lowestRssMiB = 0, highestRssMiB = 0;  // sampled while sitting: a driver that hoards frames swings
    double cpuPercent = 0;
};

// Starts a window program, lets it settle, measures its CPU over `seconds` and then its memory.
Sitting sit(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            double settle, double seconds) {
    Sitting result;
    pid_t pid = spawn(args, env);
    std::this_thread::sleep_for(std::chrono::duration<double>(settle));
    double cpu0 = cpuSecondsOf(pid);
    auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (auto m = residentOf(pid)) {
            result.lowestRssMiB =
                result.lowestRssMiB > 0 ? std::min(result.lowestRssMiB, m->rssMiB) : m->rssMiB;
            result.highestRssMiB = std::max(result.highestRssMiB, m->rssMiB);
        }
    }
    double cpu1 = cpuSecondsOf(pid);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    auto memory = residentOf(pid);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return result;  // it died before we looked
    stop(pid);
    if (!memory) return result;
    result.ok = true;
    result.memory = *memory;
    result.cpuPercent = 100 * (cpu1 - cpu0) / wall;
    return result;
}

// Runs a program to its end: its peak RSS (MiB), or nothing when it failed.
std::optional<double> peakOf(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env) {
    pid_t pid = spawn(args, env);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return usage.ru_maxrss / 1024.0;
}

// An X server for the window figure: the one in DISPLAY, else an Xvfb of our own.
struct XServer {
    std::string display;
    pid_t pid = 0;
    ~XServer() {
        if (pid > 0) stop(pid);
    }
    bool start() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            display = d;
            return true;
        }
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (got <= 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            pid = 0;
            return false;
        }
        display = ":" + std::string(buffer, std::strcspn(buffer, "\n"));
        return true;
    }
};

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
    return text;
}

struct Pair {
    Sitting game, bare;
    double cpuRatio() const { return bare.cpuPercent > 0 ? game.cpuPercent / bare.cpuPercent : 0.0; }
};

// The round whose CPU ratio is the median, with the range of all rounds: on a shared machine one
// sitting's CPU can be a fifth off either way.
void printRounds(const char* what, std::vector<Pair> rounds) {
    std::erase_if(rounds, [](const Pair& p) { return !p.game.ok || !p.bare.ok; });
    if (rounds.empty()) {
        std::printf("%-22s did not run\n", what);
        return;
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const Pair& a, const Pair& b) { return a.cpuRatio() < b.cpuRatio(); });
    const Pair& median = rounds[rounds.size() / 2];
    const Sitting &game = median.game, &bare = median.bare;
    std::printf(
        "%-22s RSS %6.1f / %5.1f MiB = %.2fx   PSS %6.1f / %5.1f MiB = %.2fx   CPU %4.0f %% / %3.0f %% = "
        "%.2fx\n",
        what, game.memory.rssMiB, bare.memory.rssMiB, game.memory.rssMiB / bare.memory.rssMiB,
        game.memory.pssMiB, bare.memory.pssMiB, game.memory.pssMiB / bare.memory.pssMiB, game.cpuPercent,
        bare.cpuPercent, median.cpuRatio());
    std::printf("%-22s CPU ratio the median of %zu rounds, %.2fx to %.2fx\n", "", rounds.size(),
                rounds.front().cpuRatio(), rounds.back().cpuRatio());
    std::printf("%-22s RSS while sitting: game %.1f to %.1f MiB, bare %.1f to %.1f MiB\n", "",
                game.lowestRssMiB, game.highestRssMiB, bare.lowestRssMiB, bare.highestRssMiB);
}

// ---- the census: the window's drawing path in this process, offscreen ------------------------------

double rssOfSelf() {
    auto m = residentOf(getpid());
    return m ? m->rssMiB : 0;
}

void printCensus(const std::string& when) {
    auto census = engine::TextureCache::getInstance()->census();
    size_t drawn = 0, held = 0;
    for (const auto& e : census) (e.uploaded ? drawn : held) += e.decodedBytes;
    std::printf(
        "  %s: %zu textures, %.1f MiB decoded and drawn, %.1f MiB known but never drawn; process RSS %.1f "
        "MiB\n",
        when.c_str(), census.size(), drawn / 1048576.0, held / 1048576.0, rssOfSelf());
    for (const auto& e : census) {
        if (!e.uploaded) continue;
        std::string key = e.key;
        if (size_t at = key.find("/Resources/"); at != std::string::npos) key = key.substr(at + 11);
        std::printf("    %6.2f MiB  %4d x %-4d  first drawn in %-9s %s\n", e.decodedBytes / 1048576.0,
                    e.width, e.height, e.uploadedDuring.c_str(), key.c_str());
    }
}

int census() {
    std::string pattern = (fs::temp_directory_path() / "mt-memory-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    engine::setLogSink([](const std::string&) {});
    {
        auto parsed = LaunchOptions::parse({"--headless", "--data-dir", folder.string(), "--seed", "1"});
        GameRuntime runtime(parsed.options, desktopHostInstaller(parsed.options));
        HostGameApplication app(false);
        auto renderer =
            std::shared_ptr<engine::SdlRenderer>(engine::SdlRenderer::createOffscreen(kWidth, kHeight));
        if (!renderer) {
            std::printf("texture census: skipped (no offscreen GL renderer)\n");
            return 0;
        }
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(renderer);
        director->setFrameSize(engine::Size(kWidth, kHeight));
        app.applicationDidFinishLaunching();
        std::printf(
            "texture census, a fresh save from the splash to the battle, every frame drawn offscreen:\n");
        std::string last = "splash";
        for (int frame = 0; frame < 70 * 60; ++frame) {
            director->mainLoop(1.0f / 60);
            engine::Scene* scene = director->getRunningScene();
            std::string name = scene ? scene->getName() : "";
            if (name != last) {
                printCensus("the first frame of " + name);
                last = name;
            }
        }
        printCensus("70 s in, on " + last);
        const engine::FrameStats& stats = renderer->getFrameStats();
        std::printf("  its last frame: %zu quads in %zu draw calls, %zu textures\n", stats.quads,
                    stats.batches, stats.textures);
        engine::Director::reset();
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::setLogSink(nullptr);
    fs::remove_all(folder);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    self = fs::canonical("/proc/self/exe").string();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--census") return census();
    double seconds = 5;
    int rounds = 3;
    std::string program = MT_PROGRAM;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seconds")
            seconds = std::atof(args[i + 1].c_str());
        else if (args[i] == "--rounds")
            rounds = std::atoi(args[i + 1].c_str());
        else if (args[i] == "--program")
            program = args[i + 1];
        else
            seconds = 0;
    }
    if (seconds <= 0 || rounds <= 0 || args.size() % 2 != 0) {
        std::fprintf(stderr, "bench_memory [--seconds N] [--rounds N] [--program MIKETROOPERS] | --census\n");
        return 2;
    }

    std::string pattern = (fs::temp_directory_path() / "mt-memory-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    auto gameArgs = [&](const std::string& data) {
        return std::vector<std::string>{program,    "--start",    "battle",
                                        "--seed",   "1",          "--window",
                                        "640x1136", "--data-dir", (folder / data).string()};
    };
    const std::vector<std::string> bare{MT_BARE_SDL, "window"};
    // A returning player's battle: the autoplay's first 20 minutes (stage 15, the party at work), then
    // a moment at today's clock, so the window opens on the battle and not on what the party earned
    // while the autoplay's clock ran elsewhere. A fresh save sits instead on the first conversation.
    const fs::path played = folder / "played", settle = folder / "settle.jsonl";
    const std::map<std::string, std::string> headless{{"SDL_VIDEODRIVER", "offscreen"},
                                                      {"SDL_AUDIODRIVER", "dummy"}};
    std::ofstream(settle) << "{\"clock\":" << std::time(nullptr) << "}\n{\"wait\":2}\n";
    if (!peakOf(
            {program, "--autoplay", "player", "--hours", "0.3", "--seed", "1", "--data-dir", played.string()},
            headless) ||
        !peakOf({program, "--start", "battle", "--script", settle.string(), "--data-dir", played.string()},
                headless)) {
        std::fprintf(stderr, "bench_memory: the autoplay could not make a returning player's save\n");
        return 1;
    }
    auto returning = [&](const std::string& data) {
        fs::copy(played, folder / data, fs::copy_options::recursive);
        return gameArgs(data);
    };

    // Each round sits the bare program and then both battles, so a busy moment of the machine falls
    // on all three alike.
    auto sitInRounds = [&](const std::string& name, const std::map<std::string, std::string>& env) {
        std::pair<std::vector<Pair>, std::vector<Pair>> pairs;
        for (int round = 0; round < rounds; ++round) {
            const std::string data = name + std::to_string(round);
            Sitting plain = sit(bare, env, 2, seconds);
            pairs.first.push_back({sit(returning(data), env, 4, seconds), plain});
            pairs.second.push_back({sit(gameArgs(data + "-first"), env, 4, seconds), plain});
        }
        return pairs;
    };

    std::printf("memory and idle CPU at the battle, %d x %d, game / bare SDL program (load average %s)\n",
                kWidth, kHeight, loadAverage().c_str());
    std::printf(
        "(a returning player's battle at stage 15; \"first battle\": a fresh save, its conversation up)\n");
    XServer x;
    if (x.start()) {
        std::map<std::string, std::string> env{
            {"DISPLAY", x.display}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}};
        auto [returned, first] = sitInRounds("x", env);
        printRounds(("window, X " + x.display).c_str(), returned);
        printRounds("  first battle", first);
    } else {
        std::printf(
            "window, X: skipped (no X server: DISPLAY is unset and Xvfb is not installed; scripts/setup "
            "installs it)\n");
    }
    {
        auto [returned, first] = sitInRounds("offscreen", headless);
        printRounds("window, offscreen", returned);
        printRounds("  first battle", first);
    }
    {
        const fs::path script = folder / "shot.jsonl";
        std::ofstream(script) << "{\"wait\":5}\n";
        std::map<std::string, std::string> env{
            {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", ""}};
        auto args = gameArgs("headless");
        args.erase(args.begin() + 5, args.begin() + 7);  // no --window
        args.insert(args.begin() + 1, "--headless");
        for (const char* a : {"--script", script.c_str()}) args.emplace_back(a);
        args.emplace_back("--screenshot");
        args.push_back((folder / "game.png").string());
        auto game = peakOf(args, env);
        auto plain = peakOf({MT_BARE_SDL, "screenshot", (folder / "bare.png").string()}, env);
        if (game && plain)
            std::printf("%-22s peak RSS %6.1f / %5.1f MiB = %.2fx\n", "headless screenshot", *game, *plain,
                        *game / *plain);
        else
            std::printf("headless screenshot: did not run (game %s, bare %s)\n", game ? "ran" : "failed",
                        plain ? "ran" : "failed");
    }
    std::fflush(stdout);
    fs::remove_all(folder);
    // The census runs in a process of its own, so this one's figures above stay the game's.
    return std::system(("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + self + "' --census").c_str()) ==
                   0
               ? 0
               : 1;
}
