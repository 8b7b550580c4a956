// The desktop edition of the host, driven through the game's own wrappers: the files it keeps in
// the data folder, the helper programs it would start (recorded, never run), the simulated
// reward video in virtual time, and the identifiers.
#include "host/desktop/DesktopHostServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/AdTarn.h"
#include "bridge/Ext.h"
#include "bridge/GrowthPush.h"
#include "bridge/MyUnityAds.h"
#include "bridge/Settings.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

// Drives the desktop host through the same wrappers the game calls. A call reaches the installed
// DesktopHostServices, which writes files in a temporary data folder or asks to start a helper
// program; the fixture replaces that launcher with one that just records the command. Time is
// virtual: the wall clock starts at this value and moves when the Director is given a frame, while
// due notifications also need services->update(). Installing the services again over the same
// folder stands for a restart of the program.
constexpr int64_t kStart = 1700000000;

// Reads the bytes as they are, line ends included, which formatted reading would skip. A missing
// file gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each line must be a complete JSON document: parse throws on a damaged or empty line, which fails
// the test. A missing file gives an empty list.
std::vector<nlohmann::json> readJsonLines(const fs::path& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mt-desktop-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        // The Director is replaced first, since the clock fixed on the next line belongs to the
        // new instance.
        engine::Director::reset();
        engine::Director::getInstance()->getWallClock().setFixed(kStart);
        engine::FileUtils::reset();
        // Has to be set before the services are installed below, because the host keeps its files
        // in this folder.
        engine::FileUtils::getInstance()->setWritablePath(dataDir.string());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });

        auto& settings = bridge::Settings::getInstance();
        settings.reset();
        settings.hostClassPath = "org/miketroopers/host/HostBridge";
        settings.pushClassPath = "org/miketroopers/host/PushBridge";
        settings.shareLinkAndroid = "https://example.com/android";
        settings.desktopVideoReady = true;
        settings.desktopVideoSeconds = 3;
        settings.desktopSharePages = {
            {"twitter", "https://twitter.example/intent?text={text}"},
            {"facebook", "https://facebook.example/sharer?u={link}&quote={text}"},
            {"line", "https://line.example/share?url={link}&text={text}"},
        };
        services = install(true);
    }

    // The contents of the copies of file moved aside ("<file>.broken-<stamp>[-n]"), by name.
    std::vector<std::string> asidesOf(const std::string& file) const {
        std::vector<std::string> names;
        // Directory order is unspecified, so the matches are sorted by name before they are read.
        // A name without the -n suffix sorts ahead of the same name with one. Calling rfind with
        // position 0 tests for a prefix.
        for (const auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().rfind(file + ".broken-", 0) == 0)
                names.push_back(entry.path());
        std::sort(names.begin(), names.end());
        std::vector<std::string> contents;
        for (const auto& name : names) contents.push_back(readFile(name));
        return contents;
    }

    void TearDown() override {
        // The services go first, while the Director, FileUtils and settings they work with are
        // still set up; the folder is deleted last.
        services.reset();
        engine::setLogSink(nullptr);
        engine::Director::getInstance()->getNotificationCenter().removeAllObservers(this);
        engine::Director::reset();
        engine::FileUtils::reset();
        bridge::Settings::getInstance().reset();
        fs::remove_all(dataDir);
    }

    // Installs a host whose launcher records the command and reports success. When the result is
    // assigned to services, the new host is installed before the old one is destroyed, so
    // destroying an old host must not remove its successor.
    std::unique_ptr<DesktopHostServices> install(bool notifier) {
        DesktopHostOptions options;
        options.launch = [this](const Argv& argv) {
            launched.push_back(argv);
            return true;
        };
        options.notifierAvailable = notifier;
        // Keeps the values that SetUp assigned from being replaced by settings files.
        options.loadSettings = false;
        return installDesktopHost(options);
    }

    bool logged(const std::string& part) const {
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Runs one frame of the given length. The wall clock moves with it, so after advance(2) an
    // entry is stamped kStart + 2. It does not call services->update().
    void advance(float seconds) { engine::Director::getInstance()->mainLoop(seconds); }

    fs::path dataDir;
    std::unique_ptr<DesktopHostServices> services;
    std::vector<Argv> launched;
    std::vector<std::string> logLines;
};

// Entries are compared as whole objects, so an unexpected key would fail too. The event's value is
// not among the stored keys.
TEST_F(DesktopHostTest, AnalyticsAppendsOneJsonLinePerViewAndEvent) {
    Ext::GoogleAnalytics::trackView("MainGame");
    advance(2);
    Ext::GoogleAnalytics::trackEvent("Stage", "play", "5", 0);
    // The byte 0xff cannot occur in UTF-8, and nlohmann::json throws on such text by default when
    // writing it out. The label must come back with U+FFFD in its place.
    Ext::GoogleAnalytics::trackEvent("Shop", "use", "ダウジング\xff",
                                     0);  // a bad byte is replaced, not fatal
    Ext::GoogleAnalytics::trackEvent("GameEvent", "clear", "", 0);

    auto lines = readJsonLines(dataDir / DesktopHostServices::kAnalyticsFile);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"time", kStart}, {"type", "view"}, {"name", "MainGame"}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"time", kStart + 2},
                                        {"type", "event"},
                                        {"category", "Stage"},
                                        {"action", "play"},
                                        {"label", "5"}}));
    EXPECT_EQ(lines[2]["label"], "ダウジング\uFFFD");
    EXPECT_EQ(lines[3]["label"], "");

    // A second launch appends to the same file.
    services = install(true);
    Ext::GoogleAnalytics::trackView("MainGame");
    // Four lines from the first run and one from the second.
    EXPECT_EQ(readJsonLines(dataDir / DesktopHostServices::kAnalyticsFile).size(), 5u);
}

// Follows the schedule through replacing, a restart, coming due and cancelling, checking both the
// list in memory and the file.
TEST_F(DesktopHostTest, LocalNotificationsAreKeptInTheScheduleFileAndShownWhenDue) {
    const std::string text = "ギアノイド襲来！反撃せよ！";
    Ext::LocalNotification::show(text.c_str(), 60, 1);
    Ext::LocalNotification::show(text.c_str(), 3600, 2);
    Ext::LocalNotification::show("-replaced", 120, 1);  // same id: replaces, and a leading '-' is text
    using Entry = DesktopNotifications::Entry;
    // The due time is the clock plus the delay, for instance kStart + 120. Reusing id 1 removes
    // the old entry and adds the new one at the end, so id 2 now comes first.
    EXPECT_EQ(services->notifications().pending(),
              (std::vector<Entry>{{2, text, kStart + 3600}, {1, "-replaced", kStart + 120}}));

    // The schedule outlives the program.
    services = install(true);
    EXPECT_EQ(services->notifications().pending().size(), 2u);
    auto stored = nlohmann::json::parse(readFile(dataDir / DesktopHostServices::kNotificationsFile));
    EXPECT_EQ(stored["notifications"].size(), 2u);

    // One second before the due time nothing is shown. At exactly kStart + 120 the entry is due,
    // so reaching the time is enough and it need not be passed.
    advance(119);
    services->update();
    EXPECT_TRUE(launched.empty());
    advance(1);
    services->update();
    ASSERT_EQ(launched.size(), 1u);
    // The "--" ends the options, so notify-send takes "-replaced" as text and not as a switch.
    EXPECT_EQ(launched[0], (Argv{"notify-send", "--", "ミケトルーパーズ", "-replaced"}));

    Ext::LocalNotification::cancel(2);
    Ext::LocalNotification::cancel(7);  // nothing under that id: harmless
    EXPECT_TRUE(services->notifications().pending().empty());
    // Read again from disk to show that cancelling also rewrites the file; otherwise the entry
    // would return after a restart.
    stored = nlohmann::json::parse(readFile(dataDir / DesktopHostServices::kNotificationsFile));
    EXPECT_TRUE(stored["notifications"].empty());
}

TEST_F(DesktopHostTest, WithoutANotifierDueNotificationsAreLoggedOnly) {
    services = install(false);
    Ext::LocalNotification::show("通知です", 1, 1);
    advance(1);
    services->update();
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(logged("通知です"));
    // An entry that was only logged counts as delivered and leaves the schedule, so it is not
    // logged again on the next update.
    EXPECT_TRUE(services->notifications().pending().empty());
}

TEST_F(DesktopHostTest, BrokenScheduleIsMovedAsideNotLost) {
    // The running host is dropped first, so that it cannot write to the file while the damaged
    // text is put in its place.
    services.reset();
    // Valid JSON of the wrong shape: the id is a text where a number is needed.
    const std::string broken = R"({"notifications": [{"id": "one"}]})";
    std::ofstream(dataDir / DesktopHostServices::kNotificationsFile) << broken;
    services = install(true);
    EXPECT_TRUE(services->notifications().pending().empty());
    // The copy set aside must hold the original text unchanged. After that the host carries on
    // with an empty schedule and accepts new entries.
    EXPECT_EQ(asidesOf(DesktopHostServices::kNotificationsFile), std::vector<std::string>{broken});
    EXPECT_TRUE(logged(DesktopHostServices::kNotificationsFile));
    Ext::LocalNotification::show("again", 10, 1);
    EXPECT_EQ(services->notifications().pending().size(), 1u);
}

// Damages each file twice, with a restart after each. Both copies must survive, so the second
// needs a name the first has not taken.
TEST_F(DesktopHostTest, SecondDamagedHostFileNeverReplacesTheFirstCopy) {
    for (const char* file : {DesktopHostServices::kNotificationsFile, DesktopHostServices::kUniqueIdFile}) {
        SCOPED_TRACE(file);
        for (const char* damaged : {"first damage", "second damage"}) {
            services.reset();
            std::ofstream(dataDir / file) << damaged;
            services = install(true);
            // Asking for the id makes the host read the id file and replace the damaged one, so
            // the second round again starts from a file the host wrote.
            AdTarn::getUniqueId();
        }
        EXPECT_EQ(asidesOf(file), (std::vector<std::string>{"first damage", "second damage"}));
    }
}

TEST_F(DesktopHostTest, ScheduleWithNumbersPastTheirRangeIsRefusedAndNamed) {
    struct Case {
        const char* schedule;
        const char* logged;
    };
    // 4294967297 is 2^32 + 1 and would turn into the valid id 1 if cut to 32 bits.
    // 18446744073709551615 would become -1 as a signed 64-bit time. These and the negative time
    // are refused when the entry is checked; 1e400 fails earlier, while the text is parsed, so its
    // message names the place instead.
    const Case cases[] = {
        {R"({"notifications": [{"id": 4294967297, "text": "x", "due": 1}]})",
         "an entry without a whole-number id"},
        {R"({"notifications": [{"id": 1, "text": "x", "due": 18446744073709551615}]})",
         "an entry without a whole-number id"},
        {R"({"notifications": [{"id": 1, "text": "x", "due": -5}]})", "an entry without a whole-number id"},
        {R"({"notifications": [{"id": 1, "text": "x", "due": 1e400}]})",
         "not a schedule (notifications[0].due: the number 1e400 is out of range)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schedule);
        services.reset();
        // Three rows expect the same message, so lines from an earlier row must not count.
        logLines.clear();
        std::ofstream(dataDir / DesktopHostServices::kNotificationsFile) << c.schedule;
        services = install(true);
        EXPECT_TRUE(services->notifications().pending().empty());
        EXPECT_TRUE(logged(c.logged));
    }
}

TEST_F(DesktopHostTest, SharingOpensTheServicesSharePageWithTheTextEncoded) {
    const std::string text = "猫 & dog #1\n100%";
    // 猫 becomes its three UTF-8 bytes, E7 8C AB, the space %20 and the newline %0A. A bare "&" or
    // "#" would end the parameter, and a bare "%" would look like the start of an escape.
    const std::string encoded = "%E7%8C%AB%20%26%20dog%20%231%0A100%25";
    const std::string link = "https%3A%2F%2Fexample.com%2Fandroid";
    Ext::SnsShare::showTweetDialog(text.c_str(), "share/cara01_01.png");
    Ext::SnsShare::showFbDialog(text.c_str(), "share/cara02_01.png");
    Ext::SnsShare::showLineDialog(text.c_str(), "share/cara03_01.png");
    Ext::SnsShare::showFbDialog(text.c_str());
    Ext::SnsShare::showLineDialog(text.c_str());
    const std::vector<Argv> expected = {
        {"xdg-open", "https://twitter.example/intent?text=" + encoded},
        {"xdg-open", "https://facebook.example/sharer?u=" + link + "&quote=" + encoded},
        {"xdg-open", "https://line.example/share?url=" + link + "&text=" + encoded},
        {"xdg-open", "https://facebook.example/sharer?u=" + link + "&quote=" + encoded},
        {"xdg-open", "https://line.example/share?url=" + link + "&text=" + encoded},
    };
    EXPECT_EQ(launched, expected);
    // A share page's address has no place for the picture, so its path is logged and does not
    // appear in the command.
    EXPECT_TRUE(logged("share/cara01_01.png"));

    // A text holding a placeholder is filled once, as text.
    launched.clear();
    // If the placeholders were filled one after the other over the whole address, the {link}
    // inside the text would turn into the share link. It has to come out as %7Blink%7D.
    Ext::SnsShare::showTweetDialog("{link}{text}", "");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0][1], "https://twitter.example/intent?text=%7Blink%7D%7Btext%7D");

    // No page for the service: nothing opens.
    launched.clear();
    bridge::Settings::getInstance().desktopSharePages.erase("line");
    Ext::SnsShare::showLineDialog("text");
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(logged("no share page for line.android"));
}

// Whatever is accepted becomes an argument of a program, so the check has to happen before the
// launch.
TEST_F(DesktopHostTest, OpenUrlOpensOnlyWebAddresses) {
    Ext::OpenUrl::show("https://example.com/store?id=1");
    Ext::OpenUrl::show("http://example.com/");
    // Other schemes, an option-like text, an address without a host, and ones containing a space
    // or a newline. None may start a program, which the two-entry list below confirms.
    for (const char* refused : {"file:///etc/passwd", "-e", "javascript:alert(1)", "https://", "https://a b",
                                "https://x\n--help", "", "mailto:someone@example.com"}) {
        Ext::OpenUrl::show(refused);
    }
    EXPECT_EQ(launched, (std::vector<Argv>{{"xdg-open", "https://example.com/store?id=1"},
                                           {"xdg-open", "http://example.com/"}}));
}

// The video runs on the time given to the Director's frames and posts its notification once when
// its 3 seconds are over; services->update() is not needed.
TEST_F(DesktopHostTest, RewardVideoFinishesAfterItsSecondsOfDirectorTime) {
    int finished = 0;
    engine::Director::getInstance()->getNotificationCenter().addObserver(
        this, [&finished](engine::Ref*) { ++finished; }, "ad_movie_finish");
    ASSERT_TRUE(MyUnityAds::canShowVideo());
    MyUnityAds::showVideo();
    EXPECT_FALSE(MyUnityAds::canShowVideo());  // one video at a time
    // Ignored while the first video runs. If it started another, finished would pass 1 during the
    // hundred frames further down.
    MyUnityAds::showVideo();
    // 29 frames of 0.1 make 2.9 seconds, just short of 3. Two more follow because 0.1f is not
    // exact and thirty of them may add up to slightly less than 3.
    for (int frame = 0; frame < 29; ++frame) advance(0.1f);
    EXPECT_EQ(finished, 0);
    advance(0.1f);
    advance(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(MyUnityAds::canShowVideo());
    for (int frame = 0; frame < 100; ++frame) advance(0.1f);
    EXPECT_EQ(finished, 1);

    // A paused frame loop (the background) holds the video.
    MyUnityAds::showVideo();
    // The loop is still called with ten seconds' worth of frames, but a paused Director does not
    // pass that time on to the video. After resume the full 3 seconds are still to run.
    engine::Director::getInstance()->pause();
    for (int frame = 0; frame < 100; ++frame) advance(0.1f);
    EXPECT_EQ(finished, 1);
    engine::Director::getInstance()->resume();
    for (int frame = 0; frame < 31; ++frame) advance(0.1f);
    EXPECT_EQ(finished, 2);

    // The setting is read when a wrapper is called, so the change takes effect without a new
    // install, and showVideo then starts nothing.
    bridge::Settings::getInstance().desktopVideoReady = false;
    EXPECT_FALSE(MyUnityAds::canShowVideo());
    MyUnityAds::showVideo();
    for (int frame = 0; frame < 50; ++frame) advance(0.1f);
    EXPECT_EQ(finished, 2);
}

// The id has to stay the same across calls and restarts, so it is compared with the file as well
// as with what the wrapper returns.
TEST_F(DesktopHostTest, UniqueIdIsMadeOnceAndKeptAndTheVersionIsTheBuilds) {
    std::string id = AdTarn::getUniqueId();
    // 32 lowercase hexadecimal digits; the file holds them followed by a newline.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(AdTarn::getUniqueId(), id);
    services = install(true);
    EXPECT_EQ(AdTarn::getUniqueId(), id);
    EXPECT_EQ(readFile(dataDir / DesktopHostServices::kUniqueIdFile), id + "\n");
    EXPECT_EQ(AdTarn::getVersionNo(), MT_VERSION);

    // A damaged id file is kept aside and replaced.
    services.reset();
    std::ofstream(dataDir / DesktopHostServices::kUniqueIdFile) << "not an id";
    services = install(true);
    std::string fresh = AdTarn::getUniqueId();
    EXPECT_EQ(fresh.size(), 32u);
    // The old id cannot be recovered from the damaged file, so a new one is made, and the damaged
    // text stays readable in the copy.
    EXPECT_NE(fresh, id);
    EXPECT_EQ(asidesOf(DesktopHostServices::kUniqueIdFile), std::vector<std::string>{"not an id"});
}

// The calls add up in one JSON record. Setting the same tag twice stores it once, while the two
// badge clears are counted as 2.
TEST_F(DesktopHostTest, PushCallsAreRecordedWithoutTheSecret) {
    using growthpush::GrowthPush;
    GrowthPush::initialize(4321, "never-store-me", growthpush::GPEnvironmentProduction, false);
    GrowthPush::registerDeviceToken("1234567890123456");
    GrowthPush::setDeviceTags();
    GrowthPush::setTag("Android");
    GrowthPush::setTag("Android");
    GrowthPush::clearBadge();
    GrowthPush::clearBadge();
    // Kept as raw text as well, so that the secret can be searched for under whatever key it might
    // have been stored.
    std::string stored = readFile(dataDir / DesktopHostServices::kPushFile);
    auto record = nlohmann::json::parse(stored);
    EXPECT_EQ(record["application_id"], 4321);
    EXPECT_EQ(record["environment"], "production");
    EXPECT_EQ(record["debug"], false);
    EXPECT_EQ(record["sender_id"], "1234567890123456");
    EXPECT_EQ(record["device_tags"], true);
    // In nlohmann::json, braces around a single text make an array with one element, not a plain
    // string.
    EXPECT_EQ(record["tags"], (nlohmann::json{"Android"}));
    EXPECT_EQ(record["badge_clears"], 2);
    EXPECT_EQ(stored.find("never-store-me"), std::string::npos);
    EXPECT_FALSE(logged("never-store-me"));
}

TEST_F(DesktopHostTest, EveryMethodIsDefinedUnderTheBridgesNamesAndLeavingUninstallsIt) {
    struct Method {
        const char* classPath;
        const char* name;
        const char* signature;
    };
    // The names and signatures must match what the wrappers ask for letter by letter, or the call
    // finds no method and does nothing. The first and last groups use the class paths SetUp put in
    // the settings; the identifiers have a fixed class of their own.
    const Method methods[] = {
        {"org/miketroopers/host/HostBridge", "showLocalNotification", "(Ljava/lang/String;II)V"},
        {"org/miketroopers/host/HostBridge", "cancelLocalNotification", "(I)V"},
        {"org/miketroopers/host/HostBridge", "trackView", "(Ljava/lang/String;)V"},
        {"org/miketroopers/host/HostBridge", "trackEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"org/miketroopers/host/HostBridge", "showOpenUrl", "(Ljava/lang/String;)V"},
        {"org/miketroopers/host/HostBridge", "snsPost",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"org/miketroopers/host/HostBridge", "showShareDialogJava",
         "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"org/miketroopers/host/HostBridge", "canShowVideo", "()Z"},
        {"org/miketroopers/host/HostBridge", "showVideo", "()V"},
        {"jp/tarn/AdTarn/AdTarn", "getVersionNo", "()Ljava/lang/String;"},
        {"jp/tarn/AdTarn/AdTarn", "getUniqueId", "()Ljava/lang/String;"},
        {"org/miketroopers/host/PushBridge", "initialize", "(ILjava/lang/String;IZ)V"},
        {"org/miketroopers/host/PushBridge", "registerDeviceToken", "(Ljava/lang/String;)V"},
        {"org/miketroopers/host/PushBridge", "setDeviceTags", "()V"},
        {"org/miketroopers/host/PushBridge", "setTag", "(Ljava/lang/String;)V"},
        {"org/miketroopers/host/PushBridge", "clearBadge", "()V"},
    };
    for (const auto& m : methods) {
        EXPECT_TRUE(services->host().hasMethod(m.classPath, m.name, m.signature)) << m.name;
    }
    // Destroying the services uninstalls the host. desktopVideoReady is still true here, so the
    // false that follows comes from the missing host, and the id reads as empty.
    services.reset();
    EXPECT_FALSE(MyUnityAds::canShowVideo());
    EXPECT_EQ(AdTarn::getUniqueId(), "");
}

}  // namespace
