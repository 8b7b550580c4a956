// The settings file: values by key and type, the data folder's file over the resources', broken
// files that change nothing, and credentials that never reach a log line.
#include "bridge/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
using bridge::Settings;

// Checks how bridge::Settings turns JSON into typed values. A test gets its own temporary
// directory with a resources folder and a data folder, and FileUtils is pointed at both, so load()
// finds the shipped file in one and the player's file, whose values win, in the other. The table
// test instead hands JSON text straight to merge() and reads its result and log lines. Settings,
// FileUtils and the log sink are global, so the fixture sets them before a test and clears them
// after it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // pattern holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "mt-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "resources");
        fs::create_directories(root / "data");
        engine::FileUtils::reset();
        engine::FileUtils::getInstance()->setSearchPaths({(root / "resources").string()});
        engine::FileUtils::getInstance()->setWritablePath((root / "data").string());
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        Settings::getInstance().reset();
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before logLines goes away.
        engine::setLogSink(nullptr);
        engine::FileUtils::reset();
        Settings::getInstance().reset();
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following load() reads it.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    bool logged(const std::string& part) const {
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    fs::path root;
    std::vector<std::string> logLines;
};

// The data file names just ad_tarn.host and desktop.video_ready. Those two change, while their
// neighbours, such as ad_tarn.user and desktop.video_seconds, keep the values from resources:
// objects are merged key by key, not replaced whole.
TEST_F(SettingsTest, ReadsEveryKeyAndTheDataFolderOverridesKeyByKey) {
    write(root / "resources" / "settings.json", R"({
        "host_class_path": "a/b/Host", "push_class_path": "a/b/Push",
        "ad_tarn": {"host": "ads.example.com", "user": "abcdef", "password": "pa55word"},
        "share_links": {"ios": "https://i.example", "android": "https://a.example"},
        "push": {"application_id": 42, "secret": "s3cr3t", "sender_id": "1234567890123456"},
        "desktop": {"video_ready": true, "video_seconds": 2.5,
                    "share_pages": {"twitter": "https://t.example/?text={text}"}}})");
    write(root / "data" / "settings.json",
          R"({"ad_tarn": {"host": "local.example"}, "desktop": {"video_ready": false}})");
    Settings& settings = Settings::getInstance();
    settings.load();
    EXPECT_EQ(settings.hostClassPath, "a/b/Host");
    EXPECT_EQ(settings.pushClassPath, "a/b/Push");
    EXPECT_EQ(settings.adTarnHost, "local.example");
    EXPECT_EQ(settings.adTarnUser, "abcdef");
    EXPECT_EQ(settings.adTarnPassword, "pa55word");
    EXPECT_EQ(settings.shareLinkIos, "https://i.example");
    EXPECT_EQ(settings.shareLinkAndroid, "https://a.example");
    EXPECT_EQ(settings.pushApplicationId, 42);
    EXPECT_EQ(settings.pushSecret, "s3cr3t");
    EXPECT_EQ(settings.pushSenderId, "1234567890123456");
    EXPECT_FALSE(settings.desktopVideoReady);
    EXPECT_DOUBLE_EQ(settings.desktopVideoSeconds, 2.5);
    // The {text} placeholder stays as written; loading does not fill it.
    EXPECT_EQ(settings.desktopSharePages.at("twitter"), "https://t.example/?text={text}");
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find("pa55word"), std::string::npos) << line;
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    }
}

TEST_F(SettingsTest, WithoutFilesEverythingIsEmptyAndOff) {
    // A leftover value shows that load() starts from cleared settings even when it finds no file.
    Settings::getInstance().hostClassPath = "left/over";
    Settings::getInstance().load();
    const Settings& settings = Settings::getInstance();
    EXPECT_EQ(settings.hostClassPath, "");
    EXPECT_EQ(settings.adTarnHost, "");
    EXPECT_EQ(settings.adTarnPassword, "");
    EXPECT_EQ(settings.pushApplicationId, 0);
    EXPECT_FALSE(settings.desktopVideoReady);
    EXPECT_TRUE(settings.desktopSharePages.empty());
}

// Starts from two known values and feeds in one bad text after another. The settings are not reset
// between rows, so a value that slipped in would also fail the rows after it.
TEST_F(SettingsTest, BadInputNamesTheFaultAndKeepsTheOtherValues) {
    Settings& settings = Settings::getInstance();
    ASSERT_TRUE(
        settings.merge(R"({"host_class_path": "kept/Host", "push": {"secret": "hidden"}})", "base.json"));

    struct Case {
        const char* json;
        // What merge() returns. False means the text was refused as a whole: broken JSON, a root
        // that is not an object, or a number no double can hold. True means it was read and just
        // the offending key was passed over.
        bool accepted;
        const char* logPart;
    };
    // The limits are tested from just outside: 2147483648 and -2147483649 are one past the 32-bit
    // range, and 18446744073709551615 would become -1 if cast to a signed type. 1e300 fits a
    // double, so its key alone is skipped; 1e400 does not, so its file is refused. In the row with
    // -1e400 the valid "secret" beside it must not be applied either.
    const Case cases[] = {
        {R"({"host_class_path": "x", "ad_tarn": {"password": "hunter22)", false, "not valid JSON"},
        {"[1, 2]", false, "must be a JSON object"},
        {R"({"host_class_path": 5})", true, "\"host_class_path\" must be a text"},
        {R"({"push": {"application_id": "12"}})", true, "\"push.application_id\" must be a whole number"},
        {R"({"push": {"application_id": 99999999999}})", true,
         "\"push.application_id\" must be a whole number"},
        {R"({"desktop": {"video_seconds": -1}})", true,
         "\"desktop.video_seconds\" must be a number of seconds from 0 to 3600"},
        // Numbers past what the key holds, or past any double: the file is the player's to edit,
        // so none of them may stop the game.
        {R"({"desktop": {"video_seconds": 1e400}})", false,
         "desktop.video_seconds: the number 1e400 is out of range; settings left as they were"},
        {R"({"push": {"secret": "x", "application_id": -1e400}})", false,
         "push.application_id: the number -1e400 is out of range"},
        {R"({"desktop": {"share_pages": {"line": "x", "twitter": 1e999999}}})", false,
         "desktop.share_pages.twitter: the number 1e999999 is out of range"},
        {R"({"desktop": {"video_seconds": 1e300}})", true,
         "\"desktop.video_seconds\" must be a number of seconds from 0 to 3600"},
        {R"({"push": {"application_id": 1e10}})", true, "\"push.application_id\" must be a whole number"},
        {R"({"push": {"application_id": 2147483648}})", true,
         "\"push.application_id\" must be a whole number"},
        {R"({"push": {"application_id": -2147483649}})", true,
         "\"push.application_id\" must be a whole number"},
        {R"({"push": {"application_id": 18446744073709551615}})", true,
         "\"push.application_id\" must be a whole number"},
        {R"({"ad_tarn": {"ca_file": 7}})", true, "\"ad_tarn.ca_file\" must be a file path"},
        {R"({"desktop": {"video_ready": "yes"}})", true, "\"desktop.video_ready\" must be true or false"},
        {R"({"ad_tarn": "ads.example.com"})", true, "\"ad_tarn\" must be an object"},
        {R"({"hostClassPath": "typo/Host"})", true, "unknown key \"hostClassPath\""},
        {R"({"push": {"secrte": "x"}})", true, "unknown key \"push.secrte\""},
    };
    for (const auto& c : cases) {
        // Cleared per row, so a message from an earlier row cannot satisfy this one.
        logLines.clear();
        EXPECT_EQ(settings.merge(c.json, "bad.json"), c.accepted) << c.json;
        EXPECT_TRUE(logged(c.logPart)) << c.json;
        EXPECT_TRUE(logged("bad.json")) << c.json;
        EXPECT_EQ(settings.hostClassPath, "kept/Host") << c.json;
        EXPECT_EQ(settings.pushSecret, "hidden") << c.json;
        EXPECT_EQ(settings.pushApplicationId, 0) << c.json;
        // No row sets a valid length, so this is still the 3 seconds that reset() leaves.
        EXPECT_DOUBLE_EQ(settings.desktopVideoSeconds, 3) << c.json;
        EXPECT_TRUE(settings.desktopSharePages.empty()) << c.json;
        // The first row breaks off inside the password. The message about broken JSON must not
        // quote the text around the fault.
        EXPECT_FALSE(logged("hunter22")) << c.json;
    }
}

// The data file's host is valid by itself, but the same file holds 1e400. The file counts as a
// whole, so the host stays "ads.example.com" and the length stays 4.
TEST_F(SettingsTest, NumberPastEveryDoubleInTheDataFolderKeepsTheShippedValues) {
    write(root / "resources" / "settings.json",
          R"({"ad_tarn": {"host": "ads.example.com"}, "desktop": {"video_seconds": 4}})");
    write(root / "data" / "settings.json",
          R"({"ad_tarn": {"host": "other.example"}, "desktop": {"video_seconds": 1e400}})");
    Settings::getInstance().load();
    EXPECT_EQ(Settings::getInstance().adTarnHost, "ads.example.com");
    EXPECT_DOUBLE_EQ(Settings::getInstance().desktopVideoSeconds, 4);
    EXPECT_TRUE(logged((root / "data" / "settings.json").string() +
                       ": desktop.video_seconds: the number 1e400 is out of range"));
}

// Three loads in turn: a relative path is joined to the folder of its settings file, an absolute
// path is kept, and an empty one stays empty instead of turning into the folder's path.
TEST_F(SettingsTest, CaFileIsTakenFromTheFolderOfTheFileThatNamesIt) {
    write(root / "resources" / "settings.json", R"({"ad_tarn": {"ca_file": "certs/ads-ca.pem"}})");
    Settings::getInstance().load();
    EXPECT_EQ(Settings::getInstance().adTarnCaFile, (root / "resources" / "certs" / "ads-ca.pem").string());
    write(root / "data" / "settings.json", R"({"ad_tarn": {"ca_file": "/etc/private/ca.pem"}})");
    Settings::getInstance().load();
    EXPECT_EQ(Settings::getInstance().adTarnCaFile, "/etc/private/ca.pem");
    // An empty value in the data file still overrides the path given in resources.
    write(root / "data" / "settings.json", R"({"ad_tarn": {"ca_file": ""}})");
    Settings::getInstance().load();
    EXPECT_EQ(Settings::getInstance().adTarnCaFile, "") << "empty is the system's trust";
}

TEST_F(SettingsTest, BrokenDataFolderFileLeavesTheResourcesValues) {
    write(root / "resources" / "settings.json", R"({"host_class_path": "a/b/Host"})");
    // The text stops after the colon, so it is not valid JSON.
    write(root / "data" / "settings.json", R"({"host_class_path": )");
    Settings::getInstance().load();
    EXPECT_EQ(Settings::getInstance().hostClassPath, "a/b/Host");
    EXPECT_TRUE(logged((root / "data" / "settings.json").string()));
    // The file is the player's: reading it never rewrites it.
    std::ifstream in(root / "data" / "settings.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"host_class_path": )");
}

// Reads the settings file from the source tree and runs without the fixture, so it sets up and
// clears the global sink and settings itself.
TEST(ShippedSettings, ParseCleanlyWithNoCredentials) {
    std::ifstream in(std::string(MT_SOURCE_DIR) + "/Resources/settings.json");
    ASSERT_TRUE(in.good());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    Settings& settings = Settings::getInstance();
    settings.reset();
    EXPECT_TRUE(settings.merge(text, "settings.json"));
    // Removed before the function ends, because the sink refers to the local lines.
    engine::setLogSink(nullptr);
    // Any complaint fails the test, including one about an unknown key. The message is built only
    // on failure, so front() is not called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_FALSE(settings.hostClassPath.empty());
    EXPECT_FALSE(settings.pushClassPath.empty());
    EXPECT_EQ(settings.adTarnUser, "");
    EXPECT_EQ(settings.adTarnPassword, "");
    EXPECT_EQ(settings.pushSecret, "");
    settings.reset();
}

}  // namespace
