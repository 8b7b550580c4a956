// Fuzzes the settings reader from raw bytes: any file is taken key by key or refused whole, never a
// crash or an abort; a refused file changes nothing, every value kept is in its range, and no
// credential reaches the log.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/Settings.h"
#include "engine/base/Log.h"

namespace {
std::string logged;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string& line) { logged += line + "\n"; }), true);
    (void)quiet;
    logged.clear();
    bridge::Settings& settings = bridge::Settings::getInstance();
    settings.reset();
    settings.merge(R"({"ad_tarn": {"password": "pa55w0rd"}, "push": {"secret": "s3cr3tKey"}})", "base.json");
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!settings.merge(text, "fuzz.json")) {
        if (settings.adTarnPassword != "pa55w0rd" || settings.pushSecret != "s3cr3tKey" ||
            !settings.hostClassPath.empty() || settings.desktopVideoSeconds != 3.0)
            std::abort();
    }
    if (!(settings.desktopVideoSeconds >= 0 && settings.desktopVideoSeconds <= 3600)) std::abort();
    // The input may name a secret itself; only the ones it did not write must stay unlogged.
    for (const char* secret : {"pa55w0rd", "s3cr3tKey"})
        if (text.find(secret) == std::string::npos && logged.find(secret) != std::string::npos) std::abort();
    return 0;
}
