// Loading the battle tables from property lists, and the checks that name the file, row and key of
// every broken value while the game goes on with what it could read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "common/BattleDataValidator.h"
#include "common/DataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Plist.h"

using common::BattleDataValidator;
using common::BattleRules;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Runs the battle table checks on small fixture tables with one value changed, on property lists
// read from disk, and on the shipped data with faults put into it. The first kind is driven by
// kHostileCases: a test builds a table, changes it and compares the complete problem list, so a
// surplus report fails as surely as a missing one. The file tests point FileUtils at a folder and
// load the rules while LogCapture gathers what is logged. Log sink and search paths are global, so
// both are put back when a test ends.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so a capture must stay where it was made and must
        // exist before the load whose lines it should gather.
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Taken out before the list of lines is destroyed; a later log line would otherwise be written
    // into a dead object.
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool has(const std::string& text) const {
        // Matches any part of a line, so a test can give just the file name when the rest of the
        // message does not matter.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

// The conversation texts, extra characters and dialog texts the conversation box and dialogs read.
ValueMap storyTexts() {
    // Builds one spoken line, with the same id as speaker and as talk character.
    auto line = [](const char* who, const char* text) {
        return Value(ValueMap{{"characterId", Value(who)},
                              {"talkCharacterId", Value(who)},
                              {"name", Value("ミケ")},
                              {"contents", Value(text)}});
    };
    // Line keys are texts that count up from "1" without a gap. The first conversation needs its
    // two lines for the case that makes a gap, and the second is spoken by the extra character
    // defined below.
    return {{"tutorial_before", Value(ValueMap{{"1", line("1", "いくぞ！")}, {"2", line("2", "おう！")}})},
            {"tutorial_after", Value(ValueMap{{"1", line("other-chara-1", "よくやった")}})}};
}

// The id has to contain "other-chara" to pass the check. An empty parts array is accepted, so the
// table can stay this small.
ValueMap otherCharacters() {
    return {{"other-chara-1", Value(ValueMap{{"jsonFilePath", Value("armature/other.json")},
                                             {"animationName", Value("other")},
                                             {"parts", Value(ValueVector{})}})}};
}

ValueMap dialogTexts() {
    ValueMap texts;
    // These texts take no placeholder and can share one word. Those with %s or %d are set one by
    // one below, because the check looks at the placeholders a text contains.
    for (const char* key :
         {"tutorial_1", "tutorial_2", "tutorial_3", "tutorial_4", "tutorial_5", "tutorial_6", "tutorial_7",
          "tutorial_8", "tutorial_9", "dia_shortage", "unity_ads_receive_callback", "save_read_only",
          "save_broken", "save_restore_failed", "save_log_damaged", "save_disk_full"})
        texts[key] = Value("つぎへ");
    texts["coin_get"] = Value("%sコインゲット！");
    texts["save_backup_offer"] = Value("%sのバックアップにもどしますか？");
    texts["dia_use_evol"] = Value("ダイヤを%d個使って進化しますか？");
    texts["dia_use_level_up"] = Value("ダイヤを%d個使って強化しますか？");
    return texts;
}

// Gives the first row listed, which is the highest evolution and not evolution 1, because rows run
// from the highest "evoNo" down. It returns a reference, so a change made through it lands in the
// table.
ValueMap& firstEvolution(Value& row) {
    return row.asValueMap()["evolutions"].asValueVector()[0].asValueMap();
}

using Check = BattleDataValidator::Problems (*)(const std::string&, const Value&);

// One hostile change to one table: the check the battle runs on it, and the one line it reports.
struct HostileCase {
    // Serves as the label at the front of each report; the check works on the table handed to it.
    const char* file;
    Check check;
    // A function instead of a finished table, so that each use starts from a fresh copy that no
    // earlier case has changed.
    Value (*table)();
    // A plain function pointer, so the lambdas in the list cannot capture anything: all they need
    // must come from the table.
    void (*change)(Value&);
    // Written without the file name, which the test puts in front: "id: the hero's id must be 1,
    // found 2" is expected as "MainCharacter.plist: id: the hero's id must be 1, found 2".
    const char* error;
};

// This and the builders after it wrap their tables in a Value, which gives them the one signature
// HostileCase asks for.
Value heroTable() {
    return Value(fixture::hero());
}
Value fellowTable() {
    return Value(fixture::fellows());
}
Value enemyTable() {
    return Value(fixture::enemies());
}
Value shopTable() {
    return Value(fixture::shopItems());
}
Value questTable() {
    return Value(fixture::quests());
}
Value storyTable() {
    return Value(fixture::stories());
}
Value storyTextTable() {
    return Value(storyTexts());
}
Value otherTable() {
    return Value(otherCharacters());
}
Value dialogTable() {
    return Value(dialogTexts());
}

// For tables whose root is a list. The index counts from 0, like the brackets in the reports, and
// is not checked: the fixture must have the row, as the shop cases need at least four.
Value& row(Value& table, size_t index) {
    return table.asValueVector()[index];
}

// A new case must break exactly one rule, because its whole problem list is compared with a single
// line. A change that also upsets a second check would fail the test even though the expected line
// is there.
const HostileCase kHostileCases[] = {
    // The hero, as the battle reads it: a power it cannot read is a hero that never hurts.
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { t.asValueMap().erase("defaultPower"); }, "root: key \"defaultPower\" is missing"},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { t.asValueMap()["defaultPower"] = Value("abc"); },
     "defaultPower: expected a number, found \"abc\""},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { t.asValueMap()["defaultPower"] = Value(-1); },
     "defaultPower: must not be below 0, found -1"},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { t.asValueMap().erase("powerKeisu"); }, "root: key \"powerKeisu\" is missing"},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { t.asValueMap()["evolutions"].asValueVector().pop_back(); },
     "evolutions: no row applies from evolution 1 (the lowest \"evoNo\" must be 1)"},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) {
         // The fixture lists evolutions 3, 2, 1. Swapping the ends gives 1, 2, 3 with each row
         // still present, so the order is the one thing left to report.
         auto& rows = t.asValueMap()["evolutions"].asValueVector();
         std::swap(rows[0], rows[2]);
     },
     "evolutions: rows must be listed from the highest \"evoNo\" down, found [1, 2, 3]"},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { firstEvolution(t)["attack_motions"] = Value(ValueVector{}); },
     "evolutions[0].attack_motions: no attack motion"},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { firstEvolution(t)["evoRemuneration"] = Value("2"); },
     "evolutions[0].evoRemuneration: expected a number, found \"2\""},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable,
     [](Value& t) { t.asValueMap()["id"] = Value(2); }, "id: the hero's id must be 1, found 2"},
    {"MainCharacter.plist", BattleDataValidator::checkHero, heroTable, [](Value& t) { t = Value("ミケ"); },
     "root: expected the hero's row (a dictionary), found \"ミケ\""},
    // Fellows, enemies, the shop, quests and the story table.
    {"FellowCharacters.plist", BattleDataValidator::checkFellows, fellowTable,
     [](Value& t) { row(t, 0).asValueMap()["coinKeisu"] = Value(0); },
     "[0].coinKeisu: must be above 0, found 0"},
    {"FellowCharacters.plist", BattleDataValidator::checkFellows, fellowTable,
     [](Value& t) { row(t, 0).asValueMap()["attackInterval"] = Value(0.0); },
     "[0].attackInterval: must be above 0, found 0"},
    {"FellowCharacters.plist", BattleDataValidator::checkFellows, fellowTable,
     [](Value& t) { row(t, 0).asValueMap()["id"] = Value(5); },
     "[0]: id 5 is outside 2-3: the fellows (the hero is 1) are counted through by id"},
    {"FellowCharacters.plist", BattleDataValidator::checkFellows, fellowTable,
     [](Value& t) { firstEvolution(row(t, 0))["skillEffectDuration"] = Value(0); },
     "[0].evolutions[0].skillEffectDuration: must be above 0, found 0"},
    {"EnemyCharacter.plist", BattleDataValidator::checkEnemies, enemyTable,
     [](Value& t) { t.asValueMap()["normal"] = Value(ValueVector{}); }, "normal: no normal enemy"},
    {"EnemyCharacter.plist", BattleDataValidator::checkEnemies, enemyTable,
     [](Value& t) { t.asValueMap()["boss"].asValueMap().erase("bossLast"); },
     "boss: boss \"bossLast\" is missing"},
    {"ShopItems.plist", BattleDataValidator::checkShopItems, shopTable,
     [](Value& t) {
         // The levels stand as 3, 2, 1, and reversing them gives 1, 2, 3: still without gaps, but
         // in the wrong direction.
         auto& levels = row(t, 3).asValueMap()["non_consumable"].asValueVector();
         std::reverse(levels.begin(), levels.end());
     },
     "[3].non_consumable: levels must be listed from the highest \"enableStatus\" down to 1 without gaps, "
     "found [1, 2, 3]"},
    {"ShopItems.plist", BattleDataValidator::checkShopItems, shopTable,
     [](Value& t) { row(t, 2).asValueMap()["key"] = Value("coinUp"); },
     "[2].key: \"coinUp\" is no item effect (coinGet, criticalHit15Second, criticalHitProbabilityUp, "
     "pointDowsing, "
     "skillRecovery)"},
    {"Quest.plist", BattleDataValidator::checkQuests, questTable,
     [](Value& t) { std::swap(row(t, 0).asValueMap()["key"], row(t, 1).asValueMap()["key"]); },
     "[0].key: quest 1 must be the share quest \"snsShare\": its button is handled by id"},
    {"Quest.plist", BattleDataValidator::checkQuests, questTable,
     [](Value& t) {
         // 4294967296 is 2 to the power 32, so its low 32 bits are all zero. A check that narrowed
         // it to 32 bits first would see 0 and not a number above 2147483647.
         row(t, 1).asValueMap()["conditions"].asValueVector()[0].asValueMap()["condition"] =
             Value(4294967296LL);
     },
     "[1].conditions[0].condition: above 2147483647: no counter gets there"},
    {"Story.plist", BattleDataValidator::checkStories, storyTable,
     [](Value& t) { row(t, 2).asValueMap()["timingInfo"].asValueMap()["type"] = Value("bossAfter9"); },
     "[2].timingInfo.type: \"bossAfter9\" is no story moment (stageStart, bossBefore, bossAfter, bossAfter1, "
     "bossAfter2, bossAfter3)"},
    // The texts of conversations and dialogs, and the extra characters that stand in conversations.
    {"OtherCharacter.plist", BattleDataValidator::checkOtherCharacters, otherTable,
     [](Value& t) { t.asValueMap()["other-chara-1"].asValueMap().erase("jsonFilePath"); },
     "other-chara-1: key \"jsonFilePath\" is missing"},
    {"OtherCharacter.plist", BattleDataValidator::checkOtherCharacters, otherTable,
     [](Value& t) { t.asValueMap()["other-chara-1"].asValueMap()["parts"] = Value("head"); },
     "other-chara-1.parts: expected an array, found \"head\""},
    {"OtherCharacter.plist", BattleDataValidator::checkOtherCharacters, otherTable,
     [](Value& t) { t.asValueMap()["sensei"] = t.asValueMap()["other-chara-1"]; },
     "sensei: an extra character's id must contain \"other-chara\""},
    {"OtherCharacter.plist", BattleDataValidator::checkOtherCharacters, otherTable,
     [](Value& t) { t = Value(ValueVector{}); }, "root: expected a dictionary of extra characters, found []"},
    {"StoryText.plist", BattleDataValidator::checkStoryTexts, storyTextTable,
     [](Value& t) { t.asValueMap()["tutorial_before"].asValueMap()["2"].asValueMap().erase("contents"); },
     "tutorial_before.2: key \"contents\" is missing"},
    {"StoryText.plist", BattleDataValidator::checkStoryTexts, storyTextTable,
     [](Value& t) {
         // The ids here may be texts or whole numbers. A boolean is neither, and must be refused
         // instead of being read as 1.
         t.asValueMap()["tutorial_before"].asValueMap()["1"].asValueMap()["characterId"] = Value(true);
     },
     "tutorial_before.1.characterId: expected a text or a whole number, found true"},
    {"StoryText.plist", BattleDataValidator::checkStoryTexts, storyTextTable,
     [](Value& t) {
         t.asValueMap()["tutorial_before"].asValueMap()["3"] =
             t.asValueMap()["tutorial_before"].asValueMap()["1"];
         t.asValueMap()["tutorial_before"].asValueMap().erase("2");
     },
     "tutorial_before: line \"2\" is missing: the lines after it would never show"},
    {"StoryText.plist", BattleDataValidator::checkStoryTexts, storyTextTable,
     [](Value& t) { t.asValueMap()["tutorial_after"] = Value("よくやった"); },
     "tutorial_after: expected a dictionary of numbered lines, found \"よくやった\""},
    {"StoryText.plist", BattleDataValidator::checkStoryTexts, storyTextTable,
     [](Value& t) { t.asValueMap().erase("tutorial_after"); },
     "root: conversation \"tutorial_after\" is missing"},
    {"CommonDialog.plist", BattleDataValidator::checkDialogTexts, dialogTable,
     [](Value& t) { t.asValueMap()["coin_get"] = Value(12); }, "coin_get: expected a string, found 12"},
    {"CommonDialog.plist", BattleDataValidator::checkDialogTexts, dialogTable,
     [](Value& t) { t.asValueMap()["dia_use_evol"] = Value("ダイヤを%s個使いますか？"); },
     "dia_use_evol: expected exactly one integer placeholder (%d), found ['%s']"},
    {"CommonDialog.plist", BattleDataValidator::checkDialogTexts, dialogTable,
     [](Value& t) { t.asValueMap().erase("dia_shortage"); },
     "root: key \"dia_shortage\" is missing: the dialog would show \"error.\""},
};

}  // namespace

TEST(BattleData, TheGameTablesShapePassesEveryCheck) {
    // Shows that the unchanged tables give no problems, so what the next test finds must come from
    // each case's change. A table is checked once for each case that uses it.
    for (const HostileCase& c : kHostileCases)
        EXPECT_EQ(c.check(c.file, c.table()), BattleDataValidator::Problems{}) << c.file;
}

TEST(BattleData, EachHostileValueIsNamedByFileRowAndKey) {
    for (const HostileCase& c : kHostileCases) {
        // Built anew for each case, so changes never add up.
        Value table = c.table();
        c.change(table);
        EXPECT_EQ(c.check(c.file, table),
                  BattleDataValidator::Problems{std::string(c.file) + ": " + c.error});
    }
}

// Gives each test a temporary folder with a gameInfos folder inside, for tables written by
// write(). The folder becomes visible to the loader only when a test adds it as a search path;
// tests that read existing data add another path instead.
class BattleDataFiles : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // Drops search paths set earlier in the process, which could otherwise supply a table the
        // test did not provide.
        engine::FileUtils::reset();
        // The process id keeps test programs running at the same time out of each other's folders.
        // Tests within one process reuse the name, which works because TearDown removes the
        // folder.
        folder_ = std::filesystem::temp_directory_path() / ("mt-rules-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "gameInfos");
    }
    void TearDown() override {
        // The search path is given up before its folder is deleted, and the base fixture is taken
        // down last, the reverse of SetUp.
        engine::FileUtils::reset();
        std::filesystem::remove_all(folder_);
        SaveFixture::TearDown();
    }

    void write(const std::string& name, const Value& root) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a loader can open it. A stream creates no folders, which is why SetUp
        // makes gameInfos first.
        std::ofstream(folder_ / "gameInfos" / name) << engine::writePlist(root);
    }

    std::filesystem::path folder_;
};

TEST_F(BattleDataFiles, LoadsEveryTableFromItsFile) {
    write("MainCharacter.plist", Value(fixture::hero()));
    write("FellowCharacters.plist", Value(fixture::fellows()));
    write("EnemyCharacter.plist", Value(fixture::enemies()));
    write("ShopItems.plist", Value(fixture::shopItems()));
    write("Quest.plist", Value(fixture::quests()));
    write("Story.plist", Value(fixture::stories()));
    // The folder above gameInfos is added, since the loader's file names begin with "gameInfos/".
    engine::FileUtils::getInstance()->addSearchPath(folder_.string());

    LogCapture log;
    BattleRules loaded;
    loaded.loadAll();
    // Compares the whole log, so any line at all during a good load fails the test.
    EXPECT_EQ(log.lines, std::vector<std::string>{});

    BattleRules expected;
    // Filled straight from the fixture, without files. The comparison below therefore covers the
    // full way through writing, parsing and loading.
    fixture::fill(expected);
    // Wrapped in Value on both sides, so one comparison covers the nested rows and not just the
    // top level.
    EXPECT_EQ(Value(loaded.charaInfos), Value(expected.charaInfos));
    EXPECT_EQ(Value(loaded.fellowInfos), Value(expected.fellowInfos));
    EXPECT_EQ(Value(loaded.enemyInfos), Value(expected.enemyInfos));
    EXPECT_EQ(Value(loaded.itemInfos), Value(expected.itemInfos));
    EXPECT_EQ(Value(loaded.questInfos), Value(expected.questInfos));
    EXPECT_EQ(Value(loaded.storyInfos), Value(expected.storyInfos));
}

TEST_F(BattleDataFiles, BrokenFilesAreReportedAndTheBattleGoesOn) {
    engine::FileUtils::getInstance()->addSearchPath(std::string(MT_SOURCE_DIR) + "/tests/data/rules/broken");
    LogCapture log;
    BattleRules rules;
    rules.loadAll();

    // This line and the next name two keys of the same row: the check goes on after its first
    // finding.
    EXPECT_TRUE(log.has("gameInfos/FellowCharacters.plist: [0].coinKeisu: must be above 0, found 0"));
    EXPECT_TRUE(log.has("gameInfos/FellowCharacters.plist: [0].attackInterval: must be above 0, found 0"));
    EXPECT_TRUE(log.has("ShopItems.plist:")) << "the unreadable shop list is named";
    EXPECT_TRUE(log.has("gameInfos/EnemyCharacter.plist: root: key \"normal\" is missing"));

    // What could be read is there; what could not reads as absent, and nothing divides by zero.
    EXPECT_TRUE(rules.itemInfos.empty());
    EXPECT_EQ(rules.getCoinFromEnemy(1), 1u);
    // A row with bad values is reported but not thrown away; the fellow with id 2 can still be
    // read.
    EXPECT_EQ(rules.getCharaInfo(2).at("name").asString(), "壊れた仲間");
    // Without a list of normal enemies the choice is an empty row, which callers have to be ready
    // for.
    EXPECT_TRUE(rules.chooseNormalEnemy().empty());
    // Levels live in the shared DataManager and not in the rules, so this has to come before the
    // cost and damage of character 2 are asked for.
    common::DataManager::getInstance()->setLevel(2, 2);
    EXPECT_EQ(rules.getPowerUpNeedCoin(2), 100u);
    EXPECT_EQ(rules.getFellowHitDamage(2), 5.0);
    EXPECT_EQ(rules.getPowerUpIncrement(1), 0.0) << "no hero file: no row, no power";
}

TEST_F(BattleDataFiles, ShippedTablesPassEveryCheck) {
    const std::string resources = std::string(MT_SOURCE_DIR) + "/Resources";
    // The hero's file alone decides whether the test is skipped; the other tables are not looked
    // for here.
    if (!std::filesystem::exists(resources + "/" + BattleRules::kMainCharacterFile))
        GTEST_SKIP() << "the game's data tables are not in Resources/ yet";
    engine::FileUtils::getInstance()->addSearchPath(resources);
    LogCapture log;
    BattleRules rules;
    rules.loadAll();
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    // An empty log could also come from a load that read nothing, so one row is asked for as well.
    EXPECT_FALSE(rules.getCharaInfo(BattleRules::kHeroId).empty());
}

// The shipped data with one fault in it: what ties the files together and to play is checked as a
// whole, as tools/check-data does.
class ShippedData : public ::testing::Test {
protected:
    // Unlike the test above, this has no skip. Whatever could not be read is collected in unread,
    // and an entry there stops the test before a case runs, so the cases always work on complete
    // data.
    void SetUp() override {
        engine::FileUtils::reset();
        engine::FileUtils::getInstance()->addSearchPath(std::string(MT_SOURCE_DIR) + "/Resources");
        BattleDataValidator::Problems unread;
        data = BattleDataValidator::load(unread);
        ASSERT_EQ(unread, BattleDataValidator::Problems{});
    }
    void TearDown() override { engine::FileUtils::reset(); }

    // Stays as loaded throughout the test; cases change copies of it.
    common::GameData data;
};

// Subscripting a map adds a key that is absent, as the case adding line "3" relies on, so both
// names must exist in the shipped texts or the change would go to a new entry.
Value& storyLine(common::GameData& d, const char* conversation, const char* line) {
    return d.storyTexts.asValueMap()[conversation].asValueMap()[line];
}

// Both indices count from 0 and match the report: questStep(d, 4, 5) is what "[4].conditions[5]"
// names.
Value& questStep(common::GameData& d, size_t quest, size_t step) {
    return d.quests.asValueVector()[quest].asValueMap()["conditions"].asValueVector()[step];
}

// Each case lists the full reports, file name included, in the order checkAll gives them. The
// first case changes nothing and expects nothing, which shows that later reports come from the
// changes.
TEST_F(ShippedData, EachFaultAcrossFilesOrOutOfPlayIsNamed) {
    struct Case {
        // Used only in the failure message, to tell which case went wrong.
        const char* name;
        void (*change)(common::GameData&);
        std::vector<std::string> errors;
    } const cases[] = {
        {"shipped", [](common::GameData&) {}, {}},
        {"a story row without its conversation",
         [](common::GameData& d) { d.storyTexts.asValueMap().erase("chapter3_boss_before"); },
         {"gameInfos/Story.plist: [8].key: no conversation \"chapter3_boss_before\" in "
          "text/StoryText.plist"}},
        {"a speaker who is nobody",
         [](common::GameData& d) {
             // An id's form decides where it is looked up: "other-chara-ghost" among the extra
             // characters, the number 9 among the fellows, "boss99" among the enemies. One
             // conversation holds all three, so the reports also have to follow its line order.
             storyLine(d, "chapter2_boss_after", "1").asValueMap()["characterId"] =
                 Value("other-chara-ghost");
             storyLine(d, "chapter2_boss_after", "2").asValueMap()["characterId"] = Value(9);
             storyLine(d, "chapter2_boss_after", "3").asValueMap()["characterId"] = Value("boss99");
         },
         {"text/StoryText.plist: chapter2_boss_after.1.characterId: no extra character \"other-chara-ghost\" "
          "in "
          "gameInfos/OtherCharacter.plist",
          "text/StoryText.plist: chapter2_boss_after.2.characterId: no fellow with id 9",
          "text/StoryText.plist: chapter2_boss_after.3.characterId: no enemy \"boss99\" in "
          "gameInfos/EnemyCharacter.plist"}},
        {"a fellow who speaks with nowhere to stand",
         [](common::GameData& d) { d.fellows.asValueVector()[0].asValueMap().erase("talkPosition"); },
         {"gameInfos/FellowCharacters.plist: id 2: fellow 2 speaks in text/StoryText.plist but has no "
          "\"talkPosition\""}},
        {"a quest measure with no quest",
         [](common::GameData& d) { d.quests.asValueVector().pop_back(); },
         {"gameInfos/Quest.plist: root: no quest for \"appLaunchCount\""}},
        {"every evolution is a step",
         [](common::GameData& d) { questStep(d, 4, 5).asValueMap()["condition"] = 28; },
         {}},
        {"one evolution more than there are",
         [](common::GameData& d) { questStep(d, 4, 5).asValueMap()["condition"] = 29; },
         {"gameInfos/Quest.plist: [4].conditions[5].condition: 29 evolutions can never be made: the 7 "
          "characters "
          "evolve 28 times in all with coins (dia evolutions are not counted)"}},
        {"an evolution beyond the level cap",
         [](common::GameData& d) {
             // A condition of 28 passes by itself, as an earlier case shows. Putting one evolution
             // at level 400, above the cap of 300, leaves 28 - 1 = 27 that can be made, and 28 is
             // then one too many.
             questStep(d, 4, 5).asValueMap()["condition"] = 28;
             // Fellow 2's fourth evolution asks for level 400; levels stop at 300.
             d.fellows.asValueVector()[0]
                 .asValueMap()["evolutions"]
                 .asValueVector()[1]
                 .asValueMap()["evoLevel"] = 400;
         },
         {"gameInfos/Quest.plist: [4].conditions[5].condition: 28 evolutions can never be made: the 7 "
          "characters "
          "evolve 27 times in all with coins (dia evolutions are not counted)"}},
        {"a chapter boss with no story, its row moved to a moment taken",
         [](common::GameData& d) {
             // One edit gives two reports. Row 11 now claims the moment of row 12, and since the
             // first row wins, row 12 is the one named; the "bossBefore" moment that row 11 gave
             // up has no episode left.
             d.stories.asValueVector()[11].asValueMap()["timingInfo"].asValueMap()["type"] =
                 Value("bossAfter");
         },
         {"gameInfos/Story.plist: [12]: chapter 4 \"bossAfter\" is row [11]'s moment too: only the first row "
          "there is ever opened",
          "gameInfos/Story.plist: root: no episode for chapter 4 \"bossBefore\": the battle opens one "
          "there"}},
        {"a story row at a moment play never reaches",
         [](common::GameData& d) {
             // The moment's type is a known one, so the value itself is accepted. What gets
             // reported is that chapter 1 never reaches it, which would keep the row locked for
             // good.
             d.stories.asValueVector()[1].asValueMap()["timingInfo"].asValueMap()["type"] =
                 Value("bossAfter1");
         },
         {"gameInfos/Story.plist: [1]: chapter 1 \"bossAfter1\" is never opened or flagged in play: "
          "\"chapter1_stage_start\" could never be unlocked"}},
        {"the ending before the last final boss's story",
         [](common::GameData& d) { std::swap(d.stories.asValueVector()[32], d.stories.asValueVector()[33]); },
         {"gameInfos/Story.plist: [33]: chapter 10 \"bossAfter3\" is row [32]'s moment too: only the first "
          "row "
          "there is ever opened",
          "gameInfos/Story.plist: [32]: chapter 10 \"bossAfter3\" is asked for in battle, where \"ending\" "
          "is no "
          "conversation",
          "gameInfos/Story.plist: [32]: the last final boss's story must be keyed "
          "\"chapter10_boss_after_3\": it "
          "unlocks the ending"}},
    };
    for (const Case& c : cases) {
        // A full copy for each case keeps one case's fault out of the next.
        common::GameData changed = data;
        c.change(changed);
        // Compares the complete ordered list, so a fault that sets off a further report in another
        // file fails its case until that report is listed too.
        EXPECT_EQ(BattleDataValidator::checkAll(changed), c.errors) << c.name;
    }
}
