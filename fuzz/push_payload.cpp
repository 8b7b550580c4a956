// Fuzzes the opened push notification's payload from raw bytes: whatever the push service hands
// over, the game's callback runs exactly once, with values or with null.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/GrowthPush.h"
#include "engine/base/Log.h"

namespace {
int calls = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready =
        (engine::setLogSink([](const std::string&) {}),
         growthpush::GrowthPush::setOpenNotificationCallback([](const engine::Value&) { ++calls; }), true);
    (void)ready;
    calls = 0;
    growthpush::GrowthPush::didOpenRemoteNotification(std::string(reinterpret_cast<const char*>(data), size));
    if (calls != 1) std::abort();
    return 0;
}
