// Stands between the game's bridge and the desktop host and keeps every call the game makes, so the
// QA driver's dump can show what the game asked of the host (analytics, notifications, shares…).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/StaticMethodHost.h"

class HostCallRecorder final : public engine::StaticMethodHost {
public:
    struct Call {
        std::string classPath;
        std::string method;
        std::string signature;
        engine::HostArgs args;
        bool found = false;  // whether the host had the method
    };

    static constexpr const char* kRedacted = "<redacted>";

    explicit HostCallRecorder(std::shared_ptr<engine::StaticMethodHost> inner);

    // The text argument at index of that method is kept as kRedacted (a secret must not reach a
    // dump); the host still receives it.
    void redactArgument(std::string classPath, std::string name, std::string signature, size_t index);

    std::optional<engine::HostValue> callStatic(const std::string& classPath, const std::string& name,
                                                const std::string& signature,
                                                const engine::HostArgs& args) override;
    bool registerNative(const std::string& classPath, const std::string& name, const std::string& signature,
                        engine::NativeMethod fn) override;

    const std::vector<Call>& calls() const { return calls_; }

private:
    struct Redaction {
        std::string classPath, name, signature;
        size_t index = 0;
    };

    std::shared_ptr<engine::StaticMethodHost> inner_;
    std::vector<Redaction> redactions_;
    std::vector<Call> calls_;
};
