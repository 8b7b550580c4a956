// The battle names every broken value of the data it loads (the hero's row and the texts its
// conversations and dialogs read included), once, by file, row and key, and still opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Plist.h"
#include "tests/support/GameWorld.h"

namespace {

using engine::Value;

// Reads from the source tree directly, not through the game's search paths, so a changed copy from
// an earlier case can't be picked up as the shipped one. The table returned is the caller's own to
// break.
Value shipped(const std::string& file) {
    std::ifstream in(std::string(MT_SOURCE_DIR) + "/Resources/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return engine::parsePlist(text.str(), file).value;
}

class DataCheckedOnLoad : public testsupport::GameWorld {
protected:
    void TearDown() override {
        // The world goes first because its search paths still point into the folder deleted next.
        stopWorld();
        std::filesystem::remove_all(override_);
    }

    // The shipped resources with one file replaced by a changed copy.
    void startWith(const std::string& file, const Value& table) {
        // The process id keeps test processes that run side by side out of each other's folder; a
        // leftover under the same id is cleared before use.
        override_ = std::filesystem::temp_directory_path() / ("mt-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(override_);
        std::filesystem::create_directories((override_ / file).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the world starts and reads it.
        std::ofstream(override_ / file) << engine::writePlist(table);
        // The changed copy's folder is listed ahead of the shipped one; everything not replaced is
        // still found in Resources.
        startWorld("data", {override_.string(), MT_SOURCE_DIR "/Resources"});
    }

    std::filesystem::path override_;
};

TEST_F(DataCheckedOnLoad, EachHostileValueIsLoggedOnceAndTheBattleOpens) {
    struct Case {
        const char* file;
        void (*change)(Value&);
        const char* logged;
    } const cases[] = {
        {"gameInfos/MainCharacter.plist", [](Value& t) { t.asValueMap().erase("defaultPower"); },
         "gameInfos/MainCharacter.plist: root: key \"defaultPower\" is missing"},
        {"gameInfos/MainCharacter.plist", [](Value& t) { t.asValueMap()["defaultPower"] = Value("abc"); },
         "gameInfos/MainCharacter.plist: defaultPower: expected a number, found \"abc\""},
        {"gameInfos/OtherCharacter.plist",
         [](Value& t) { t.asValueMap()["other-chara-elder"].asValueMap().erase("jsonFilePath"); },
         "gameInfos/OtherCharacter.plist: other-chara-elder: key \"jsonFilePath\" is missing"},
        {"text/CommonDialog.plist", [](Value& t) { t.asValueMap()["coin_get"] = Value(12); },
         "text/CommonDialog.plist: coin_get: expected a string, found 12"},
        {"text/StoryText.plist",
         [](Value& t) { t.asValueMap()["tutorial_before"].asValueMap()["1"].asValueMap().erase("contents"); },
         "text/StoryText.plist: tutorial_before.1: key \"contents\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        Value table = shipped(c.file);
        c.change(table);
        startWith(c.file, table);
        // A fatal failure inside a helper only leaves the helper, so this check is what ends the
        // test before game_ is used.
        ASSERT_NO_FATAL_FAILURE(runMainGame());
        // The expected text holds the whole path to the value, as in "tutorial_before.1" for a
        // nested row, and must appear exactly once however often the value is read.
        EXPECT_EQ(loggedCount(c.logged), 1);
        EXPECT_NE(game_->getTopMenu(), nullptr);
        printLogOnFailure();
        // TearDown runs only after the last case, so each case ends its own world and clears its
        // folder here.
        stopWorld();
        std::filesystem::remove_all(override_);
    }
}

TEST_F(DataCheckedOnLoad, TheShippedDataLoadsWithoutAWord) {
    // Takes the same route as the broken cases, but the extra file replaces none of the shipped
    // ones.
    startWith("unused.plist", Value());
    ASSERT_NO_FATAL_FAILURE(runMainGame());
    // ".plist: " is common to all the messages expected above, so a complaint about any file fails
    // the test and is printed.
    for (const std::string& line : logLines_) EXPECT_EQ(line.find(".plist: "), std::string::npos) << line;
}

}  // namespace
