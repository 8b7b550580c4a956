// The program's command line: what to run (window or headless script), where the save lives, the
// window size and the random seed. Parsed once in main and handed to the pieces that need it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
    // Exit codes of the program.
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;    // the run could not do what it was asked (window, a press)
    static constexpr int kExitBadInput = 2;  // a bad command line or a bad script line
    // A session of an interrupted autoplay quit to be relaunched (never the program's own code).
    static constexpr int kExitInterrupted = 3;
    static constexpr double kMaxAutoplayHours = 1000;
    // What --autoplay takes; the autoplay has a strategy of each name (AutoplayStrategy::create).
    static constexpr std::array<const char*, 3> kAutoplayStrategies = {"tapper", "player", "idler"};

    bool help = false;
    bool headless = false;
    bool demo = false;
    // --start battle: open on the battle instead of the splash (scripts that test the battle).
    bool startBattle = false;
    std::string dataDir;
    std::optional<int> windowWidth, windowHeight;
    std::optional<uint64_t> seed;
    std::string scriptFile;
    std::string dumpFile;
    std::string screenshotFile;
    // --autoplay STRATEGY: the game plays itself headless (see AutoplayStrategy) for at most
    // autoplayHours of virtual time, writing a CSV trace to traceFile if one is named.
    std::string autoplay;
    double autoplayHours = 72;
    std::string traceFile;
    // --interrupt P: the autoplay ends the game after an action with probability P (by SIGKILL or a
    // clean quit, chosen by the seed) and relaunches it on the same save, its rules carried over.
    double interrupt = 0;
    // --known TEXT (again for more): a broken rule whose message holds TEXT is a fault being mended,
    // reported as known and played on from.
    std::vector<std::string> knownFaults;
    // One thing done to the save, then the program ends (SaveCommands): --export-save FILE,
    // --import-save FILE or --restore-backup.
    std::string exportSave, importSave;
    bool restoreBackup = false;
    bool isSaveCommand() const { return !exportSave.empty() || !importSave.empty() || restoreBackup; }

    struct Result;
    // args without the program name. "--name value" and "--name=value" both work.
    static Result parse(const std::vector<std::string>& args);
    static std::string usage();
};

struct LaunchOptions::Result {
    LaunchOptions options;
    std::string error;  // empty when the line was good
    bool ok() const { return error.empty(); }
};
