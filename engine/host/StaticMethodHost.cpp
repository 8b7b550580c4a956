// The typed calls over the back end's callStatic, and the process-wide current host.
#include "engine/host/StaticMethodHost.h"

namespace engine {

namespace {

// Stands in until a back end is installed: the host has no methods at all.
class NullHost final : public StaticMethodHost {
public:
    // Answers like a back end that lacks the method, so the typed calls give their fallbacks and
    // callers need no check for a missing host.
    std::optional<HostValue> callStatic(const std::string&, const std::string&, const std::string&,
                                        const HostArgs&) override {
        return std::nullopt;
    }
    bool registerNative(const std::string&, const std::string&, const std::string&, NativeMethod) override {
        return false;
    }
};

// A function-local static is built on first use, so current() works even during the initialisation
// of other statics. The pointer is returned by reference so that install can replace it.
std::shared_ptr<StaticMethodHost>& installedHost() {
    static std::shared_ptr<StaticMethodHost> host = std::make_shared<NullHost>();
    return host;
}

// The type must match exactly, without conversion: a result held as int64_t read through callInt
// gives the fallback 0, not a narrowed number.
template <class T>
T resultAs(const std::optional<HostValue>& result, T fallback) {
    if (result) {
        if (const T* value = std::get_if<T>(&*result)) return *value;
    }
    return fallback;
}

}  // namespace

void StaticMethodHost::callVoid(const std::string& classPath, const std::string& name,
                                const std::string& signature, const HostArgs& args) {
    // The result is dropped, so a failed lookup passes silently.
    callStatic(classPath, name, signature, args);
}

std::string StaticMethodHost::callString(const std::string& classPath, const std::string& name,
                                         const std::string& signature, const HostArgs& args) {
    return resultAs<std::string>(callStatic(classPath, name, signature, args), {});
}

int32_t StaticMethodHost::callInt(const std::string& classPath, const std::string& name,
                                  const std::string& signature, const HostArgs& args) {
    return resultAs<int32_t>(callStatic(classPath, name, signature, args), 0);
}

bool StaticMethodHost::callBool(const std::string& classPath, const std::string& name,
                                const std::string& signature, const HostArgs& args) {
    return resultAs<bool>(callStatic(classPath, name, signature, args), false);
}

void StaticMethodHost::install(std::shared_ptr<StaticMethodHost> host) {
    installedHost() = host ? std::move(host) : std::make_shared<NullHost>();
}

// The reference does not share ownership: install drops the registry's hold on the old host, so
// callers should fetch it anew instead of keeping it.
StaticMethodHost& StaticMethodHost::current() {
    return *installedHost();
}

}  // namespace engine
