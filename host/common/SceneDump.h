// The QA driver's picture of the game as JSON: the running scene's name, every key of the save,
// every visible node worth naming (name, text or callback), and every call the game made to the host.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "HostCallRecorder.h"

class SceneDump {
public:
    // {"scene": name, "store": {key: text}, "nodes": [...], "host": [...]} of the director's world.
    static nlohmann::json build(const HostCallRecorder& hostCalls);
    // Writes build() to path (atomically). False, with a log line naming the file, when it cannot.
    static bool write(const std::string& path, const HostCallRecorder& hostCalls);
};
