// FileUtils on real folders: search-path order, missing files logged once by name, the XDG data
// folder and its override, atomic writes, and plist files whose content is not what was asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using engine::FileUtils;

namespace {

namespace fs = std::filesystem;

// Runs FileUtils against a fresh temporary folder per test and checks both what it returns and
// what it logs. The fixture makes the folder, resets the shared FileUtils and routes log lines
// into log_; a test then writes its input files with put, calls the instance and compares results.
// Since FileUtils and the log sink are process-wide, setup and teardown both reset the first, and
// teardown detaches the second before the fixture dies. Tests that change environment variables do
// it through ScopedEnv, which puts the earlier value back at the end of its scope.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer; the
        // string holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "mt-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Search paths and the record of names already logged would otherwise carry over from an
        // earlier test.
        FileUtils::reset();
        engine::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's pointer, so it has to go before the fixture is
        // destroyed.
        engine::setLogSink(nullptr);
        FileUtils::reset();
        fs::remove_all(root_);
    }
    // Creates the parent folders as needed and returns the full path. The stream is a temporary,
    // destroyed at the end of its statement, so the file is flushed and closed before the caller
    // reads it.
    std::string put(const std::string& relative, const std::string& bytes) {
        std::string path = root_ + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string logText() const {
        std::string text;
        for (const auto& line : log_) text += line + "\n";
        return text;
    }

    std::string root_;
    std::vector<std::string> log_;
};

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps the name as a bare pointer, so it must outlive this object; string literals do. The
    // old value is copied because setenv may invalidate what getenv returned. A null value unsets
    // the variable, which differs from setting it empty.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Holds nothing when the variable was not set before, so the destructor can tell that from a
    // variable set to empty text.
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    put("mod/x.txt", "mod");
    put("base/x.txt", "base");
    put("base/gameInfos/y.txt", "y");
    auto* files = FileUtils::getInstance();
    files->setSearchPaths({root_ + "/base"});
    // The true puts this folder in front of the one already set. It is given with a trailing slash
    // and base without, yet both must be stored with exactly one.
    files->addSearchPath(root_ + "/mod/", true);
    ASSERT_EQ(files->getSearchPaths(), (std::vector<std::string>{root_ + "/mod/", root_ + "/base/"}));

    EXPECT_EQ(files->fullPathForFilename("x.txt"), root_ + "/mod/x.txt");
    EXPECT_EQ(files->getStringFromFile("x.txt"), "mod");
    // The mod folder is searched first but has no such file, so the search falls through to base.
    EXPECT_EQ(files->fullPathForFilename("gameInfos/y.txt"), root_ + "/base/gameInfos/y.txt");
    EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");
    EXPECT_EQ(files->fullPathForFilename(""), "");
    // Absolute names are taken as they are.
    EXPECT_EQ(files->fullPathForFilename(root_ + "/base/x.txt"), root_ + "/base/x.txt");
    // A folder resolves, but it is not a file.
    EXPECT_EQ(files->fullPathForFilename("gameInfos"), root_ + "/base/gameInfos");
    EXPECT_FALSE(files->isFileExist("gameInfos"));
    EXPECT_TRUE(files->isFileExist("gameInfos/y.txt"));

    // Without the second argument the folder goes to the end of the list.
    files->addSearchPath(root_ + "/later");
    EXPECT_EQ(files->getSearchPaths().back(), root_ + "/later/");
    FileUtils::reset();
    EXPECT_TRUE(FileUtils::getInstance()->getSearchPaths().empty());
}

TEST_F(FileUtilsTest, ReadsBytesExactlyAndLogsAMissingFileOnceByName) {
    // The explicit length is needed because the text starts with a NUL, where construction from a
    // plain C string would stop.
    std::string bytes("\0\xff\xfe binary \r\n 𥝱", 16);
    put("data/blob.bin", bytes);
    auto* files = FileUtils::getInstance();
    files->setSearchPaths({root_ + "/data"});
    EXPECT_EQ(files->getStringFromFile("blob.bin"), bytes);

    // The same missing name is asked for twice, and the log must still hold a single line.
    EXPECT_EQ(files->getStringFromFile("sounds/none.mp3"), std::nullopt);
    EXPECT_EQ(files->getStringFromFile("sounds/none.mp3"), std::nullopt);
    ASSERT_EQ(log_.size(), 1u) << logText();
    EXPECT_NE(log_[0].find("sounds/none.mp3"), std::string::npos) << log_[0];

    // A folder with a file's name exists on disk but cannot be read as one; it must give no text
    // and be logged too.
    fs::create_directories(root_ + "/data/folder.plist");
    EXPECT_EQ(files->getStringFromFile("folder.plist"), std::nullopt);
    EXPECT_NE(logText().find("folder.plist"), std::string::npos);
}

TEST_F(FileUtilsTest, WritablePathFollowsXdgHomeAndOverride) {
    const std::string home = root_ + "/home";
    ScopedEnv homeEnv("HOME", home.c_str());
    struct Case {
        const char* name;
        // Without a value the variable is unset for the case; with an empty string it is set but
        // empty. Both must lead to the folder under HOME.
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", root_ + "/xdg", root_ + "/xdg/miketroopers/"},
        {"XDG_DATA_HOME with a trailing slash", root_ + "/xdg2/", root_ + "/xdg2/miketroopers/"},
        {"unset", std::nullopt, home + "/.local/share/miketroopers/"},
        {"empty", std::string(), home + "/.local/share/miketroopers/"},
        {"relative is ignored", std::string("relative/data"), home + "/.local/share/miketroopers/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        // The same instance serves all cases with no reset between them, so the path has to follow
        // the environment at the time of the call.
        std::string path = FileUtils::getInstance()->getWritablePath();
        EXPECT_EQ(path, c.expected);
        EXPECT_TRUE(fs::is_directory(path)) << "created on demand";
    }
    auto* files = FileUtils::getInstance();
    // The chosen folder does not exist yet: getWritablePath must give it with a slash added, and
    // its missing parents must be created as well.
    files->setWritablePath(root_ + "/chosen/by/option");
    EXPECT_EQ(files->getWritablePath(), root_ + "/chosen/by/option/");
    EXPECT_TRUE(fs::is_directory(root_ + "/chosen/by/option"));
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), home + "/.local/share/miketroopers/");
}

TEST_F(FileUtilsTest, WriteStringToFileReplacesWholeAndLeavesNoTemporary) {
    auto* files = FileUtils::getInstance();
    std::string path = root_ + "/schedule.json";
    // A long text followed by a short one shows that the content is replaced: writing over the old
    // bytes without truncating would leave 9995 of the letters after "short".
    ASSERT_TRUE(files->writeStringToFile(std::string(10000, 'a'), path));
    ASSERT_TRUE(files->writeStringToFile("short", path));
    EXPECT_EQ(files->getStringFromFile(path), "short");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_)) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left behind";

    // Parent folders are not created for a write; the call returns false and logs the full path.
    std::string nowhere = root_ + "/no/such/folder/file.txt";
    EXPECT_FALSE(files->writeStringToFile("x", nowhere));
    EXPECT_NE(logText().find(nowhere), std::string::npos) << logText();
}

// A process killed while it writes leaves its temporary file; the next launch removes that, and
// only that: a running process's temporary and files that merely look alike stay.
TEST_F(FileUtilsTest, TemporariesOfKilledWritersAreRemovedAndNothingElse) {
    auto* files = FileUtils::getInstance();
    const std::string path = root_ + "/push.json";
    ASSERT_TRUE(files->writeStringToFile("{\"old\": true}", path));
    // Killed again and again in the middle of its writes, as a player's kills land.
    for (int round = 0; round < 20; ++round) {
        pid_t writer = fork();
        if (writer == 0) {
            for (;;) files->writeStringToFile(std::string(1 << 20, static_cast<char>('a' + round)), path);
        }
        usleep(2000 + 700 * round);
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
    }
    pid_t running = fork();
    if (running == 0) {
        pause();
        _exit(0);
    }
    const std::string alive = "notifications.json.tmp-" + std::to_string(running) + "-0";
    const std::vector<std::string> kept = {alive, "notes.tmp-12", "save.sqlite.tmp-x-1", "a.tmp--1",
                                           "plain.txt"};
    for (const std::string& name : kept) std::ofstream(root_ + "/" + name) << "kept";

    files->removeUnfinishedWrites(root_);
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.insert(entry.path().filename().string());
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("push.json");
    EXPECT_EQ(names, expected);
    const auto pushed = files->getStringFromFile(path);
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(*pushed == "{\"old\": true}" || pushed->size() == (1u << 20))
        << "the old file or a whole new one";
}

TEST_F(FileUtilsTest, PlistFilesOfTheWrongShapeReadEmptyWithAReason) {
    put("gameInfos/Quest.plist", "<plist><dict><key>id</key><integer>1</integer></dict></plist>");
    put("gameInfos/List.plist", "<plist><array><string>a</string></array></plist>");
    put("gameInfos/Broken.plist", "<plist>\n<dict>\n<key>id</key>\n<integer>x</integer>\n</dict></plist>");
    auto* files = FileUtils::getInstance();
    files->setSearchPaths({root_});

    EXPECT_EQ(files->getValueMapFromFile("gameInfos/Quest.plist").at("id").asInt(), 1);
    EXPECT_EQ(files->getValueVectorFromFile("gameInfos/List.plist").size(), 1u);
    // Well-formed files must log nothing, which also lets the checks below address the log lines
    // from index 0.
    EXPECT_TRUE(log_.empty()) << logText();

    EXPECT_TRUE(files->getValueMapFromFile("gameInfos/List.plist").empty());
    EXPECT_TRUE(files->getValueVectorFromFile("gameInfos/Quest.plist").empty());
    EXPECT_TRUE(files->getValueMapFromFile("gameInfos/Broken.plist").empty());
    EXPECT_TRUE(files->getValueMapFromFile("gameInfos/Missing.plist").empty());
    ASSERT_EQ(log_.size(), 4u) << logText();
    EXPECT_NE(log_[0].find("List.plist:1: the root is not a <dict>"), std::string::npos) << log_[0];
    EXPECT_NE(log_[1].find("Quest.plist:1: the root is not an <array>"), std::string::npos) << log_[1];
    EXPECT_NE(log_[2].find("Broken.plist:4: <integer> holds 'x'"), std::string::npos) << log_[2];
    EXPECT_NE(log_[3].find("gameInfos/Missing.plist"), std::string::npos) << log_[3];
}
