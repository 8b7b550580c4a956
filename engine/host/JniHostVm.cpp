// Starting a JVM inside this process, for programs that no JVM started (the tests). Apart from
// the rest of the JNI host: a library loaded by a JVM (the phone's) must not depend on the
// launcher's symbols, which a phone does not offer.
#include <array>
#include <mutex>

#include "engine/host/JniHost.h"

namespace engine {

JavaVM* JniHost::createJavaVm(const std::string& classPath, std::string* error) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) return existing;

    std::string classPathOption = "-Djava.class.path=" + classPath;
    // -Xrs: the JVM leaves the process's own signals (and the test runner's) alone.
    std::array<JavaVMOption, 2> options{};
    options[0].optionString = classPathOption.data();
    options[1].optionString = const_cast<char*>("-Xrs");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* jni = nullptr;
    jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&jni), &args);
    if (status != JNI_OK) {
        if (error) *error = "JNI_CreateJavaVM failed with status " + std::to_string(status);
        return nullptr;
    }
    return vm;
}

}  // namespace engine
