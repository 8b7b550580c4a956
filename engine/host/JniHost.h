// The host back end over a real JVM: the Android activity's static methods, and in the tests a JVM
// started in the test process. Texts cross as UTF-16 and every pending Java exception is cleared.
#pragma once

#include <jni.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/host/StaticMethodHost.h"

namespace engine {

class JniHost final : public StaticMethodHost {
public:
    // classLoader (optional) finds the app's classes from threads where FindClass only sees the
    // system's; the host keeps its own global reference.
    explicit JniHost(JavaVM* vm, jobject classLoader = nullptr);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // The process's JVM with classPath: created on the first call, the same one afterwards (a JVM
    // can be created only once per process, so a later classPath is ignored). nullptr on failure,
    // with the reason in error. Defined in JniHostVm.cpp, which a library that a JVM loads leaves out.
    static JavaVM* createJavaVm(const std::string& classPath, std::string* error = nullptr);

    // The JNI environment of the calling thread, attaching the thread when it is not yet.
    JNIEnv* env() const;

    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature, const HostArgs& args) override;

    // Natives take no argument or one of text, int, long or boolean, and return void: what the
    // host's callbacks need. Registering a name again replaces its function.
    bool registerNative(const std::string& classPath, const std::string& name, const std::string& signature,
                        NativeMethod fn) override;

private:
    // A local reference to the class, or nullptr with no exception left pending.
    jclass findClass(JNIEnv* env, const std::string& classPath) const;

    JavaVM* vm_;
    jobject classLoader_ = nullptr;
    jmethodID loadClass_ = nullptr;
};

}  // namespace engine
