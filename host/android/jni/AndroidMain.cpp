// libmiketroopers: the phone edition's native entry. JNI_OnLoad installs the JNI host and the
// activity's natives; SDL's activity then calls SDL_main on its game thread, which runs the game in
// SDL's window. A host without a screen (the tests' harness) starts it headless through NativeGame.
#include <SDL.h>
#include <jni.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AndroidGame.h"
#include "AndroidWindow.h"
#include "engine/base/Log.h"
#include "engine/host/JniHost.h"
#include "engine/host/Utf16.h"
#include "engine/scene/Director.h"
#include "engine/store/PreferenceStore.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
// The natives' class: it ships with the library, so its path is fixed, not a setting.
constexpr const char* kNativeGameClass = "org/miketroopers/host/NativeGame";

JavaVM* javaVm = nullptr;
std::unique_ptr<AndroidGame> headlessGame;

// Through UTF-16: JNI's own "UTF" calls speak a modified UTF-8 that differs beyond the BMP.
std::string utf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    std::string out = engine::utf16ToUtf8(reinterpret_cast<const char16_t*>(chars),
                                          static_cast<size_t>(env->GetStringLength(text)));
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring java(JNIEnv* env, const std::string& text) {
    std::u16string units = engine::utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Work from another Java thread waits in the director's queue for the game's next frame.
template <class Task>
void onGameThread(Task task) {
    engine::Director::getInstance()->postToMainThread(std::move(task));
}

void JNICALL nativePause(JNIEnv*, jclass) {
    onGameThread([] {
        if (AndroidGame* game = AndroidGame::current()) game->enterBackground();
    });
}

void JNICALL nativeResume(JNIEnv*, jclass) {
    onGameThread([] {
        if (AndroidGame* game = AndroidGame::current()) game->enterForeground();
    });
}

void JNICALL nativeRunOnGameThread(JNIEnv* env, jclass, jobject task) {
    if (!task) return;
    jobject held = env->NewGlobalRef(task);
    onGameThread([held] {
        JNIEnv* jni = nullptr;
        if (javaVm->GetEnv(reinterpret_cast<void**>(&jni), kJniVersion) != JNI_OK) {
            if (javaVm->AttachCurrentThread(reinterpret_cast<void**>(&jni), nullptr) != JNI_OK) return;
        }
        jclass runnable = jni->FindClass("java/lang/Runnable");
        jmethodID run = runnable ? jni->GetMethodID(runnable, "run", "()V") : nullptr;
        if (run) jni->CallVoidMethod(held, run);
        if (jni->ExceptionCheck()) {
            // The task's own fault: reported, and never left pending for the next JNI call.
            jni->ExceptionDescribe();
            jni->ExceptionClear();
            engine::log("android: a task for the game's thread threw an exception");
        }
        if (runnable) jni->DeleteLocalRef(runnable);
        jni->DeleteGlobalRef(held);
    });
}

jboolean JNICALL nativeStartHeadless(JNIEnv* env, jclass, jstring resourceDir, jstring dataDir, jint width,
                                     jint height) {
    if (AndroidGame::current() || width <= 0 || height <= 0) return JNI_FALSE;
    std::string resources = utf8(env, resourceDir), data = utf8(env, dataDir);
    std::error_code error;
    std::filesystem::create_directories(data, error);
    if (!std::filesystem::is_directory(resources) || !std::filesystem::is_directory(data)) {
        engine::log("android: cannot start: no folder %s or %s", resources.c_str(), data.c_str());
        return JNI_FALSE;
    }
    headlessGame = std::make_unique<AndroidGame>(AndroidGame::Launch{
        resources, data, engine::Size(static_cast<float>(width), static_cast<float>(height)), nullptr});
    return JNI_TRUE;
}

void JNICALL nativeFrame(JNIEnv*, jclass, jfloat seconds) {
    if (AndroidGame* game = AndroidGame::current()) game->frame(seconds);
}

void JNICALL nativeTouch(JNIEnv*, jclass, jint phase, jint id, jfloat x, jfloat y) {
    AndroidGame* game = AndroidGame::current();
    if (!game || phase < 0 || phase > static_cast<jint>(AndroidGame::TouchPhase::Cancelled)) return;
    game->touch(static_cast<AndroidGame::TouchPhase>(phase), id, engine::Vec2(x, y));
}

jstring JNICALL nativeStoredText(JNIEnv* env, jclass, jstring key) {
    AndroidGame* game = AndroidGame::current();
    std::string name = utf8(env, key);
    if (!game || !game->store().hasKey(name)) return nullptr;
    return java(env, game->store().getString(name));
}

void JNICALL nativeStop(JNIEnv*, jclass) {
    headlessGame.reset();
}

const JNINativeMethod kNatives[] = {
    {const_cast<char*>("pause"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativePause)},
    {const_cast<char*>("resume"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeResume)},
    {const_cast<char*>("runOnGameThread"), const_cast<char*>("(Ljava/lang/Runnable;)V"),
     reinterpret_cast<void*>(&nativeRunOnGameThread)},
    {const_cast<char*>("startHeadless"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;II)Z"),
     reinterpret_cast<void*>(&nativeStartHeadless)},
    {const_cast<char*>("frame"), const_cast<char*>("(F)V"), reinterpret_cast<void*>(&nativeFrame)},
    {const_cast<char*>("touch"), const_cast<char*>("(IIFF)V"), reinterpret_cast<void*>(&nativeTouch)},
    {const_cast<char*>("storedText"), const_cast<char*>("(Ljava/lang/String;)Ljava/lang/String;"),
     reinterpret_cast<void*>(&nativeStoredText)},
    {const_cast<char*>("stop"), const_cast<char*>("()V"), reinterpret_cast<void*>(&nativeStop)},
};

// The loader of the class that loaded this library: FindClass on a thread the game starts sees only
// the system's classes, the app's loader sees the app's.
jobject classLoaderOf(JNIEnv* env, jclass cls) {
    jclass classClass = env->GetObjectClass(cls);
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getClassLoader ? env->CallObjectMethod(cls, getClassLoader) : nullptr;
    env->DeleteLocalRef(classClass);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return loader;
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return JNI_ERR;
#ifdef __ANDROID__
    engine::setLogSink(
        [](const std::string& line) { __android_log_write(ANDROID_LOG_INFO, "miketroopers", line.c_str()); });
#endif
    jclass nativeGame = env->FindClass(kNativeGameClass);
    if (!nativeGame) {
        // Returning an error makes System.loadLibrary throw, naming this library.
        env->ExceptionClear();
        engine::log("android: no class %s to register the natives on", kNativeGameClass);
        return JNI_ERR;
    }
    javaVm = vm;
    jobject loader = classLoaderOf(env, nativeGame);
    engine::StaticMethodHost::install(std::make_shared<engine::JniHost>(vm, loader));
    if (loader) env->DeleteLocalRef(loader);

    jint registered = env->RegisterNatives(nativeGame, kNatives, sizeof(kNatives) / sizeof(kNatives[0]));
    env->DeleteLocalRef(nativeGame);
    if (registered != JNI_OK) {
        env->ExceptionClear();
        engine::log("android: the natives of %s could not be registered", kNativeGameClass);
        return JNI_ERR;
    }
    // Made here, before any other thread can hand the game work.
    engine::Director::getInstance();
    return kJniVersion;
}

// SDL's activity calls this on its game thread with the arguments GameActivity gives: the folder
// of the unpacked resources and the data folder.
extern "C" int SDL_main(int argc, char* argv[]) {
    if (argc < 3) {
        engine::log("android: SDL_main needs the resource folder and the data folder");
        return 1;
    }
    return AndroidWindow(argv[1], argv[2]).run();
}
