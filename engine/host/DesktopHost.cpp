// The desktop host: a table of functions keyed like JNI lookups, checked against the signature
// the same way the JNI back end checks them.
#include "engine/host/DesktopHost.h"

#include "engine/host/MethodSignature.h"

namespace engine {

bool DesktopHost::define(const std::string& classPath, const std::string& name, const std::string& signature,
                         Method method) {
    if (!method || !MethodSignature::parse(signature)) return false;
    methods_[{classPath, name, signature}] = std::move(method);
    return true;
}

bool DesktopHost::hasMethod(const std::string& classPath, const std::string& name,
                            const std::string& signature) const {
    return methods_.count({classPath, name, signature}) > 0;
}

std::optional<HostValue> DesktopHost::callStatic(const std::string& classPath, const std::string& name,
                                                 const std::string& signature, const HostArgs& args) {
    auto found = methods_.find({classPath, name, signature});
    if (found == methods_.end()) return std::nullopt;
    auto parsed = MethodSignature::parse(signature);
    if (!parsed->accepts(args)) return std::nullopt;
    // Copy first: a method may redefine itself while it runs.
    Method method = found->second;
    HostValue result = method(args);
    // A Java method cannot answer another type than it declares; hold the desktop ones to the same.
    if (!parsed->isResult(result)) return std::nullopt;
    return result;
}

bool DesktopHost::registerNative(const std::string& classPath, const std::string& name,
                                 const std::string& signature, NativeMethod fn) {
    auto parsed = MethodSignature::parse(signature);
    if (!fn || !parsed || parsed->result() != MethodSignature::Kind::Void) return false;
    natives_[{classPath, name, signature}] = std::move(fn);
    return true;
}

bool DesktopHost::callNative(const std::string& classPath, const std::string& name,
                             const std::string& signature, const HostArgs& args) {
    auto found = natives_.find({classPath, name, signature});
    if (found == natives_.end()) return false;
    if (!MethodSignature::parse(signature)->accepts(args)) return false;
    NativeMethod fn = found->second;
    fn(args);
    return true;
}

}  // namespace engine
