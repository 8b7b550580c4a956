// The command-line jobs on the save (--export-save, --import-save, --restore-backup): open the
// store in the data folder, do the one thing, say on the terminal what was done, end.
#pragma once

#include "LaunchOptions.h"

namespace SaveCommands {

// The program's exit code: kExitOk when done, kExitFailed with a message on stderr otherwise.
int run(const LaunchOptions& options);

}  // namespace SaveCommands
