// JNI calls and native registration. Natives reach C++ through a fixed table of trampolines, one
// per slot and argument shape, since RegisterNatives needs a plain function pointer for each.
#include "engine/host/JniHost.h"

#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/MethodSignature.h"
#include "engine/host/Utf16.h"

namespace engine {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
// Bounds the compile-time trampoline table: 32 slots with five shapes each make 160 functions.
// registerNative refuses a 33rd distinct combination of class path, name and signature.
constexpr size_t kNativeSlots = 32;

// True (and cleared) when the last JNI call left an exception pending.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Copies the text, so the result does not depend on the Java string afterwards. A null reference
// and a failed read both give an empty string, which the caller cannot tell apart from a real one.
std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        // GetStringChars returns null with an OutOfMemoryError pending, which would make the next
        // JNI call undefined.
        clearException(env);
        return {};
    }
    // The length is passed along because the characters need not end in a zero and may contain
    // one.
    std::string out = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

// Returns a local reference that the caller must delete, or null with the exception already
// cleared. NewString counts UTF-16 units, so a character outside the BMP counts as two.
jstring toJava(JNIEnv* env, const std::string& text) {
    std::u16string units = utf8ToUtf16(text);
    jstring result =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!result) clearException(env);
    return result;
}

// ---- native trampolines ------------------------------------------------------------------------

struct NativeSlots {
    // Guards the three members below. Slots are handed out in order, so used is both the number
    // taken and the index of the next free one.
    std::mutex mutex;
    std::array<NativeMethod, kNativeSlots> functions;
    std::map<std::tuple<std::string, std::string, std::string>, size_t> byName;
    size_t used = 0;
};

NativeSlots& nativeSlots() {
    // One table for the process, not one per JniHost: a trampoline gets no user pointer from the
    // JVM and can reach its function only through static state. Registered functions therefore
    // outlive the host that registered them.
    static NativeSlots slots;
    return slots;
}

void dispatchNative(size_t slot, HostArgs args) {
    NativeMethod fn;
    {
        // The function is copied under the lock and run outside it, so a callback may itself call
        // registerNative without deadlocking, and replacing the function does not destroy the copy
        // that is running.
        std::lock_guard lock(nativeSlots().mutex);
        fn = nativeSlots().functions[slot];
    }
    if (!fn) return;
    // An exception must never unwind into the JVM's frames.
    try {
        fn(args);
    } catch (...) {
        log("host: a native callback failed with an exception");
    }
}

// The slot number is baked into the function as N, because the JVM passes nothing that says which
// registration is being called. The casts in these trampolines select the exact HostValue
// alternative that MethodSignature::accepts expects.
template <size_t N>
void JNICALL nativeNoArgs(JNIEnv*, jclass) {
    dispatchNative(N, {});
}
template <size_t N>
void JNICALL nativeString(JNIEnv* env, jclass, jstring text) {
    dispatchNative(N, {toUtf8(env, text)});
}
template <size_t N>
void JNICALL nativeInt(JNIEnv*, jclass, jint value) {
    dispatchNative(N, {static_cast<int32_t>(value)});
}
template <size_t N>
void JNICALL nativeLong(JNIEnv*, jclass, jlong value) {
    dispatchNative(N, {static_cast<int64_t>(value)});
}
template <size_t N>
void JNICALL nativeBool(JNIEnv*, jclass, jboolean value) {
    dispatchNative(N, {value != JNI_FALSE});
}

// Builds one row per slot. The column order must match the numbers trampolineShape returns: slot 3
// with shape 2 is nativeInt<3>. Changing one without the other would make the JVM call a function
// with the wrong argument type.
template <size_t... N>
constexpr auto makeTrampolines(std::index_sequence<N...>) {
    return std::array<std::array<void*, 5>, sizeof...(N)>{std::array<void*, 5>{
        reinterpret_cast<void*>(&nativeNoArgs<N>), reinterpret_cast<void*>(&nativeString<N>),
        reinterpret_cast<void*>(&nativeInt<N>), reinterpret_cast<void*>(&nativeLong<N>),
        reinterpret_cast<void*>(&nativeBool<N>)}...};
}

const auto kTrampolines = makeTrampolines(std::make_index_sequence<kNativeSlots>{});

// Which trampoline shape fits the signature; -1 for one a native cannot take.
int trampolineShape(const MethodSignature& signature) {
    // The trampolines return nothing, so a native with any other result would hand Java an
    // undefined value.
    if (signature.result() != MethodSignature::Kind::Void) return -1;
    const auto& parameters = signature.parameters();
    if (parameters.empty()) return 0;
    if (parameters.size() != 1) return -1;
    switch (parameters[0]) {
        case MethodSignature::Kind::String:
            return 1;
        case MethodSignature::Kind::Int:
            return 2;
        case MethodSignature::Kind::Long:
            return 3;
        case MethodSignature::Kind::Boolean:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

JniHost::JniHost(JavaVM* vm, jobject classLoader) : vm_(vm) {
    JNIEnv* jni = env();
    if (!jni || !classLoader) return;
    // The reference passed in may be a local one that dies with the caller's frame; only a global
    // one can be used later and from other threads.
    classLoader_ = jni->NewGlobalRef(classLoader);
    jclass loaderClass = jni->FindClass("java/lang/ClassLoader");
    if (loaderClass) {
        loadClass_ = jni->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jni->DeleteLocalRef(loaderClass);
    }
    // If either lookup failed, loadClass_ stays null and findClass does without the loader.
    clearException(jni);
}

JniHost::~JniHost() {
    if (classLoader_) {
        // Deleting a global reference needs an environment, so this may attach the destroying
        // thread.
        if (JNIEnv* jni = env()) jni->DeleteGlobalRef(classLoader_);
    }
}

namespace {

// Detaches a thread that the host attached when that thread ends: a thread that ends attached
// aborts the process on Android.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

}  // namespace

// Asks for the existing environment first and attaches only a detached thread. That thread then
// stays attached until it ends, so later calls on it succeed at GetEnv. Returns nullptr without a
// JVM or when attaching fails.
JNIEnv* JniHost::env() const {
    if (!vm_) return nullptr;
    JNIEnv* jni = nullptr;
    jint status = vm_->GetEnv(reinterpret_cast<void**>(&jni), kJniVersion);
    if (status == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&jni), nullptr) != JNI_OK) return nullptr;
        // Constructed only on threads that reach this line, that is, those attached here. Threads
        // the JVM or other code attached get no detacher and are left as they were.
        thread_local ThreadDetacher detacher;
        detacher.vm = vm_;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return jni;
}

jclass JniHost::findClass(JNIEnv* jni, const std::string& classPath) const {
    jclass found = jni->FindClass(classPath.c_str());
    // A missing class leaves an exception pending, which must go before the loader is tried with
    // further JNI calls.
    if (clearException(jni)) found = nullptr;
    if (found || !classLoader_ || !loadClass_) return found;

    std::string dotted = classPath;
    for (char& c : dotted) {
        // FindClass takes slashes, but ClassLoader.loadClass takes the binary name:
        // "java/lang/String" becomes "java.lang.String".
        if (c == '/') c = '.';
    }
    jstring name = toJava(jni, dotted);
    if (!name) return nullptr;
    jobject loaded = jni->CallObjectMethod(classLoader_, loadClass_, name);
    jni->DeleteLocalRef(name);
    if (clearException(jni)) return nullptr;
    return static_cast<jclass>(loaded);
}

std::optional<HostValue> JniHost::callStatic(const std::string& classPath, const std::string& name,
                                             const std::string& signature, const HostArgs& args) {
    auto parsed = MethodSignature::parse(signature);
    // JNI does not check argument types itself, so a mismatch must be turned away before any
    // jvalue is filled.
    if (!parsed || !parsed->accepts(args)) return std::nullopt;
    JNIEnv* jni = env();
    if (!jni) return std::nullopt;
    // A JNI call with an exception pending is undefined; one left by earlier Java code goes here.
    if (clearException(jni)) log("host: cleared a Java exception left pending before %s", name.c_str());

    jclass cls = findClass(jni, classPath);
    if (!cls) return std::nullopt;
    jmethodID method = jni->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    if (clearException(jni) || !method) {
        jni->DeleteLocalRef(cls);
        return std::nullopt;
    }

    // The "A" call variants read their arguments from an array of unions. Each argument must be
    // written to the member of its own type, since the JVM reads the member that the signature
    // names.
    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    bool argumentsReady = true;
    for (size_t i = 0; i < args.size() && argumentsReady; ++i) {
        std::visit(
            [&](const auto& arg) {
                using T = std::decay_t<decltype(arg)>;
                if constexpr (std::is_same_v<T, bool>) {
                    values[i].z = arg ? JNI_TRUE : JNI_FALSE;
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    values[i].i = arg;
                } else if constexpr (std::is_same_v<T, int64_t>) {
                    values[i].j = arg;
                } else if constexpr (std::is_same_v<T, float>) {
                    values[i].f = arg;
                } else if constexpr (std::is_same_v<T, double>) {
                    values[i].d = arg;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    jstring text = toJava(jni, arg);
                    // A string that could not be created ends the loop and skips the call, so the
                    // method never sees null in place of a text. The result then stays nullopt.
                    if (!text) argumentsReady = false;
                    // Kept for deletion after the call: on a native thread that stays attached, no
                    // return to Java frees local references, and they would pile up.
                    locals.push_back(text);
                    values[i].l = text;
                }
            },
            args[i]);
    }

    std::optional<HostValue> result;
    if (argumentsReady) {
        const jvalue* argv = values.data();
        switch (parsed->result()) {
            case MethodSignature::Kind::Void:
                jni->CallStaticVoidMethodA(cls, method, argv);
                result = std::monostate{};
                break;
            case MethodSignature::Kind::Boolean:
                result = jni->CallStaticBooleanMethodA(cls, method, argv) != JNI_FALSE;
                break;
            case MethodSignature::Kind::Int:
                result = static_cast<int32_t>(jni->CallStaticIntMethodA(cls, method, argv));
                break;
            case MethodSignature::Kind::Long:
                result = static_cast<int64_t>(jni->CallStaticLongMethodA(cls, method, argv));
                break;
            case MethodSignature::Kind::Float:
                result = static_cast<float>(jni->CallStaticFloatMethodA(cls, method, argv));
                break;
            case MethodSignature::Kind::Double:
                result = static_cast<double>(jni->CallStaticDoubleMethodA(cls, method, argv));
                break;
            case MethodSignature::Kind::String: {
                auto text = static_cast<jstring>(jni->CallStaticObjectMethodA(cls, method, argv));
                // No string function may run while an exception is pending. A null returned
                // without an exception reads as an empty string.
                if (!jni->ExceptionCheck()) result = toUtf8(jni, text);
                if (text) jni->DeleteLocalRef(text);
                break;
            }
        }
        // After an exception the value returned by the call means nothing, so the result set above
        // is withdrawn and the caller sees nullopt.
        if (clearException(jni)) {
            log("host: %s.%s threw an exception", classPath.c_str(), name.c_str());
            result.reset();
        }
    }

    for (jobject local : locals) {
        if (local) jni->DeleteLocalRef(local);
    }
    jni->DeleteLocalRef(cls);
    return result;
}

bool JniHost::registerNative(const std::string& classPath, const std::string& name,
                             const std::string& signature, NativeMethod fn) {
    auto parsed = MethodSignature::parse(signature);
    int shape = parsed ? trampolineShape(*parsed) : -1;
    // Checked before anything is touched: an empty function, a malformed signature or an
    // unsupported shape leaves the table unchanged.
    if (!fn || shape < 0) return false;
    JNIEnv* jni = env();
    if (!jni) return false;
    clearException(jni);
    jclass cls = findClass(jni, classPath);
    if (!cls) return false;

    NativeSlots& slots = nativeSlots();
    size_t slot;
    NativeMethod previous;
    bool reused;
    {
        std::lock_guard lock(slots.mutex);
        auto key = std::make_tuple(classPath, name, signature);
        auto found = slots.byName.find(key);
        reused = found != slots.byName.end();
        if (reused) {
            // The signature is part of the key, so a repeated registration keeps both its slot and
            // its trampoline shape.
            slot = found->second;
        } else if (slots.used < kNativeSlots) {
            // Only a candidate: used is advanced at the end, once the JVM has accepted the method,
            // so a failed registration uses up no slot.
            slot = slots.used;
        } else {
            jni->DeleteLocalRef(cls);
            log("host: no native slot left for %s.%s", classPath.c_str(), name.c_str());
            return false;
        }
        // The function goes in before RegisterNatives, because Java may call the trampoline as
        // soon as that returns. The old one is kept for the rollback below.
        previous = std::exchange(slots.functions[slot], std::move(fn));
    }

    // The struct's fields are plain char* by declaration, hence the casts.
    JNINativeMethod method{const_cast<char*>(name.c_str()), const_cast<char*>(signature.c_str()),
                           kTrampolines[slot][static_cast<size_t>(shape)]};
    bool registered = jni->RegisterNatives(cls, &method, 1) == JNI_OK && !clearException(jni);
    // When RegisterNatives fails, the && above skips its exception check, so the NoSuchMethodError
    // is cleared here before the next JNI call.
    clearException(jni);
    jni->DeleteLocalRef(cls);

    std::lock_guard lock(slots.mutex);
    if (!registered) {
        // The class has no such native method: give the slot back as it was.
        slots.functions[slot] = std::move(previous);
        return false;
    }
    if (!reused) {
        slots.byName[std::make_tuple(classPath, name, signature)] = slot;
        ++slots.used;
    }
    return true;
}

}  // namespace engine
