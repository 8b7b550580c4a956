// A stand-in for the phone's host: the game's static calls (its analytics among them) are only
// recorded, so tests can read what the game reported.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/host/StaticMethodHost.h"

namespace testsupport {

class RecordingHost : public engine::StaticMethodHost {
public:
    std::optional<engine::HostValue> callStatic(const std::string&, const std::string& name,
                                                const std::string&, const engine::HostArgs& args) override {
        calls.push_back({name, args});
        return std::nullopt;
    }
    bool registerNative(const std::string&, const std::string&, const std::string&,
                        engine::NativeMethod) override {
        return false;
    }
    struct Call {
        std::string name;
        engine::HostArgs args;
    };
    std::vector<Call> calls;
};

}  // namespace testsupport
