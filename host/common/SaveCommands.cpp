// Every job refuses before it changes anything, and keeps the save it replaces beside it.
#include "SaveCommands.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "engine/base/FileUtils.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveArchive.h"

namespace SaveCommands {

namespace {

using engine::PreferenceStore;

// Prints to the error stream and returns the exit code, so a job can refuse with a single "return
// fail(...)".
int fail(const std::string& message) {
    std::fprintf(stderr, "miketroopers: %s\n", message.c_str());
    return LaunchOptions::kExitFailed;
}

int exportSave(const std::string& path, const std::string& file) {
    if (!std::filesystem::exists(path)) return fail("there is no save at " + path);
    // Read as it is, never opened for play: a save that cannot be read is neither moved nor changed.
    std::string error;
    // A missing result means the read failed, with the reason in error; a save without keys would
    // still be a result, and is exported as such.
    std::optional<std::vector<PreferenceStore::Row>> rows = PreferenceStore::readRowsOf(path, error);
    if (!rows)
        return fail(
            "the save cannot be read (" + error +
            "), so nothing was exported; it is left as it is (is the game running? a damaged save is "
            "moved aside at the game's next launch, and --restore-backup brings back its newest backup)");
    if (!engine::SaveArchive::exportRows(*rows, file, error)) return fail(error);
    std::printf("miketroopers: wrote the %zu keys of %s to %s\n", rows->size(), path.c_str(), file.c_str());
    return LaunchOptions::kExitOk;
}

// Unlike the export, this opens the save as a store, because its contents are about to be
// replaced. importFrom fills keptAside with the name shown to the user, or error when it fails.
int importSave(const std::string& path, const std::string& file) {
    auto store = PreferenceStore::open(path);
    std::string keptAside, error;
    if (!engine::SaveArchive::importFrom(*store, file, keptAside, error)) return fail(error);
    // The keys are counted in the store after the import, so the number tells what the save holds
    // now.
    std::printf(
        "miketroopers: the save %s now holds the %zu keys of %s; the save it replaced is kept as %s\n",
        path.c_str(), store->rows().size(), file.c_str(), keptAside.c_str());
    return LaunchOptions::kExitOk;
}

int restoreBackup(const std::string& path) {
    // Looked for before the save is opened: when no backup is usable, the job ends without having
    // touched the save.
    std::optional<std::string> backup = PreferenceStore::newestUsableBackup(path);
    if (!backup) return fail("no backup of " + path + " opens");
    auto store = PreferenceStore::open(path);
    std::string keptAside, error;
    if (!store->restoreFrom(*backup, keptAside, error)) return fail(error);
    std::printf("miketroopers: the save %s is restored from %s; the save it replaced is kept as %s\n",
                path.c_str(), backup->c_str(), keptAside.c_str());
    return LaunchOptions::kExitOk;
}

}  // namespace

// Call it only when options.isSaveCommand() is true: with neither file named it goes straight to
// restoring the backup. parse() has already made sure that no two of the three jobs are asked for
// together, so the order of the tests below decides nothing.
int run(const LaunchOptions& options) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Must come before getWritablePath(), or the job would work on the save in the default folder
    // instead of the one named by --data-dir.
    if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);
    const std::string path = files->getWritablePath() + GameApplication::kSaveFile;
    if (!options.exportSave.empty()) return exportSave(path, options.exportSave);
    if (!options.importSave.empty()) return importSave(path, options.importSave);
    return restoreBackup(path);
}

}  // namespace SaveCommands
