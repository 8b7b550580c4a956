// Starts the desktop's helper programs (the opener, the notifier) with an argument vector and no
// shell, so no text the game passes can change what runs. Finished children are reaped.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

class ProcessLauncher {
public:
    // Starts argv[0], searched on PATH, without waiting for it. nullopt when it cannot be started.
    static std::optional<pid_t> spawn(const std::vector<std::string>& argv);
    // Waits for a child started by spawn: its exit status, or -1.
    static int wait(pid_t pid);
    // True when program is an executable file on PATH (or, with a '/', at that path).
    static bool isAvailable(const std::string& program);
    // Collects the children that have ended, so none is left a zombie.
    static void reapFinished();
};
