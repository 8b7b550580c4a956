// Unique aside names from the local time, and a rename that refuses to replace.
#include "engine/base/MoveAside.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool taken(const std::string& name) {
    std::error_code error;
    return fs::exists(fs::symlink_status(name, error));
}

}  // namespace

std::string asideName(const std::string& path, const std::string& label,
                      std::initializer_list<const char*> companions) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + "." + label + "-" + stamp;
    auto free = [&](const std::string& name) {
        if (taken(name)) return false;
        for (const char* companion : companions)
            if (taken(name + companion)) return false;
        return true;
    };
    std::string candidate = base;
    for (int n = 1; !free(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse a replace by itself; the name was free a moment ago.
    if (taken(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::optional<std::string> moveAside(const std::string& path, const std::string& label) {
    // A second try covers a name taken between the choice and the rename.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string aside = asideName(path, label);
        if (renameNoReplace(path, aside)) return aside;
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

}  // namespace engine
