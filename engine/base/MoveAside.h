// Keeping a file that cannot be used: it is renamed beside itself under a name no other file has,
// never replacing anything, so a second damaged file never takes the place of the first copy.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

namespace engine {

// A free name "<path>.<label>-<local time>[-n]", free also with each companion suffix appended
// (a database's "-wal"), so the whole family can follow.
std::string asideName(const std::string& path, const std::string& label,
                      std::initializer_list<const char*> companions = {});

// Renames from to to, failing (errno EEXIST) rather than replacing anything at to.
bool renameNoReplace(const std::string& from, const std::string& to);

// Moves path to asideName(path, label); the new name, or nullopt (errno says why).
std::optional<std::string> moveAside(const std::string& path, const std::string& label);

}  // namespace engine
