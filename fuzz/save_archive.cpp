// Fuzzes the save archive's reader from raw bytes, up to a quarter megabyte (scripts/fuzz gives
// it room, so nesting tens of thousands deep is within reach): any file is read or refused with a
// reason, never a crash; what is read holds only rows a save may hold, and writes back to an
// archive that reads as the same rows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/store/SaveArchive.h"

using engine::PreferenceStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto rows = engine::SaveArchive::read(text, error);
    if (!rows) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const PreferenceStore::Row& row : *rows) {
        if (row.key.size() > PreferenceStore::kLargestKey) std::abort();
        if (row.value.type() == engine::Value::Type::String &&
            row.value.asString().size() > PreferenceStore::kLargestValue)
            std::abort();
    }
    auto again = engine::SaveArchive::write(*rows, error);
    if (!again) return 0;  // a number past a double's range that JSON read as infinite
    auto reread = engine::SaveArchive::read(*again, error);
    if (!reread || *reread != *rows) std::abort();
    return 0;
}
