// The page's export and import of the save, in the format of --export-save (engine/store/FORMAT.md):
// an export is handed to the browser as a downloaded file; a chosen file is checked at once and
// imported at the next start, before the game reads the save, as the desktop imports with the game
// closed.
#pragma once

#include <string>

namespace engine {
class PreferenceStore;
}

namespace WebSaveTransfer {

// The file a checked import waits in, in the save folder.
constexpr const char* kPendingFile = "import-pending.json";

// The save's archive downloaded as a file; false (logged) when it cannot be written.
bool download(const engine::PreferenceStore& store);

// Before the game starts: imports a waiting file into store (the old save kept aside, as
// --import-save does), logs what was done, and removes the file.
void importPending(engine::PreferenceStore& store, const std::string& saveDir);

}  // namespace WebSaveTransfer
