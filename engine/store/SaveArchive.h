// One save as one file a player can carry: every row of the store with its kind, a format
// version and a SHA-256 of the rows, so a damaged or foreign file is refused (FORMAT.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/store/PreferenceStore.h"

namespace engine {

namespace SaveArchive {

constexpr const char* kFormat = "miketroopers-save";
constexpr int kVersion = 1;

// The archive's text; nullopt with error set when a row cannot be written (text that is not
// UTF-8, a number that is not finite).
std::optional<std::string> write(const std::vector<PreferenceStore::Row>& rows, std::string& error);
// The rows of an archive's text; nullopt with error saying what is wrong (not JSON, another
// format, a newer version, a checksum that does not match, a malformed row).
std::optional<std::vector<PreferenceStore::Row>> read(const std::string& text, std::string& error);

// The store's rows to file (through a temporary name, so a half-written archive never has the
// name). False with error set.
bool exportTo(const PreferenceStore& store, const std::string& file, std::string& error);
bool exportRows(const std::vector<PreferenceStore::Row>& rows, const std::string& file, std::string& error);
// Replaces every key of store with those of the archive file, in one transaction, after keeping
// a copy of the current save aside ("<save>.before-import-<stamp>", named in keptAside). Nothing
// changes when the archive is refused.
bool importFrom(PreferenceStore& store, const std::string& file, std::string& keptAside, std::string& error);

}  // namespace SaveArchive

}  // namespace engine
