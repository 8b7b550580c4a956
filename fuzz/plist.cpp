// Fuzzes the plist reader from raw bytes: any input gives a value or an error naming the file and
// a line, and whatever is read survives the writer: written out and read again, it is the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PlistResult result = engine::parsePlist(text, "fuzz.plist");
    if (!result.ok()) {
        // "fuzz.plist:<line>: <what>", and nothing half read.
        if (result.error.rfind("fuzz.plist:", 0) != 0 || !result.value.isNull()) std::abort();
        size_t digits = result.error.find_first_not_of("0123456789", 11);
        if (digits == 11 || digits == std::string::npos || result.error[digits] != ':') std::abort();
        return 0;
    }
    engine::PlistResult again = engine::parsePlist(engine::writePlist(result.value), "again.plist");
    if (!again.ok() || again.value != result.value) std::abort();
    return 0;
}
