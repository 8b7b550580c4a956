// Saves no game wrote (edited, or damaged and still a sound database): each number reads within
// its range, the log names the save and the key once, and the battle plays on — entered, tapped
// and won as a player would.
#include <climits>

#include "BattleFixture.h"
#include "engine/store/PreferenceStore.h"

namespace battletest {
namespace {

using Row = engine::PreferenceStore::Row;

class HostileSaveTest : public BattleTest {
protected:
    // Writes value under key as the raw row a hostile save would hold.
    void plant(const std::string& key, int kind, engine::Value value) {
        std::vector<Row> rows = store_->rows();
        std::erase_if(rows, [&](const Row& row) { return row.key == key; });
        rows.push_back({key, kind, std::move(value)});
        ASSERT_TRUE(store_->replaceAll(rows));
    }
};

TEST_F(HostileSaveTest, HostileNumbersReadWithinTheirRangeAndTheBattlePlaysOn) {
    using engine::PreferenceStore;
    using engine::Value;
    struct Case {
        const char* what;
        const char* key;
        int kind;
        Value stored;
        double heroPower;  // the strength the player has reached (0: the hero's first)
        const char* stageLabel;
        const char* killLabel;
        const char* powerLabel;
        const char* diaLabel;
    };
    const Case cases[] = {
        {"kills toward the boss at the top of int", "stage_enemy_kill_count", PreferenceStore::kInt,
         Value(INT_MAX), 0, "STG 1", "10 / 10", "1/TAP", "0個"},
        {"kills toward the boss below 0", "stage_enemy_kill_count", PreferenceStore::kInt, Value(-3), 4000,
         "STG 1", "1 / 10", "4000/TAP", "0個"},
        {"the stage at the top of int", "current_stage", PreferenceStore::kInt, Value(INT_MAX), 12000000,
         "STG 2147483646", "1 / 10", "1200.0万/TAP", "0個"},
        {"stage 0", "current_stage", PreferenceStore::kInt, Value(0), 0, "STG 1", "1 / 10", "1/TAP", "0個"},
        {"the stage as a text", "current_stage", PreferenceStore::kString, Value("seven"), 0, "STG 1",
         "1 / 10", "1/TAP", "0個"},
        {"a power of -1", "chara_1_power", PreferenceStore::kString, Value("-1.000000"), 0, "STG 1", "1 / 10",
         "1/TAP", "0個"},
        {"a power of abc", "chara_1_power", PreferenceStore::kString, Value("abc"), 0, "STG 1", "1 / 10",
         "1/TAP", "0個"},
        {"a power of NULL", "chara_1_power", PreferenceStore::kString, Value(), 0, "STG 1", "1 / 10", "1/TAP",
         "0個"},
        {"a dia balance below 0", "wallet_item_count_point", PreferenceStore::kInt, Value(-500), 0, "STG 1",
         "1 / 10", "1/TAP", "0個"},
        {"a level at the top of int", "chara_1_level", PreferenceStore::kInt, Value(INT_MAX), 0, "STG 1",
         "1 / 10", "1/TAP", "0個"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.heroPower > 0) data().setPower(1, c.heroPower);
        ASSERT_NO_FATAL_FAILURE(plant(c.key, c.kind, c.stored));
        logLines_.clear();

        ASSERT_NO_FATAL_FAILURE(runBattle());
        EXPECT_EQ(top().getStageLabel()->getString(), c.stageLabel);
        EXPECT_EQ(top().getEnemyCountLabel()->getString(), c.killLabel);
        EXPECT_EQ(game_->getUnderMenu()->getHeroPowerLabel()->getString(), c.powerLabel);
        EXPECT_EQ(top().getDiaLabel()->getString(), c.diaLabel);
        EXPECT_EQ(loggedCount(std::string("\"") + c.key + "\" in the save " + store_->path()), 1);

        const double hp = game_->getState().getEnemyHp();
        tapField();
        EXPECT_LT(game_->getState().getEnemyHp(), hp) << "the hero's tap must hurt";
        EXPECT_TRUE(tapUntilDead()) << "the hero must be able to kill";
        advance(1.0f);
        EXPECT_EQ(loggedCount(std::string("\"") + c.key + "\""), 1) << "once per key, not on every read";
        printLogOnFailure();
        // Every case in a world of its own: a new save, a new battle.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace battletest
