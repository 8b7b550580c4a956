// The JNI back end against a real JVM: calls of every argument and result kind, failed lookups that
// leave nothing pending, texts outside the BMP, and Java calling natives back.
#include "engine/host/JniHost.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using engine::HostArgs;
using engine::HostValue;
using engine::JniHost;

// Drives JniHost against the static methods of a Java probe class. A global environment creates
// the VM before the first test, and each test then gets a fresh JniHost on that same VM. Static
// fields of the probe therefore keep their values from test to test, and counters are compared
// with an earlier reading, not with a fixed number. JNI allows few calls while a Java exception is
// pending, so the tests check again and again that none is left.
constexpr const char* kProbe = "probe/HostProbe";

// One JVM per process, shared by every test of this binary.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        vm = JniHost::createJavaVm(MT_JAVA_CLASSES, &error);
        ASSERT_NE(vm, nullptr) << error;
    }
    // Null until the environment's SetUp has run, so it must not be read during static
    // initialization.
    static inline JavaVM* vm = nullptr;
};

// Runs before main, since environments have to be registered before the tests start. GoogleTest
// takes ownership of the object and deletes it.
const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

namespace {

class JniHostTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running without a VM.
    void SetUp() override { ASSERT_NE(JvmEnvironment::vm, nullptr); }
    // A pending exception belongs to the thread, not to the host, so one left here would carry
    // over into the next test.
    void TearDown() override { EXPECT_FALSE(host.env()->ExceptionCheck()); }
    // Built anew for each test, after the environment has filled in vm.
    JniHost host{JvmEnvironment::vm};
};

TEST_F(JniHostTest, CallsWithEachArgumentAndResultKind) {
    struct Case {
        const char* name;
        const char* signature;
        HostArgs args;
        // Compared as a variant, so the kind must match too: an int64_t of 42 would not equal
        // int32_t{42}.
        HostValue expected;
    };
    // The long case uses 2^40, which a cut to 32 bits would turn into 0. The float and double
    // values are exact in binary, so they can be compared with ==.
    const std::vector<Case> cases = {
        {"echo", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("ミケ")}, std::string("ミケ")},
        {"add", "(II)I", {int32_t{40}, int32_t{2}}, int32_t{42}},
        {"add", "(II)I", {int32_t{-7}, int32_t{-8}}, int32_t{-15}},
        {"negate", "(Z)Z", {false}, true},
        {"negate", "(Z)Z", {true}, false},
        {"twice", "(J)J", {int64_t{1} << 40}, int64_t{1} << 41},
        {"halfOf", "(F)F", {3.0f}, 1.5f},
        {"thirdOf", "(D)D", {9.0}, 3.0},
        {"describe",
         "(JFDZ)Ljava/lang/String;",
         {int64_t{5}, 0.5f, 0.25, true},
         std::string("5/0.5/0.25/true")},
        {"fail", "()V", {}, std::monostate{}},  // threw: no result at all, checked below
    };
    for (const auto& c : cases) {
        auto result = host.callStatic(kProbe, c.name, c.signature, c.args);
        // Wrapped in std::string to compare the text; two const char* would compare addresses. The
        // expected value of this row is not read.
        if (std::string(c.name) == "fail") {
            EXPECT_FALSE(result.has_value());
        } else {
            // Must be fatal, because the next line dereferences the result.
            ASSERT_TRUE(result.has_value()) << c.name << c.signature;
            EXPECT_EQ(*result, c.expected) << c.name << c.signature;
        }
        EXPECT_FALSE(host.env()->ExceptionCheck()) << c.name;
    }
}

TEST_F(JniHostTest, VoidCallPassesTextIntAndBoolean) {
    int before = host.callInt(kProbe, "voidCalls", "()I");
    // callVoid reports neither success nor failure, so the proof is read back from what the probe
    // stored.
    host.callVoid(kProbe, "record", "(Ljava/lang/String;IZ)V",
                  {std::string("猫 troopers"), int32_t{21}, true});
    EXPECT_EQ(host.callInt(kProbe, "voidCalls", "()I"), before + 1);
    EXPECT_EQ(host.callString(kProbe, "lastText", "()Ljava/lang/String;"), "猫 troopers");
    EXPECT_EQ(host.callInt(kProbe, "lastNumber", "()I"), 21);
    EXPECT_TRUE(host.callBool(kProbe, "lastFlag", "()Z"));
}

TEST_F(JniHostTest, FailedLookupsDoNothingAndLeaveNoException) {
    struct Case {
        const char* classPath;
        const char* name;
        const char* signature;
        HostArgs args;
    };
    const std::vector<Case> cases = {
        {"probe/NoSuchClass", "echo", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("x")}},
        {"", "echo", "(Ljava/lang/String;)Ljava/lang/String;", {std::string("x")}},
        {kProbe, "noSuchMethod", "()V", {}},
        {kProbe, "echo", "(I)Ljava/lang/String;", {int32_t{1}}},        // wrong signature
        {kProbe, "echo", "(Ljava/lang/String;)I", {std::string("x")}},  // wrong result type
        {kProbe, "add", "(II)I", {int32_t{1}}},                         // too few arguments
        {kProbe, "add", "(II)I", {int32_t{1}, std::string("2")}},       // wrong argument kind
        {kProbe, "add", "(II)I", {int32_t{1}, int64_t{2}}},             // long for int
        {kProbe, "add", "(II", {int32_t{1}, int32_t{2}}},               // malformed signature
        {kProbe, "lastText", "()[B", {}},                               // unsupported result
    };
    // Read again at the end: an unchanged count shows that no failed call reached the probe's
    // recording method.
    int before = host.callInt(kProbe, "voidCalls", "()I");
    for (const auto& c : cases) {
        EXPECT_FALSE(host.callStatic(c.classPath, c.name, c.signature, c.args).has_value())
            << c.classPath << "." << c.name << c.signature;
        // Failed JNI lookups raise errors such as NoClassDefFoundError or NoSuchMethodError that
        // stay pending until cleared. Checking per row names the culprit, which TearDown could
        // not.
        EXPECT_FALSE(host.env()->ExceptionCheck()) << c.name << c.signature;
    }
    // Typed reads of a failed lookup are empty, 0 and false.
    EXPECT_EQ(host.callString(kProbe, "missing", "()Ljava/lang/String;"), "");
    EXPECT_EQ(host.callInt(kProbe, "missing", "()I"), 0);
    EXPECT_FALSE(host.callBool(kProbe, "missing", "()Z"));
    EXPECT_EQ(host.callInt(kProbe, "voidCalls", "()I"), before);
}

TEST_F(JniHostTest, JavaExceptionIsClearedAndLaterCallsWork) {
    EXPECT_FALSE(host.callStatic(kProbe, "fail", "()V", {}).has_value());
    // The method throws instead of returning, so the typed read falls back to 0.
    EXPECT_EQ(host.callInt(kProbe, "failWithInt", "()I"), 0);
    EXPECT_FALSE(host.env()->ExceptionCheck());
    EXPECT_EQ(host.callInt(kProbe, "add", "(II)I", {int32_t{1}, int32_t{2}}), 3);

    // An exception left pending by other code does not poison the next call.
    JNIEnv* jni = host.env();
    jclass errorClass = jni->FindClass("java/lang/RuntimeException");
    ASSERT_NE(errorClass, nullptr);
    // ThrowNew returns normally and only marks the exception as pending. DeleteLocalRef is among
    // the few JNI calls permitted in that state.
    jni->ThrowNew(errorClass, "left over");
    jni->DeleteLocalRef(errorClass);
    // A result of 4, not the default 0, proves that the host dealt with the leftover exception
    // before making its call.
    EXPECT_EQ(host.callInt(kProbe, "add", "(II)I", {int32_t{2}, int32_t{2}}), 4);
}

TEST_F(JniHostTest, NullJavaTextReadsEmpty) {
    auto result = host.callStatic(kProbe, "nullText", "()Ljava/lang/String;", {});
    // A null String is still a successful call: the result holds an empty text, whereas a failed
    // call holds nothing.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, HostValue(std::string()));
}

TEST_F(JniHostTest, TextsCrossAsUtf16) {
    const std::string giant = "𥝱";  // U+25771, outside the BMP
    // UTF-16 stores U+25771 as the surrogate pair D855 DF71, hence a length of 2 for one code
    // point. Java would count differently if the four UTF-8 bytes were passed on unconverted.
    EXPECT_EQ(host.callInt(kProbe, "utf16Length", "(Ljava/lang/String;)I", {giant}), 2);
    EXPECT_EQ(host.callInt(kProbe, "codePoints", "(Ljava/lang/String;)I", {giant}), 1);
    // The opposite direction: the pair coming from Java must be joined into one four-byte UTF-8
    // sequence, not two of three bytes.
    EXPECT_EQ(host.callString(kProbe, "giantUnit", "()Ljava/lang/String;"), giant);

    // The explicit length of 10 keeps the text after the embedded nul, where a plain literal would
    // stop at three characters. The percent signs must come back untouched, as no formatting is
    // applied.
    const std::vector<std::string> texts = {
        "",         "ascii", "ギアノイド襲来！反撃せよ！", "1𥝱2345万", "😺🐾", std::string("nul\0inside", 10),
        "%s %d %%",
    };
    for (const auto& text : texts) {
        EXPECT_EQ(host.callString(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {text}), text);
    }
}

TEST_F(JniHostTest, JavaCallsRegisteredNativesBack) {
    std::vector<std::string> heard;
    // Builds a callback that writes its label and its arguments as one line into heard. The label
    // is kept as a pointer, which is fine for string literals.
    auto record = [&heard](const char* what) {
        return [&heard, what](const HostArgs& args) {
            std::string line = what;
            for (const auto& arg : args) {
                // get_if gives null for any other kind, so at most one of these four branches
                // fires per argument. A long of 2^40 becomes ":1099511627776".
                if (auto* text = std::get_if<std::string>(&arg)) line += ":" + *text;
                if (auto* number = std::get_if<int32_t>(&arg)) line += ":" + std::to_string(*number);
                if (auto* number = std::get_if<int64_t>(&arg)) line += ":" + std::to_string(*number);
                if (auto* flag = std::get_if<bool>(&arg)) line += *flag ? ":true" : ":false";
            }
            heard.push_back(line);
        };
    };
    // All five must be in place before callBack runs, because Java throws UnsatisfiedLinkError on
    // reaching a native without a function. ASSERT stops the test at the first refusal.
    ASSERT_TRUE(host.registerNative(kProbe, "nativePing", "()V", record("ping")));
    ASSERT_TRUE(host.registerNative(kProbe, "nativeText", "(Ljava/lang/String;)V", record("text")));
    ASSERT_TRUE(host.registerNative(kProbe, "nativeNumber", "(I)V", record("number")));
    ASSERT_TRUE(host.registerNative(kProbe, "nativeLong", "(J)V", record("long")));
    ASSERT_TRUE(host.registerNative(kProbe, "nativeFlag", "(Z)V", record("flag")));

    host.callVoid(kProbe, "callBack", "(Ljava/lang/String;)V", {std::string("𥝱ミケ")});
    EXPECT_EQ(heard, (std::vector<std::string>{"ping", "text:𥝱ミケ", "number:4", "long:1099511627776",
                                               "flag:true"}));

    // Registering again replaces the function.
    heard.clear();
    ASSERT_TRUE(host.registerNative(kProbe, "nativePing", "()V", record("pong")));
    host.callVoid(kProbe, "callBack", "(Ljava/lang/String;)V", {std::string("")});
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "pong");
}

TEST_F(JniHostTest, NativeRegistrationFailsCleanly) {
    auto ignore = [](const HostArgs&) {};
    EXPECT_FALSE(host.registerNative("probe/NoSuchClass", "nativePing", "()V", ignore));
    // The class exists but declares no such native; JNI reports this with a NoSuchMethodError,
    // which the host has to clear.
    EXPECT_FALSE(host.registerNative(kProbe, "noSuchNative", "()V", ignore));
    EXPECT_FALSE(host.registerNative(kProbe, "nativePing", "(I)V", ignore));   // declared ()V
    EXPECT_FALSE(host.registerNative(kProbe, "nativePing", "(II)V", ignore));  // no trampoline shape
    // Callbacks return void, so a native with a result is refused, as on the desktop host.
    EXPECT_FALSE(host.registerNative(kProbe, "nativePing", "()I", ignore));
    // An empty function is turned down at registration, before Java could ever call it.
    EXPECT_FALSE(host.registerNative(kProbe, "nativePing", "()V", nullptr));
    EXPECT_FALSE(host.env()->ExceptionCheck());
    // A native left unregistered raises Java's own error in Java, not a crash here.
    EXPECT_FALSE(host.callBool(kProbe, "callUnregistered", "()Z"));
}

TEST_F(JniHostTest, CallsFromAnotherThreadAttachIt) {
    int32_t sum = 0;
    // A JNIEnv is valid only on its own thread, and this one starts out unknown to the VM. The
    // host has to attach it before it can look anything up.
    std::thread worker([&] { sum = host.callInt(kProbe, "add", "(II)I", {int32_t{20}, int32_t{22}}); });
    // join also orders the worker's write to sum before the read below. A failed call would have
    // left the default 0 there.
    worker.join();
    EXPECT_EQ(sum, 42);
}

}  // namespace
