// The static-method registry the application's host bridge calls: look a static method up by class path,
// method name and JNI signature, call it, or do nothing when the host lacks it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One argument or result crossing to the host. monostate is a void result; int32_t is a Java int,
// int64_t a long; texts are UTF-8 on this side.
using HostValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;
using HostArgs = std::vector<HostValue>;

// A native function the host may call back, registered under a class path, name and signature.
using NativeMethod = std::function<void(const HostArgs& args)>;

class StaticMethodHost {
public:
    virtual ~StaticMethodHost() = default;

    // Calls the static method; nullopt when the class or method is missing or the arguments do not
    // fit the signature. A method of result "V" answers monostate.
    virtual std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                                const std::string& signature, const HostArgs& args) = 0;

    // Lets the host call fn as the native static method name of classPath. False when the class is
    // missing or the signature is not one a native can take.
    virtual bool registerNative(const std::string& classPath, const std::string& name,
                                const std::string& signature, NativeMethod fn) = 0;

    // Typed calls: a failed lookup or a result of another type reads as empty, 0 or false.
    void callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                  const HostArgs& args = {});
    std::string callString(const std::string& classPath, const std::string& name,
                           const std::string& signature, const HostArgs& args = {});
    int32_t callInt(const std::string& classPath, const std::string& name, const std::string& signature,
                    const HostArgs& args = {});
    bool callBool(const std::string& classPath, const std::string& name, const std::string& signature,
                  const HostArgs& args = {});

    // The process-wide host; a null host (every lookup fails) until one is installed.
    // install(nullptr) restores the null host.
    static void install(std::shared_ptr<StaticMethodHost> host);
    static StaticMethodHost& current();
};

}  // namespace engine
