// The host back end of the desktop program: C++ functions stand in for the Java static methods,
// registered under the same class path, name and signature, so the bridge's calls are unchanged.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "engine/host/StaticMethodHost.h"

namespace engine {

class DesktopHost final : public StaticMethodHost {
public:
    using Method = std::function<HostValue(const HostArgs& args)>;

    // Replaces any method under the same class path, name and signature. False (and nothing
    // defined) when the signature is not one the host can carry.
    bool define(const std::string& classPath, const std::string& name, const std::string& signature,
                Method method);
    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) const;

    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature, const HostArgs& args) override;
    bool registerNative(const std::string& classPath, const std::string& name, const std::string& signature,
                        NativeMethod fn) override;

    // What the Java side does when it calls a native back: false when nothing is registered under
    // that name or the arguments do not fit.
    bool callNative(const std::string& classPath, const std::string& name, const std::string& signature,
                    const HostArgs& args = {});

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Method> methods_;
    std::map<Key, NativeMethod> natives_;
};

}  // namespace engine
