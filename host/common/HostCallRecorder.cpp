// Records, then forwards: the host behaves exactly as without the recorder.
#include "HostCallRecorder.h"

#include <variant>

// Keeps a list of the game's static calls while passing them on to the wrapped host. callStatic
// appends an entry, blanks the arguments matched by redactArgument's rules, forwards the call and
// then notes whether a method answered. Native registrations pass through unrecorded.
HostCallRecorder::HostCallRecorder(std::shared_ptr<engine::StaticMethodHost> inner)
    : inner_(std::move(inner)) {}

std::optional<engine::HostValue> HostCallRecorder::callStatic(const std::string& classPath,
                                                              const std::string& name,
                                                              const std::string& signature,
                                                              const engine::HostArgs& args) {
    // Kept before the call, so a call the host makes back into the game lands after it.
    size_t index = calls_.size();
    calls_.push_back({classPath, name, signature, args, false});
    for (const Redaction& r : redactions_) {
        if (r.classPath != classPath || r.name != name || r.signature != signature) continue;
        engine::HostArgs& kept = calls_[index].args;
        // An index past the end, or an argument that is not text, is left as it came.
        if (r.index < kept.size() && std::holds_alternative<std::string>(kept[r.index]))
            kept[r.index] = std::string(kRedacted);
    }
    auto result = inner_ ? inner_->callStatic(classPath, name, signature, args) : std::nullopt;
    // Reached by index again: a nested call may have grown calls_ and moved its entries, so a
    // reference held across the call could dangle.
    calls_[index].found = result.has_value();
    return result;
}

void HostCallRecorder::redactArgument(std::string classPath, std::string name, std::string signature,
                                      size_t index) {
    // Rules act on later calls only, so add one before the first call it must cover.
    redactions_.push_back({std::move(classPath), std::move(name), std::move(signature), index});
}

bool HostCallRecorder::registerNative(const std::string& classPath, const std::string& name,
                                      const std::string& signature, engine::NativeMethod fn) {
    return inner_ && inner_->registerNative(classPath, name, signature, std::move(fn));
}
