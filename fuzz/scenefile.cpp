// Fuzzes the scene-file reader with arbitrary bytes: it must report, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/scenefile/SceneReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    engine::SceneReader reader;
    reader.readNodeGraphFromString(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ccbi");
    return 0;
}
