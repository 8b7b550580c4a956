// Lookups into the battle tables: characters, evolutions, enemies, shop parts, quests and story keys.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "RulesFixture.h"
#include "common/DataManager.h"

using common::BattleRules;
using common::DataManager;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {}  // namespace

TEST_F(RulesTest, CharacterRowsKnowWhetherTheyAreFellows) {
    EXPECT_FALSE(rules.getCharaInfo(1).at("fellow").asBool());
    EXPECT_TRUE(rules.getCharaInfo(2).at("fellow").asBool());
    EXPECT_TRUE(rules.getCharaInfo(99).empty());

    // This row reuses the hero's id. The refusal is checked twice, by the false result and by the
    // defaultPower of row 1, which is still 10.
    ValueMap impostor = fixture::fellow(1, 1, 999);
    EXPECT_FALSE(rules.addFellowInfo(impostor)) << "a fellow never replaces the hero";
    EXPECT_EQ(rules.getCharaInfo(1).at("defaultPower").asInt(), 10);

    ValueMap copy = rules.getCharaInfo(2);
    copy["name"] = Value("changed");
    EXPECT_EQ(rules.getCharaInfo(2).at("name").asString(), "chara2") << "lookups are copies";
}

TEST_F(RulesTest, FellowsAppearByStage) {
    struct Case {
        // Stages 5 and 6 straddle the point where the second fellow joins, and stage 60 shows the
        // count staying at 2.
        int stage, fellows;
    } const cases[] = {{1, 1}, {5, 1}, {6, 2}, {60, 2}};
    for (const auto& c : cases) {
        store().setInt("current_stage", c.stage);
        EXPECT_EQ(rules.getApperFellowCount(), c.fellows) << c.stage;
        EXPECT_EQ(rules.getApperHerosCount(), c.fellows + 1) << c.stage;
    }
}

TEST_F(RulesTest, CurrentEvolutionIsTheFirstRowAtOrBelowTheEvolutionNumber) {
    struct Case {
        // Number 5 has no row of its own and falls back to row 3, the highest one below it.
        int evoNo, row;
    } const cases[] = {{1, 1}, {2, 2}, {3, 3}, {5, 3}, {0, 1}};  // no game stores 0: it reads as 1
    for (const auto& c : cases) {
        data().setEvolutionNo(1, c.evoNo);
        const ValueMap evo = rules.getCurrentEvoInfo(1);
        // An empty result counts as 0, which no case expects, so a failed lookup shows as a
        // mismatch without reading evoNo from an empty map.
        EXPECT_EQ(evo.empty() ? 0 : evo.at("evoNo").asInt(), c.row) << c.evoNo;
    }

    // Both rows need number 2 or more, so number 1 matches neither and the result is empty, not
    // the nearest row.
    ValueMap noFirst = fixture::hero();
    noFirst["evolutions"] = Value(ValueVector{Value(fixture::evolution(3)), Value(fixture::evolution(2))});
    EXPECT_TRUE(BattleRules::getCurrentEvolution(noFirst, 1).empty());

    ValueMap evo = fixture::evolution(1);
    EXPECT_EQ(BattleRules::getEvoRemuneration(evo), 2.0);
    evo["evoRemuneration"] = Value(0);
    EXPECT_EQ(BattleRules::getEvoRemuneration(evo), 1.0) << "an evolution never zeroes the power";
    EXPECT_EQ(BattleRules::getEvoRemuneration({}), 1.0);
}

// One lookup serves two table shapes, a map of bosses by key and a list of normal enemies searched
// by id. The isBoss entry is put on the returned copy and tells the caller which one matched.
TEST_F(RulesTest, EnemyRowsAreFoundByBossKeyOrNormalId) {
    const ValueMap boss = rules.getEnemyCharaInfo("nyaki");
    EXPECT_TRUE(boss.at("isBoss").asBool());
    EXPECT_EQ(boss.at("name").asString(), "ギアnyaki");

    const ValueMap normal = rules.getEnemyCharaInfo("gear2");
    EXPECT_FALSE(normal.at("isBoss").asBool());
    EXPECT_EQ(normal.at("name").asString(), "ギアgear2");

    EXPECT_TRUE(rules.getEnemyCharaInfo("nobody").empty());
    EXPECT_FALSE(rules.enemyInfos.at("boss").asValueMap().at("nyaki").asValueMap().count("isBoss"))
        << "the table itself is untouched";
}

TEST_F(RulesTest, NormalEnemiesAreChosenAmongTheRows) {
    std::set<std::string> seen;
    // If both rows are equally likely, a hundred draws miss one with a chance of 1 in 2^99, so the
    // exact comparison does not fail by bad luck.
    for (int i = 0; i < 100; ++i) seen.insert(rules.chooseNormalEnemy().at("id").asString());
    EXPECT_EQ(seen, (std::set<std::string>{"gear1", "gear2"}));

    rules.enemyInfos["normal"] = Value(ValueVector{});
    EXPECT_TRUE(rules.chooseNormalEnemy().empty()) << "no rows: no crash, no enemy";
}

TEST_F(RulesTest, ShopPartsOfferTheNextLevelAndItsPrice) {
    struct Case {
        int id;
        // The level already owned. For item 4, level 1 offers part 2 at 20, and level 3 stays on
        // part 3 at 30, as level 9 does for item 5. Consumables ignore it: item 2 at 7 still costs
        // 5.
        int status;
        int partStatus;  // 0: the consumable part
        int price;
    } const cases[] = {
        {1, 0, 0, 3}, {2, 7, 0, 5}, {4, 0, 1, 10}, {4, 1, 2, 20}, {4, 2, 3, 30}, {4, 3, 3, 30}, {5, 9, 3, 30},
    };
    for (const auto& c : cases) {
        const std::string key = rules.getItemInfo(c.id).at("key").asString();
        data().setShopItemStatus(key, c.status);
        const ValueMap part = rules.getItemPartInfo(c.id);
        EXPECT_EQ(part.count("enableStatus") ? part.at("enableStatus").asInt() : 0, c.partStatus)
            << c.id << " at " << c.status;
        EXPECT_EQ(rules.getItemNeedDia(c.id), c.price) << c.id << " at " << c.status;
    }

    EXPECT_TRUE(rules.getItemInfo(9).empty());
    EXPECT_TRUE(rules.getItemPartInfo(9).empty());
    EXPECT_EQ(rules.getItemNeedDia(9), 0);

    rules.itemInfos[0].asValueMap()["consumable"].asValueMap().erase("requiredPoint");
    EXPECT_EQ(rules.getItemNeedDia(1), 0) << "a consumable without a price is free";
}

TEST_F(RulesTest, QuestsAndStoriesAreFoundById) {
    EXPECT_EQ(rules.getQuestInfo(2).at("key").asString(), "killCount");
    EXPECT_TRUE(rules.getQuestInfo(3).empty());
    // Story id 0 is a real row, so 0 must not be taken for a missing id.
    EXPECT_EQ(rules.getStoryInfo(0).at("key").asString(), "opening");
    EXPECT_TRUE(rules.getStoryInfo(7).empty());
}

TEST_F(RulesTest, StoryKeysFollowTheChapterAndTheMoment) {
    struct Case {
        // Timing 0 opens a chapter, 1 precedes its boss and higher values follow it. Stage 56 is
        // chapter 2 again because chapters repeat every 50 stages. Chapter 10 has three numbered
        // keys under timings 4 to 6, so stage 50 with timing 2 gives an empty key.
        int stage, timing;
        const char* key;
    } const cases[] = {
        {1, 0, "opening"},
        {5, 1, "chapter1_boss_before"},
        {5, 2, "chapter1_boss_after"},
        {5, 3, "chapter1_boss_after"},
        {5, 99, "chapter1_boss_after"},
        {6, 0, "chapter2_start"},
        {56, 0, "chapter2_start"},
        {50, 4, "chapter10_boss_after_1"},
        {50, 5, "chapter10_boss_after_2"},
        {50, 6, "chapter10_boss_after_3"},
        {6, 1, ""},
        {50, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules.getStoryKey(c.stage, c.timing), c.key) << c.stage << "/" << c.timing;
}
