// Fuzzes the desktop's notification schedule reader from raw bytes: a file is a schedule or is
// refused with a reason, and every entry read has a due time the clock can be compared with.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "DesktopNotifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    auto entries = DesktopNotifications::parseSchedule(
        std::string_view(reinterpret_cast<const char*>(data), size), problem);
    if (!entries) {
        if (problem.empty()) std::abort();
        return 0;
    }
    if (!problem.empty()) std::abort();
    for (const DesktopNotifications::Entry& entry : *entries)
        if (entry.due < 0 || entry.due > 4294967295) std::abort();
    return 0;
}
