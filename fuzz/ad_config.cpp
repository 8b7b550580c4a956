// Fuzzes the ad-configuration answer's reader from raw bytes: any body reads as an answer or as
// unreadable, never a crash, and no secret survives into the texts written to the log.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/AdTarnAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    const AdTarnAnswer answer = AdTarnAnswer::parse(body, {"pa55w0rd"});
    if (!answer.readable && (answer.status != AdTarnAnswer::kUnreadable || !answer.adTypes.empty() ||
                             answer.releaseStatus || answer.iosRelease || answer.problems.empty()))
        std::abort();
    if (answer.bodyForLog.find("pa55w0rd") != std::string::npos ||
        answer.dumpForLog.find("pa55w0rd") != std::string::npos)
        std::abort();
    // Every stored entry is a map with both ints, under an ad type the game knows.
    for (const auto& [type, entries] : answer.adTypes) {
        if (type.size() != 1 || type[0] < '1' || type[0] > '5') std::abort();
        for (const auto& [index, entry] : entries.asValueMap()) {
            const engine::ValueMap& row = entry.asValueMap();
            if (row.size() != 2 || !row.count("ad_network_id") || !row.count("frequency")) std::abort();
        }
    }
    return 0;
}
