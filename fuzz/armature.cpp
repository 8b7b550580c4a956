// Fuzzes the armature reader with arbitrary bytes: it must report, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/armature/ArmatureDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ArmatureDataManager::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                       "fuzz.json");
    return 0;
}
