// The game's host wrappers against the host's real Java classes in a JVM: each wrapper's Java
// method, signature and arguments, the no-ops of a host without the methods, and the natives the
// host calls back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/AdTarn.h"
#include "bridge/Ext.h"
#include "bridge/GrowthPush.h"
#include "bridge/MyUnityAds.h"
#include "bridge/NativeEntryPoints.h"
#include "bridge/Settings.h"
#include "engine/base/Log.h"
#include "engine/host/JniHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

namespace {

using engine::HostArgs;
using engine::HostValue;
using engine::JniHost;
using engine::StaticMethodHost;

// Calls the game's wrapper functions against real Java classes in one JVM shared by the whole test
// program. The fixture installs a LookupLog as the static-method host, so a wrapper's call passes
// through the log to JniHost and on into Java, where a recorder class keeps what it heard. Tests
// compare both ends: the lookup made in C++ and the call received in Java. For the way back, a
// test registers the natives and then has the recorder trigger them. The installed host, settings,
// log sink and notification center are global, so the fixture sets them up and clears them around
// a test.
constexpr const char* kHostClass = "org/miketroopers/host/HostBridge";
constexpr const char* kPushClass = "org/miketroopers/host/PushBridge";
constexpr const char* kRecorder = "org/miketroopers/host/test/Recorder";
constexpr const char* kEmptyHost = "org/miketroopers/host/test/EmptyHost";

// Creates the JVM once for the whole run, because JNI does not support several JVMs in one
// process. There is no matching teardown, so the JVM lives until the process ends and the fixtures
// share it.
class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        // A failed start leaves its reason in error, which the assertion on the next line prints.
        vm = JniHost::createJavaVm(MT_JAVA_CLASSES, &error);
        ASSERT_NE(vm, nullptr) << error;
    }
    static inline JavaVM* vm = nullptr;
};

// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object and deletes it; nothing here may do so.
const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

namespace {

// Passes every call to the JVM and keeps what was looked up, so the tests see the exact class,
// name and signature the wrappers used.
class LookupLog final : public StaticMethodHost {
public:
    // One callStatic request as the wrapper made it. The arguments are kept by value so they can
    // be compared after the wrapper has returned.
    struct Lookup {
        std::string classPath, name, signature;
        HostArgs args;
    };

    explicit LookupLog(std::shared_ptr<JniHost> jni) : jni_(std::move(jni)) {}

    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature, const HostArgs& args) override {
        // Recorded before forwarding, so a lookup is in the log even when Java has no such class
        // or method. The result then goes back unchanged, and the wrapper behaves as it would on
        // JniHost alone.
        lookups.push_back({classPath, name, signature, args});
        return jni_->callStatic(classPath, name, signature, args);
    }
    // Registrations are passed on without being logged; lookups holds calls into Java and nothing
    // else.
    bool registerNative(const std::string& classPath, const std::string& name, const std::string& signature,
                        engine::NativeMethod fn) override {
        return jni_->registerNative(classPath, name, signature, std::move(fn));
    }

    std::vector<Lookup> lookups;

private:
    std::shared_ptr<JniHost> jni_;
};

// Splits text and keeps empty fields, since an empty argument is still an argument. With ';' as
// separator, "a;;b" gives "a", "", "b", and "a;" gives "a", "".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    // No text means no calls were heard, so the result is an empty list and not a list with one
    // empty call.
    if (text.empty()) return parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline reports nothing after a final separator, so the last empty field is added by hand.
    // The null text case depends on it: its empty argument comes last and would otherwise vanish
    // from {"trackView", ""}.
    if (text.back() == separator) parts.emplace_back();
    return parts;
}

class HostBridgeTest : public ::testing::Test {
protected:
    // The order matters: reset() clears the settings, so the class paths are assigned after it,
    // and the JniHost must exist before the log that wraps it can be installed.
    void SetUp() override {
        ASSERT_NE(JvmEnvironment::vm, nullptr);
        auto& settings = bridge::Settings::getInstance();
        settings.reset();
        settings.hostClassPath = kHostClass;
        settings.pushClassPath = kPushClass;
        jni = std::make_shared<JniHost>(JvmEnvironment::vm);
        lookups = std::make_shared<LookupLog>(jni);
        StaticMethodHost::install(lookups);
        // Sent through jni and not through the installed host, so it leaves no entry in the log.
        jni->callVoid(kRecorder, "install", "()V");
        // The sink captures this fixture, which is why TearDown has to remove it before logLines
        // is destroyed.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        // Comes first because most JNI functions must not be called while an exception is pending,
        // and the uninstall below is such a call. It also makes a wrapper that leaves a Java
        // exception behind fail its test.
        EXPECT_FALSE(jni->env()->ExceptionCheck());
        engine::setLogSink(nullptr);
        jni->callVoid(kRecorder, "uninstall", "()V");
        // The callback and the observers may refer to locals of a test body that has already
        // ended, so both are dropped before another test can trigger them.
        growthpush::GrowthPush::setOpenNotificationCallback(nullptr);
        engine::Director::getInstance()->getNotificationCenter().removeAllObservers(this);
        StaticMethodHost::install(nullptr);
        bridge::Settings::getInstance().reset();
    }

    // The calls the Java recorder heard since the last take, each split into name and arguments.
    std::vector<std::vector<std::string>> javaCalls() {
        std::vector<std::vector<std::string>> calls;
        // Character 0x1e stands between calls and 0x1f between a call's name and its arguments. A
        // newline would not do as separator, because the share text contains one.
        for (const auto& call :
             split(jni->callString(kRecorder, "takeCalls", "()Ljava/lang/String;"), '\x1e')) {
            calls.push_back(split(call, '\x1f'));
        }
        return calls;
    }

    // The lookups the wrappers made, without the test's own calls to the recorder.
    std::vector<LookupLog::Lookup> wrapperLookups() {
        std::vector<LookupLog::Lookup> made;
        for (auto& lookup : lookups->lookups) {
            if (lookup.classPath != kRecorder) made.push_back(lookup);
        }
        // Emptied after reading, so the next round of a table test sees the lookups of its own
        // call alone.
        lookups->lookups.clear();
        return made;
    }

    // The test's direct way into Java. Calls made here bypass the log and keep working when the
    // installed host is replaced.
    std::shared_ptr<JniHost> jni;
    std::shared_ptr<LookupLog> lookups;
    std::vector<std::string> logLines;
};

// Mixes Japanese, a newline, URL characters and "%d", so a wrapper that changed the encoding or
// treated the text as a format string would be caught.
const std::string kShareText = "ミケトルーパーズvsギアノイド\n【Android】 https://example.com/a?x=1&y=%d";
const std::string kImage = "share/cara01_01.png";

// Runs the table below one wrapper at a time and checks the lookup in C++ against the call as Java
// received it. A wrong signature shows up in the first, a damaged argument in the second.
TEST_F(HostBridgeTest, EachWrapperCallsItsJavaMethodWithItsSignatureAndArguments) {
    const std::string snsPost = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    const std::string shareDialog = "(Ljava/lang/String;Ljava/lang/String;)V";
    struct Case {
        // Printed with a failure to tell which row it came from.
        const char* what;
        std::function<void()> call;
        std::string classPath;
        std::string name;
        std::string signature;
        HostArgs args;
        std::vector<std::string> heard;  // the Java method and its arguments as Java saw them
    };
    // Some rows fix a choice the wrapper makes. Facebook with a picture goes to snsPost as
    // "com.facebook.katana", without one to showShareDialogJava as "facebook.katana". An event's
    // value, 7 in one row, is not passed on, and a null text arrives as "". The url row holds 𥝱,
    // which takes four bytes in UTF-8 but a surrogate pair in JNI's modified UTF-8, so unconverted
    // bytes would not arrive intact.
    const std::vector<Case> cases = {
        {"notification",
         [] { Ext::LocalNotification::show("ギアノイド襲来！反撃せよ！", 3540, 1); },
         kHostClass,
         "showLocalNotification",
         "(Ljava/lang/String;II)V",
         {std::string("ギアノイド襲来！反撃せよ！"), int32_t{3540}, int32_t{1}},
         {"showLocalNotification", "ギアノイド襲来！反撃せよ！", "3540", "1"}},
        {"cancel",
         [] { Ext::LocalNotification::cancel(2); },
         kHostClass,
         "cancelLocalNotification",
         "(I)V",
         {int32_t{2}},
         {"cancelLocalNotification", "2"}},
        {"view",
         [] { Ext::GoogleAnalytics::trackView("MainGame"); },
         kHostClass,
         "trackView",
         "(Ljava/lang/String;)V",
         {std::string("MainGame")},
         {"trackView", "MainGame"}},
        {"event drops value",
         [] { Ext::GoogleAnalytics::trackEvent("Quest", "QuestCleared", "tapCount_100", 7); },
         kHostClass,
         "trackEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("Quest"), std::string("QuestCleared"), std::string("tapCount_100")},
         {"trackEvent", "Quest", "QuestCleared", "tapCount_100"}},
        {"event with empty label",
         [] { Ext::GoogleAnalytics::trackEvent("GameEvent", "clear", "", 0); },
         kHostClass,
         "trackEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("GameEvent"), std::string("clear"), std::string("")},
         {"trackEvent", "GameEvent", "clear", ""}},
        {"url",
         [] { Ext::OpenUrl::show("https://example.com/store?id=𥝱"); },
         kHostClass,
         "showOpenUrl",
         "(Ljava/lang/String;)V",
         {std::string("https://example.com/store?id=𥝱")},
         {"showOpenUrl", "https://example.com/store?id=𥝱"}},
        {"tweet",
         [] { Ext::SnsShare::showTweetDialog(kShareText.c_str(), kImage.c_str()); },
         kHostClass,
         "snsPost",
         snsPost,
         {kShareText, kImage, std::string("com.twitter")},
         {"snsPost", kShareText, kImage, "com.twitter"}},
        {"facebook with picture",
         [] { Ext::SnsShare::showFbDialog(kShareText.c_str(), kImage.c_str()); },
         kHostClass,
         "snsPost",
         snsPost,
         {kShareText, kImage, std::string("com.facebook.katana")},
         {"snsPost", kShareText, kImage, "com.facebook.katana"}},
        {"line with picture",
         [] { Ext::SnsShare::showLineDialog(kShareText.c_str(), kImage.c_str()); },
         kHostClass,
         "snsPost",
         snsPost,
         {kShareText, kImage, std::string("line.android")},
         {"snsPost", kShareText, kImage, "line.android"}},
        {"facebook text only",
         [] { Ext::SnsShare::showFbDialog(kShareText.c_str()); },
         kHostClass,
         "showShareDialogJava",
         shareDialog,
         {kShareText, std::string("facebook.katana")},
         {"showShareDialogJava", kShareText, "facebook.katana"}},
        {"line text only",
         [] { Ext::SnsShare::showLineDialog(kShareText.c_str()); },
         kHostClass,
         "showShareDialogJava",
         shareDialog,
         {kShareText, std::string("line.android")},
         {"showShareDialogJava", kShareText, "line.android"}},
        {"null text",
         [] { Ext::GoogleAnalytics::trackView(nullptr); },
         kHostClass,
         "trackView",
         "(Ljava/lang/String;)V",
         {std::string("")},
         {"trackView", ""}},
        {"video", [] { MyUnityAds::showVideo(); }, kHostClass, "showVideo", "()V", {}, {"showVideo"}},
        {"push initialise",
         [] {
             growthpush::GrowthPush::initialize(12345, "pushSecret", growthpush::GPEnvironmentProduction,
                                                false);
         },
         kPushClass,
         "initialize",
         "(ILjava/lang/String;IZ)V",
         {int32_t{12345}, std::string("pushSecret"), int32_t{2}, false},
         {"initialize", "12345", "pushSecret", "2", "false"}},
        {"push register",
         [] { growthpush::GrowthPush::registerDeviceToken("1234567890123456"); },
         kPushClass,
         "registerDeviceToken",
         "(Ljava/lang/String;)V",
         {std::string("1234567890123456")},
         {"registerDeviceToken", "1234567890123456"}},
        {"push device tags",
         [] { growthpush::GrowthPush::setDeviceTags(); },
         kPushClass,
         "setDeviceTags",
         "()V",
         {},
         {"setDeviceTags"}},
        {"push tag",
         [] { growthpush::GrowthPush::setTag("Android"); },
         kPushClass,
         "setTag",
         "(Ljava/lang/String;)V",
         {std::string("Android")},
         {"setTag", "Android"}},
        {"push badge",
         [] { growthpush::GrowthPush::clearBadge(); },
         kPushClass,
         "clearBadge",
         "()V",
         {},
         {"clearBadge"}},
    };
    for (const auto& c : cases) {
        c.call();
        auto made = wrapperLookups();
        // Fatal because made[0] is read next. It also proves that the wrapper made a single lookup
        // and did not try a second method.
        ASSERT_EQ(made.size(), 1u) << c.what;
        EXPECT_EQ(made[0].classPath, c.classPath) << c.what;
        EXPECT_EQ(made[0].name, c.name) << c.what;
        EXPECT_EQ(made[0].signature, c.signature) << c.what;
        EXPECT_EQ(made[0].args, c.args) << c.what;
        auto heard = javaCalls();
        ASSERT_EQ(heard.size(), 1u) << c.what;
        EXPECT_EQ(heard[0], c.heard) << c.what;
    }
}

// The getters return what Java answers at that moment. Asking for readiness before and after the
// switch shows that the first answer is not remembered.
TEST_F(HostBridgeTest, VideoReadinessAndIdentifiersComeFromJava) {
    EXPECT_FALSE(MyUnityAds::canShowVideo());
    jni->callVoid(kRecorder, "setVideoReady", "(Z)V", {true});
    EXPECT_TRUE(MyUnityAds::canShowVideo());

    // The id holds a character beyond 16 bits, so the conversion of a returned string is tested as
    // well as that of an argument.
    jni->callVoid(kRecorder, "setIdentity", "(Ljava/lang/String;Ljava/lang/String;)V",
                  {std::string("1.2.0"), std::string("id-𥝱-42")});
    EXPECT_EQ(AdTarn::getVersionNo(), "1.2.0");
    EXPECT_EQ(AdTarn::getUniqueId(), "id-𥝱-42");

    auto made = wrapperLookups();
    // Two readiness checks, then the version and the id, which is why the indexes below skip 1.
    // The setup calls go through jni and are not counted.
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].classPath, kHostClass);
    EXPECT_EQ(made[0].name, "canShowVideo");
    EXPECT_EQ(made[0].signature, "()Z");
    // The identifiers are looked up in a fixed class, not in the class path taken from the
    // settings.
    EXPECT_EQ(made[2].classPath, "jp/tarn/AdTarn/AdTarn");
    EXPECT_EQ(made[2].name, "getVersionNo");
    EXPECT_EQ(made[2].signature, "()Ljava/lang/String;");
    EXPECT_EQ(made[3].classPath, "jp/tarn/AdTarn/AdTarn");
    EXPECT_EQ(made[3].name, "getUniqueId");
    EXPECT_EQ(made[3].signature, "()Ljava/lang/String;");

    // Video start logs its line first.
    MyUnityAds::showVideo();
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "MyUnityAds::showVideo"), logLines.end());
}

// Covers the ways a host can lack the methods. A wrapper must then return quietly, reach no Java
// method and leave no exception pending.
TEST_F(HostBridgeTest, HostWithoutTheMethodsMakesEveryWrapperANoOp) {
    // The recorder would now answer true, so a false from canShowVideo below shows that it was not
    // asked.
    jni->callVoid(kRecorder, "setVideoReady", "(Z)V", {true});
    // Goes through the wrappers that return nothing and hands back canShowVideo's answer, the one
    // result the loop can check.
    auto callEverything = [] {
        Ext::LocalNotification::show("text", 10, 1);
        Ext::LocalNotification::cancel(1);
        Ext::GoogleAnalytics::trackView("MainGame");
        Ext::GoogleAnalytics::trackEvent("Shop", "use", "name", 0);
        Ext::OpenUrl::show("https://example.com");
        Ext::SnsShare::showTweetDialog("t", "i");
        Ext::SnsShare::showFbDialog("t", "i");
        Ext::SnsShare::showLineDialog("t", "i");
        Ext::SnsShare::showFbDialog("t");
        Ext::SnsShare::showLineDialog("t");
        MyUnityAds::showVideo();
        growthpush::GrowthPush::initialize(1, "secret", growthpush::GPEnvironmentProduction, false);
        growthpush::GrowthPush::registerDeviceToken("1234567890123456");
        growthpush::GrowthPush::setDeviceTags();
        growthpush::GrowthPush::setTag("Android");
        growthpush::GrowthPush::clearBadge();
        return MyUnityAds::canShowVideo();
    };
    // Three different failures: a class that loads but lacks the methods, a class that does not
    // exist, and an empty path.
    for (const char* classPath : {kEmptyHost, "org/miketroopers/host/NoSuchClass", ""}) {
        bridge::Settings::getInstance().hostClassPath = classPath;
        bridge::Settings::getInstance().pushClassPath = classPath;
        EXPECT_FALSE(callEverything()) << classPath;
        EXPECT_TRUE(javaCalls().empty()) << classPath;
        // Checked per path because a failed class or method lookup raises a Java error, such as
        // NoSuchMethodError. Left pending, it would disturb the JNI calls of the next round.
        EXPECT_FALSE(jni->env()->ExceptionCheck()) << classPath;
    }

    // The identifiers of a host without the service's class read empty; so does everything on the
    // null host.
    StaticMethodHost::install(nullptr);
    EXPECT_EQ(AdTarn::getVersionNo(), "");
    EXPECT_EQ(AdTarn::getUniqueId(), "");
    // The class path is valid again, so the missing host is the one reason left for the calls to
    // do nothing. The recorder can still be read, since javaCalls goes through jni.
    bridge::Settings::getInstance().hostClassPath = kHostClass;
    EXPECT_FALSE(callEverything());
    EXPECT_TRUE(javaCalls().empty());
}

TEST_F(HostBridgeTest, WatchedVideoPostsAdMovieFinish) {
    // Java can call a native method only once it is registered; without this, finishVideo would
    // end in an UnsatisfiedLinkError.
    ASSERT_TRUE(NativeEntryPoints::registerAll());
    int heard = 0;
    engine::Director::getInstance()->getNotificationCenter().addObserver(
        this, [&heard](engine::Ref*) { ++heard; }, "ad_movie_finish");
    jni->callVoid(kRecorder, "finishVideo", "()V");
    // The count is right as soon as the Java call returns, so the notification is delivered during
    // that call. The second round shows that the observer stays registered and hears one
    // notification per video.
    EXPECT_EQ(heard, 1);
    jni->callVoid(kRecorder, "finishVideo", "()V");
    EXPECT_EQ(heard, 2);
}

// Follows a push from Java to a member function of an application object: first a payload with
// nested values, then two that cannot be parsed, then a push after the callback was removed.
TEST_F(HostBridgeTest, OpenedPushReachesTheCallbackWithItsPayload) {
    ASSERT_TRUE(NativeEntryPoints::registerAll());
    std::vector<engine::Value> payloads;
    struct Application {
        std::vector<engine::Value>* seen;
        void didReceiveRemoteNotification(const engine::Value& payload) { seen->push_back(payload); }
    } application{&payloads};
    // Registered with the address of a local object, so the callback must be gone before that
    // object is. The test clears it at the end and TearDown clears it again in case an assertion
    // returns early.
    growthpush::GrowthPush::setOpenNotificationCallback(&application,
                                                        &Application::didReceiveRemoteNotification);

    jni->callVoid(kRecorder, "openNotification", "(Ljava/lang/String;)V",
                  {std::string(R"({"message":"𥝱ミケ","count":3,"tags":[true,1.5,null]})")});
    ASSERT_EQ(payloads.size(), 1u);
    const auto& payload = payloads[0].asValueMap();
    EXPECT_EQ(payload.at("message").asString(), "𥝱ミケ");
    EXPECT_EQ(payload.at("count").asInt(), 3);
    const auto& tags = payload.at("tags").asValueVector();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_TRUE(tags[0].asBool());
    EXPECT_DOUBLE_EQ(tags[1].asDouble(), 1.5);
    EXPECT_TRUE(tags[2].isNull());

    // Not JSON: the app was still opened from a push, so the callback runs with a null payload.
    jni->callVoid(kRecorder, "openNotification", "(Ljava/lang/String;)V", {std::string("{broken")});
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_TRUE(payloads[1].isNull());
    // Well-formed as JSON text, but 1e400 lies beyond the largest double, about 1.8e308. The whole
    // payload is refused, and the callback still runs with null.
    jni->callVoid(kRecorder, "openNotification", "(Ljava/lang/String;)V",
                  {std::string(R"({"count":1e400})")});
    ASSERT_EQ(payloads.size(), 3u);
    EXPECT_TRUE(payloads[2].isNull());
    EXPECT_NE(
        std::find(logLines.begin(), logLines.end(),
                  "GrowthPush: the opened notification's payload is not JSON (count: the number 1e400 is out "
                  "of range)"),
        logLines.end());

    // With the callback removed, an opened push has nobody to tell, so the count stays at 3.
    growthpush::GrowthPush::setOpenNotificationCallback(nullptr);
    jni->callVoid(kRecorder, "openNotification", "(Ljava/lang/String;)V", {std::string("{}")});
    EXPECT_EQ(payloads.size(), 3u);
}

TEST_F(HostBridgeTest, PushSecretNeverReachesTheLog) {
    growthpush::GrowthPush::initialize(7, "do-not-log-me", growthpush::GPEnvironmentProduction, false);
    // Proves that initialize really reached Java. Without it, the search below would also pass if
    // the call had done nothing.
    ASSERT_EQ(javaCalls().size(), 1u);
    for (const auto& line : logLines) EXPECT_EQ(line.find("do-not-log-me"), std::string::npos) << line;
}

}  // namespace
