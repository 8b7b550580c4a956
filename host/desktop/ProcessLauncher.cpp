// posix_spawnp with the argument vector as given; children are remembered until reaped.
#include "ProcessLauncher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

// Runs helper programs as direct children and keeps their process ids in one static list. An id
// enters the list when spawn succeeds and leaves it through wait, which blocks, or reapFinished,
// which does not and which spawn calls first. Whichever collects a child uses up its exit status,
// so waiting for an id already reaped gives -1.
extern char** environ;

namespace {

std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<pid_t> ProcessLauncher::spawn(const std::vector<std::string>& argv) {
    reapFinished();
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow from argv, which outlives the call; the cast only satisfies the C
    // signature.
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return std::nullopt;
    children().push_back(pid);
    return pid;
}

int ProcessLauncher::wait(pid_t pid) {
    auto& pids = children();
    auto found = std::find(pids.begin(), pids.end(), pid);
    if (found == pids.end()) return -1;
    // Forgotten before waiting, since the system may reuse the id once the child is collected.
    pids.erase(found);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProcessLauncher::isAvailable(const std::string& program) {
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return isExecutableFile(program);
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && isExecutableFile(dir + "/" + program)) return true;
    }
    return false;
}

void ProcessLauncher::reapFinished() {
    auto& pids = children();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  pid_t done = waitpid(pid, &status, WNOHANG);
                                  // waitpid returns 0 for a child still running, which stays
                                  // listed; an error means there is nothing left to collect.
                                  return done == pid || done < 0;
                              }),
               pids.end());
}
