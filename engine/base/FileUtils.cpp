// Resource lookup over the search paths, whole-file reads, the XDG data folder, and atomic writes
// (temporary file, fsync, rename) so a crash never leaves a half-written file behind.
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Serves the process-wide FileUtils, which is created on first use and kept in a function-local
// static that reset() can empty. Reads resolve a name against the search paths, check that it is a
// regular file, load its bytes and, for property lists, parse them and check the root type.
// Failures come back as empty results with a log line, not as exceptions. Saving takes another
// route: full paths go directly to writeStringToFile(), whose temporary names are the pattern
// removeUnfinishedWrites() later looks for, so the two must change together.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

// "res" becomes "res/", but an empty string stays empty: setWritablePath("") relies on that to
// clear the override, and "/" would mean the root folder.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string homeDirectory() {
    // An empty HOME counts as unset. The user database comes next, and the working directory is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write() may accept fewer bytes than asked: if 4 of 10 are taken, the loop goes on with
        // the remaining 6. An interrupted call is repeated, and any other error returns with errno
        // intact for the caller's message.
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance.reset(new FileUtils());
    return instance.get();
}

// Destroys the object, so pointers from an earlier getInstance() must not be used afterwards.
void FileUtils::reset() {
    instanceSlot().reset();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (auto& path : paths) searchPaths_.push_back(withTrailingSlash(std::move(path)));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string normalized = withTrailingSlash(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), normalized);
    } else {
        searchPaths_.push_back(normalized);
    }
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    std::error_code error;
    // The error_code overload makes a failed check count as not found instead of throwing.
    // Directories pass as well, so callers that need a file must test for one.
    if (filename.front() == '/' || searchPaths_.empty()) return fs::exists(filename, error) ? filename : "";
    for (const std::string& base : searchPaths_) {
        // Plain joining works because both setters store search paths through withTrailingSlash().
        // The first match wins, so earlier paths override later ones.
        std::string candidate = base + filename;
        if (fs::exists(candidate, error)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

void FileUtils::reportOnce(const std::string& filename, const std::string& line) const {
    {
        // The lock covers just the set, and logging happens after it is released. The set silences
        // repeated messages but does not block later reads of the same name.
        std::lock_guard lock(reportedMutex_);
        if (!reported_.insert(filename).second) return;
    }
    logText(line);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        reportOnce(filename, "FileUtils: \"" + filename + "\" not found in the search paths");
        return std::nullopt;
    }
    std::error_code error;
    // Needed because the lookup above accepts directories too.
    if (!fs::is_regular_file(path, error)) {
        reportOnce(filename, "FileUtils: cannot read \"" + path + "\": not a regular file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    if (in) contents << in.rdbuf();
    if (!in || in.bad()) {
        reportOnce(filename, "FileUtils: cannot read \"" + path + "\": " + std::strerror(errno));
        return std::nullopt;
    }
    return std::move(contents).str();
}

namespace {

// Reads a plist expecting a root of the given type; logs and yields null on any problem.
Value readPlistFile(const FileUtils& files, const std::string& filename, Value::Type expected) {
    // A missing or unreadable file has already been logged by this call, so null is returned
    // without a second message.
    auto text = files.getStringFromFile(filename);
    if (!text) return Value();
    std::string path = files.fullPathForFilename(filename);
    PlistResult result = parsePlist(*text, path);
    if (!result.ok()) {
        logText(result.error);
        return Value();
    }
    if (result.value.type() != expected) {
        logText(path + ":1: the root is not " + (expected == Value::Type::Map ? "a <dict>" : "an <array>"));
        return Value();
    }
    // The explicit move is needed because a member of a local is not moved implicitly on return;
    // without it the whole tree would be copied.
    return std::move(result.value);
}

}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    Value value = readPlistFile(*this, filename, Value::Type::Map);
    // A null value from a failed read is not a map, so callers get the same empty result for a bad
    // file as for an empty <dict>.
    return value.isMap() ? std::move(value.asValueMap()) : ValueMap{};
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    Value value = readPlistFile(*this, filename, Value::Type::Vector);
    return value.isVector() ? std::move(value.asValueVector()) : ValueVector{};
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    if (!writableOverride_.empty()) {
        path = writableOverride_;
    } else {
        // XDG says a relative $XDG_DATA_HOME is to be ignored.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // With /data in the variable the base is /data; an unset, empty or relative value falls
        // back to the home directory.
        std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : homeDirectory() + "/.local/share";
        path = withTrailingSlash(base) + "miketroopers/";
    }
    std::error_code error;
    // Runs on each call, so a folder deleted meanwhile is made again. On failure the path is still
    // returned, and the later write reports its own error.
    fs::create_directories(path, error);
    if (error)
        reportOnce("writable:" + path,
                   "FileUtils: cannot create the data folder \"" + path + "\": " + error.message());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    writableOverride_ = withTrailingSlash(path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    static std::atomic<unsigned> counter{0};
    // The temporary file sits in the target's folder because rename() can't cross file systems.
    // Process id and counter keep names distinct between processes and between calls, as in
    // save.tmp-4242-0, and O_EXCL refuses a name that already exists.
    std::string temporary = fullPath + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete contents.
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved at once, since close() and unlink() may overwrite errno before it is logged.
    int savedErrno = errno;
    // close() stands on the left so that it runs even after a failed write; swapping the operands
    // would leak the descriptor.
    written = (::close(fd) == 0) && written;
    if (!written || ::rename(temporary.c_str(), fullPath.c_str()) != 0) {
        // If the writing succeeded, it was the rename that failed, and its errno is the one to
        // report.
        if (written) savedErrno = errno;
        ::unlink(temporary.c_str());
        log("FileUtils: cannot write \"%s\": %s", fullPath.c_str(), std::strerror(savedErrno));
        return false;
    }
    return true;
}

void FileUtils::removeUnfinishedWrites(const std::string& folder) const {
    static const std::string kMark = ".tmp-";
    std::error_code error;
    // Collected first and removed afterwards, so the folder isn't modified while it is being
    // iterated.
    std::vector<fs::path> unfinished;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Searches from the end, so a target whose own name contains the mark is still split at
        // the last one. A mark at position 0 has no target name before it and is skipped.
        const size_t mark = name.rfind(kMark);
        if (mark == std::string::npos || mark == 0 || !entry.is_regular_file(error)) continue;
        // "<pid>-<n>", both decimal.
        const std::string tail = name.substr(mark + kMark.size());
        const size_t dash = tail.find('-');
        if (dash == std::string::npos || dash == 0 || dash > 9 || dash + 1 == tail.size() ||
            tail.find_first_not_of("0123456789-") != std::string::npos ||
            tail.find('-', dash + 1) != std::string::npos)
            continue;
        // The checks above leave one to nine digits before the dash, so the conversion can neither
        // throw nor overflow: "123-4" yields 123.
        const long pid = std::stol(tail.substr(0, dash));
        // Signal 0 delivers nothing and just tests whether the process exists. A refusal for lack
        // of permission still means it does, so ESRCH alone marks the file as abandoned.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unfinished.push_back(entry.path());
    }
    for (const fs::path& file : unfinished) {
        fs::remove(file, error);
        log("FileUtils: removed \"%s\", left unfinished by a killed session", file.c_str());
    }
}

}  // namespace engine
