// Records, then forwards: the host behaves exactly as without the recorder.
#include "HostCallRecorder.h"

HostCallRecorder::HostCallRecorder(std::shared_ptr<engine::StaticMethodHost> inner)
    : inner_(std::move(inner)) {}

std::optional<engine::HostValue> HostCallRecorder::callStatic(const std::string& classPath,
                                                              const std::string& name,
                                                              const std::string& signature,
                                                              const engine::HostArgs& args) {
    // Kept before the call, so a call the host makes back into the game lands after it.
    size_t index = calls_.size();
    calls_.push_back({classPath, name, signature, args, false});
    auto result = inner_ ? inner_->callStatic(classPath, name, signature, args) : std::nullopt;
    calls_[index].found = result.has_value();
    return result;
}

bool HostCallRecorder::registerNative(const std::string& classPath, const std::string& name,
                                      const std::string& signature, engine::NativeMethod fn) {
    return inner_ && inner_->registerNative(classPath, name, signature, std::move(fn));
}
