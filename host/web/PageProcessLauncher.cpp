// ProcessLauncher in a page: a browser runs no programs, so nothing starts and nothing is on PATH.
// The page's own services (WebHostServices) open addresses and show notifications instead.
#include "host/desktop/ProcessLauncher.h"

std::optional<pid_t> ProcessLauncher::spawn(const std::vector<std::string>&) {
    return std::nullopt;
}

int ProcessLauncher::wait(pid_t) {
    return -1;
}

bool ProcessLauncher::isAvailable(const std::string&) {
    return false;
}

void ProcessLauncher::reapFinished() {}
