// The desktop back end and the process-wide host: methods found only under their exact class,
// name and signature, arguments and results held to the signature, natives called back.
#include "engine/host/DesktopHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::DesktopHost;
using engine::HostArgs;
using engine::HostValue;
using engine::StaticMethodHost;

// Defines methods as C++ lambdas on a desktop host and calls them as the game would call Java. A
// method is found by class path, name and signature together, then the arguments and the result
// are held to that signature. A refused call gives an empty result from callStatic, and the typed
// calls turn that into a default. The last test goes through the process-wide host, which has to
// be reset to null so that nothing leaks into other tests.
TEST(DesktopHost, FindsMethodsOnlyByClassNameAndSignature) {
    DesktopHost host;
    HostArgs seen;
    ASSERT_TRUE(host.define("game/Host", "show", "(Ljava/lang/String;II)V", [&](const HostArgs& args) {
        seen = args;
        return HostValue{};
    }));
    host.callVoid("game/Host", "show", "(Ljava/lang/String;II)V",
                  {std::string("text"), int32_t{5}, int32_t{1}});
    EXPECT_EQ(seen, (HostArgs{std::string("text"), int32_t{5}, int32_t{1}}));

    // Emptied so that the check at the end can prove that none of the refused calls below ran the
    // function.
    seen.clear();
    EXPECT_FALSE(host.callStatic("game/Other", "show", "(Ljava/lang/String;II)V",
                                 {std::string("t"), int32_t{5}, int32_t{1}}));
    // The arguments fit this signature, but nothing is defined under it; the method with two ints
    // is a different one.
    EXPECT_FALSE(
        host.callStatic("game/Host", "show", "(Ljava/lang/String;I)V", {std::string("t"), int32_t{5}}));
    // Here the method exists, but two arguments arrive for three parameters.
    EXPECT_FALSE(
        host.callStatic("game/Host", "show", "(Ljava/lang/String;II)V", {std::string("t"), int32_t{5}}));
    // A bool in place of the second int is refused, not widened to 1.
    EXPECT_FALSE(host.callStatic("game/Host", "show", "(Ljava/lang/String;II)V",
                                 {std::string("t"), int32_t{5}, true}));
    EXPECT_TRUE(seen.empty());
}

TEST(DesktopHost, ResultsMustMatchTheSignature) {
    DesktopHost host;
    host.define("game/Host", "ready", "()Z", [](const HostArgs&) { return HostValue{true}; });
    // Declared Z but returns an int32_t. The 1 is not read as true; the whole call counts as
    // failed.
    host.define("game/Host", "wrong", "()Z", [](const HostArgs&) { return HostValue{int32_t{1}}; });
    host.define("game/Host", "id", "()Ljava/lang/String;",
                [](const HostArgs&) { return HostValue{std::string("abc")}; });
    EXPECT_TRUE(host.callBool("game/Host", "ready", "()Z"));
    // Asks callStatic, because callBool would answer false both for a failed call and for a real
    // false.
    EXPECT_FALSE(host.callStatic("game/Host", "wrong", "()Z", {}));
    EXPECT_EQ(host.callString("game/Host", "id", "()Ljava/lang/String;"), "abc");
    // A typed read of another kind reads its default.
    EXPECT_EQ(host.callInt("game/Host", "id", "()Ljava/lang/String;"), 0);
    // java.lang.Object is not an accepted parameter type, so define refuses it and stores nothing,
    // as hasMethod confirms.
    EXPECT_FALSE(host.define("game/Host", "bad", "(Ljava/lang/Object;)V",
                             [](const HostArgs&) { return HostValue{}; }));
    EXPECT_FALSE(host.hasMethod("game/Host", "bad", "(Ljava/lang/Object;)V"));
}

TEST(DesktopHost, MethodMayRedefineItselfWhileRunning) {
    DesktopHost host;
    int calls = 0;
    host.define("game/Host", "once", "()V", [&](const HostArgs&) {
        ++calls;
        // Replaces the function that is running at this moment, so the host must keep the old one
        // alive until it returns. The second call reaches the new function, which does not count,
        // and calls stays at 1.
        host.define("game/Host", "once", "()V", [](const HostArgs&) { return HostValue{}; });
        return HostValue{};
    });
    host.callVoid("game/Host", "once", "()V");
    host.callVoid("game/Host", "once", "()V");
    EXPECT_EQ(calls, 1);
}

TEST(DesktopHost, NativesAreCalledBackByName) {
    DesktopHost host;
    std::string payload;
    // std::get and at(0) would throw on a wrong kind or an empty list. The callback can do without
    // checks because the host compares the arguments with the signature first.
    ASSERT_TRUE(
        host.registerNative("push/Bridge", "opened", "(Ljava/lang/String;)V",
                            [&](const HostArgs& args) { payload = std::get<std::string>(args.at(0)); }));
    // A native callback returns nothing, so a signature that promises an int cannot be served.
    EXPECT_FALSE(host.registerNative("push/Bridge", "answer", "()I", [](const HostArgs&) {}));
    EXPECT_TRUE(host.callNative("push/Bridge", "opened", "(Ljava/lang/String;)V", {std::string("{}")}));
    EXPECT_EQ(payload, "{}");
    // An int for the text parameter is refused before the callback runs.
    EXPECT_FALSE(host.callNative("push/Bridge", "opened", "(Ljava/lang/String;)V", {int32_t{1}}));
    EXPECT_FALSE(host.callNative("push/Bridge", "missing", "()V"));
}

TEST(StaticMethodHost, NullHostUntilInstalledAndAfterReset) {
    // The installed host outlives a single test, so start from a known state.
    StaticMethodHost::install(nullptr);
    // current() can be called with nothing installed: it then gives a host that refuses each call
    // and registration.
    EXPECT_FALSE(StaticMethodHost::current().callStatic("game/Host", "ready", "()Z", {}));
    EXPECT_FALSE(
        StaticMethodHost::current().registerNative("game/Host", "cb", "()V", [](const HostArgs&) {}));

    auto desktop = std::make_shared<DesktopHost>();
    desktop->define("game/Host", "ready", "()Z", [](const HostArgs&) { return HostValue{true}; });
    StaticMethodHost::install(desktop);
    EXPECT_TRUE(StaticMethodHost::current().callBool("game/Host", "ready", "()Z"));

    // The same call was true a moment ago, so the false below shows that the desktop host is no
    // longer in use.
    StaticMethodHost::install(nullptr);
    EXPECT_FALSE(StaticMethodHost::current().callBool("game/Host", "ready", "()Z"));
}

}  // namespace
