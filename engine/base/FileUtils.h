// Where the application's files are: resource search paths, reading resources, and the writable data
// folder that holds the save. One instance per process; tests reset it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the instance (search paths, writable-path override, the missing-file memory).
    static void reset();

    // Relative names are looked up in each search path in order; with no search path set they
    // are taken relative to the working directory. A search path gets a trailing '/' if it lacks one.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing path for filename (absolute names are checked as they are), or "".
    std::string fullPathForFilename(const std::string& filename) const;
    // True when filename resolves to a regular file.
    bool isFileExist(const std::string& filename) const;

    // The whole file as bytes. A missing or unreadable file logs one line naming it (once per name).
    std::optional<std::string> getStringFromFile(const std::string& filename) const;
    // A property-list file whose root is a dict (or an array). On any error, an empty container
    // and a log line "<file>:<line>: <what is wrong>".
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;

    // The data folder with a trailing '/', created on demand: the override when one is set, else
    // $XDG_DATA_HOME (when absolute) or ~/.local/share, then "miketroopers/".
    std::string getWritablePath() const;
    // Overrides the data folder (the --data-dir option, tests); "" restores the default.
    void setWritablePath(const std::string& path);

    // Writes text to fullPath atomically: a temporary file beside it, synced, then renamed over it,
    // so a crash leaves either the old file or the new one. False (and a log line) on failure.
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    // Removes from folder the temporary files of writeStringToFile that a killed process left
    // ("<name>.tmp-<pid>-<n>" of a process that is gone); a running one's and any other file stay.
    void removeUnfinishedWrites(const std::string& folder) const;

private:
    FileUtils() = default;
    // Logs a missing or unreadable file the first time it is asked for.
    void reportOnce(const std::string& filename, const std::string& line) const;

    std::vector<std::string> searchPaths_;
    std::string writableOverride_;
    mutable std::mutex reportedMutex_;
    mutable std::set<std::string> reported_;
};

}  // namespace engine
