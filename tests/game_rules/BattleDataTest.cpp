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

class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool has(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

ValueVector fellowsWith(const std::function<void(ValueMap&)>& change) {
    ValueVector rows = fixture::fellows();
    change(rows[0].asValueMap());
    return rows;
}

ValueMap heroWith(const std::function<void(ValueMap&)>& change) {
    ValueMap row = fixture::hero();
    change(row);
    return row;
}

ValueMap& firstEvolution(ValueMap& row) {
    return row["evolutions"].asValueVector()[0].asValueMap();
}

}  // namespace

TEST(BattleData, TheGameTablesShapePassesEveryCheck) {
    EXPECT_EQ(BattleDataValidator::checkHero("h", fixture::hero()), std::vector<std::string>{});
    EXPECT_EQ(BattleDataValidator::checkFellows("f", fixture::fellows()), std::vector<std::string>{});
    EXPECT_EQ(BattleDataValidator::checkEnemies("e", fixture::enemies()), std::vector<std::string>{});
    EXPECT_EQ(BattleDataValidator::checkShopItems("s", fixture::shopItems()), std::vector<std::string>{});
    EXPECT_EQ(BattleDataValidator::checkQuests("q", fixture::quests()), std::vector<std::string>{});
    EXPECT_EQ(BattleDataValidator::checkStories("t", fixture::stories()), std::vector<std::string>{});
}

TEST(BattleData, EachBrokenValueIsNamedByFileRowAndKey) {
    const std::string fellows = "gameInfos/FellowCharacters.plist", hero = "gameInfos/MainCharacter.plist";
    const std::string enemies = "gameInfos/EnemyCharacter.plist", shop = "gameInfos/ShopItems.plist";
    struct Case {
        std::function<std::vector<std::string>()> check;
        std::string error;
    } const cases[] = {
        {[&] {
             return BattleDataValidator::checkFellows(
                 fellows, fellowsWith([](ValueMap& r) { r["coinKeisu"] = Value(0); }));
         },
         fellows + ": [0] (id 2): key \"coinKeisu\" must be above 0, found 0"},
        {[&] {
             return BattleDataValidator::checkFellows(
                 fellows, fellowsWith([](ValueMap& r) { r["attackInterval"] = Value(0.0); }));
         },
         fellows + ": [0] (id 2): key \"attackInterval\" must be above 0, found 0"},
        {[&] {
             return BattleDataValidator::checkFellows(fellows,
                                                      fellowsWith([](ValueMap& r) { r["id"] = Value(5); }));
         },
         fellows + ": [0]: id 5 is outside 2-3, the fellows are counted through"},
        {[&] {
             return BattleDataValidator::checkFellows(fellows, fellowsWith([](ValueMap& r) {
                                                          firstEvolution(r)["skillEffectDuration"] = Value(0);
                                                      }));
         },
         fellows + ": [0] (id 2).evolutions[0]: key \"skillEffectDuration\" must be above 0, found 0"},
        {[&] {
             return BattleDataValidator::checkHero(hero,
                                                   heroWith([](ValueMap& r) { r.erase("powerKeisu"); }));
         },
         hero + ": root (id 1): key \"powerKeisu\" is missing"},
        {[&] {
             return BattleDataValidator::checkHero(
                 hero, heroWith([](ValueMap& r) { r["evolutions"].asValueVector().pop_back(); }));
         },
         hero + ": root (id 1).evolutions: no row applies from evolution 1 (lowest \"evoNo\" must be 1)"},
        {[&] {
             return BattleDataValidator::checkHero(hero, heroWith([](ValueMap& r) {
                                                       auto& rows = r["evolutions"].asValueVector();
                                                       std::swap(rows[0], rows[2]);
                                                   }));
         },
         hero + ": root (id 1).evolutions: rows must be ordered from the highest \"evoNo\" down"},
        {[&] {
             return BattleDataValidator::checkHero(
                 hero,
                 heroWith([](ValueMap& r) { firstEvolution(r)["attack_motions"] = Value(ValueVector{}); }));
         },
         hero + ": root (id 1).evolutions[0]: key \"attack_motions\" is empty"},
        {[&] {
             return BattleDataValidator::checkHero(
                 hero, heroWith([](ValueMap& r) { firstEvolution(r)["evoRemuneration"] = Value("2"); }));
         },
         hero + ": root (id 1).evolutions[0]: key \"evoRemuneration\" must be a number, found \"2\""},
        {[&] {
             return BattleDataValidator::checkHero(hero, heroWith([](ValueMap& r) { r["id"] = Value(2); }));
         },
         hero + ": root: the hero's \"id\" must be 1, found 2"},
        {[&] { return BattleDataValidator::checkHero(hero, {}); },
         hero + ": root: the hero's row is empty or missing"},
        {[&] {
             ValueMap table = fixture::enemies();
             table["normal"] = Value(ValueVector{});
             return BattleDataValidator::checkEnemies(enemies, table);
         },
         enemies + ": root: key \"normal\" is empty"},
        {[&] {
             ValueMap table = fixture::enemies();
             table["boss"].asValueMap().erase("bossLast");
             return BattleDataValidator::checkEnemies(enemies, table);
         },
         enemies + ": boss: boss \"bossLast\" is missing"},
        {[&] {
             ValueVector items = fixture::shopItems();
             auto& levels = items[3].asValueMap()["non_consumable"].asValueVector();
             std::reverse(levels.begin(), levels.end());
             return BattleDataValidator::checkShopItems(shop, items);
         },
         shop + ": [3] (id 4).non_consumable: levels must run from the highest \"enableStatus\" down to 1"},
        {[&] {
             ValueVector items = fixture::shopItems();
             items[4].asValueMap()["key"] = Value("coinUp");
             return BattleDataValidator::checkShopItems(shop, items);
         },
         shop + ": [4] (id 5): item 5 must have the key \"pointDowsing\""},
        {[&] {
             ValueVector quests = fixture::quests();
             std::swap(quests[0].asValueMap()["key"], quests[1].asValueMap()["key"]);
             return BattleDataValidator::checkQuests("gameInfos/Quest.plist", quests);
         },
         "gameInfos/Quest.plist: [0] (id 1): quest 1 must be the share quest (key \"snsShare\")"},
        {[&] {
             ValueVector stories = fixture::stories();
             stories[2].asValueMap()["timingInfo"].asValueMap()["type"] = Value("bossAfter9");
             return BattleDataValidator::checkStories("gameInfos/Story.plist", stories);
         },
         "gameInfos/Story.plist: [2] (id 2).timingInfo: \"type\" \"bossAfter9\" is not a story moment"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.check(), std::vector<std::string>{c.error});
}

class BattleDataFiles : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        engine::FileUtils::reset();
        folder_ = std::filesystem::temp_directory_path() / ("mt-rules-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "gameInfos");
    }
    void TearDown() override {
        engine::FileUtils::reset();
        std::filesystem::remove_all(folder_);
        SaveFixture::TearDown();
    }

    void write(const std::string& name, const Value& root) {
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
    engine::FileUtils::getInstance()->addSearchPath(folder_.string());

    LogCapture log;
    BattleRules loaded;
    loaded.loadAll();
    EXPECT_EQ(log.lines, std::vector<std::string>{});

    BattleRules expected;
    fixture::fill(expected);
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

    EXPECT_TRUE(
        log.has("gameInfos/FellowCharacters.plist: [0] (id 2): key \"coinKeisu\" must be above 0, found 0"));
    EXPECT_TRUE(
        log.has("gameInfos/FellowCharacters.plist: [0] (id 2): key \"attackInterval\" must be above 0"));
    EXPECT_TRUE(log.has("ShopItems.plist:")) << "the unreadable shop list is named";
    EXPECT_TRUE(log.has("gameInfos/EnemyCharacter.plist: root: key \"normal\" is missing"));

    // What could be read is there; what could not reads as absent, and nothing divides by zero.
    EXPECT_TRUE(rules.itemInfos.empty());
    EXPECT_EQ(rules.getCoinFromEnemy(1), 1u);
    EXPECT_EQ(rules.getCharaInfo(2).at("name").asString(), "壊れた仲間");
    EXPECT_TRUE(rules.chooseNormalEnemy().empty());
    common::DataManager::getInstance()->setLevel(2, 2);
    EXPECT_EQ(rules.getPowerUpNeedCoin(2), 100u);
    EXPECT_EQ(rules.getFellowHitDamage(2), 5.0);
    EXPECT_EQ(rules.getPowerUpIncrement(1), 0.0) << "no hero file: no row, no power";
}

TEST_F(BattleDataFiles, ShippedTablesPassEveryCheck) {
    const std::string resources = std::string(MT_SOURCE_DIR) + "/Resources";
    if (!std::filesystem::exists(resources + "/" + BattleRules::kMainCharacterFile))
        GTEST_SKIP() << "the game's data tables are not in Resources/ yet";
    engine::FileUtils::getInstance()->addSearchPath(resources);
    LogCapture log;
    BattleRules rules;
    rules.loadAll();
    EXPECT_EQ(log.lines, std::vector<std::string>{});
    EXPECT_FALSE(rules.getCharaInfo(BattleRules::kHeroId).empty());
}
