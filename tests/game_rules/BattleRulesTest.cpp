// The battle's formulas against worked examples: HP, boss corrections, chapters, coins, criticals,
// level-up gains and the price cache, the fellows' income, evolutions and the table lookups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "RulesFixture.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"

using common::BattleRules;
using common::DataManager;

namespace {

constexpr unsigned long long kMaxU64 = std::numeric_limits<unsigned long long>::max();

void atStage(engine::PreferenceStore& store, int stage) {
    store.setInt("current_stage", stage);
}

}  // namespace

TEST(BattleStage, EnemyHpGrowsUntilStage50) {
    struct Case {
        // HP starts at 31 and grows by half per stage: 31 * 1.5 = 46.5 at stage 2, then 69.75 at
        // stage 3. Stage 0 counts as stage 1, and from 50 on the value stands still.
        int stage;
        double hp;
    } const cases[] = {{0, 31.0},
                       {1, 31.0},
                       {2, 46.5},
                       {3, 69.75},
                       {50, 13177511004.42369},
                       {51, 13177511004.42369},
                       {1000, 13177511004.42369}};
    for (const auto& c : cases) EXPECT_NEAR(BattleRules::getEnemyHp(c.stage), c.hp, c.hp * 1e-12) << c.stage;
    EXPECT_EQ(BattleRules::getEnemyHp(51), BattleRules::getEnemyHp(50));
}

TEST(BattleStage, BossCorrectionFollowsTheStageInItsFive) {
    struct Case {
        // The position in the five is what counts: stage 53 is the third of its group, as (53 - 1)
        // % 5 = 2, and gets 5.0 like stage 3.
        int stage;
        double correction;
    } const cases[] = {{1, 2.0}, {2, 4.0}, {3, 5.0}, {4, 6.0}, {5, 8.0}, {6, 2.0}, {50, 8.0}, {53, 5.0}};
    for (const auto& c : cases) EXPECT_EQ(BattleRules::getBossCorrection(c.stage), c.correction) << c.stage;
    EXPECT_EQ(BattleRules::getBossCorrection(1) * BattleRules::getEnemyHp(1), 62.0) << "mini-boss on stage 1";
}

TEST(BattleStage, ChaptersRepeatEvery50Stages) {
    struct Case {
        // Ten chapters of five stages: stage 56 gives ((56 - 1) % 50) / 5 + 1 = 2, and stage 100
        // gives 49 / 5 + 1 = 10 in whole numbers.
        int stage, chapter;
    } const cases[] = {{1, 1},  {5, 1},  {6, 2},  {10, 2},   {11, 3},  {46, 10}, {50, 10},
                       {51, 1}, {55, 1}, {56, 2}, {100, 10}, {101, 1}, {150, 10}};
    for (const auto& c : cases) EXPECT_EQ(BattleRules::getChapterNo(c.stage), c.chapter) << c.stage;
}

TEST_F(RulesTest, KillCoinsRoundDownOnlyInTheLastTwoSteps) {
    struct Case {
        int stage;
        unsigned long long coin;
    } const cases[] = {{1, 1},   {2, 1},   {3, 1},     {4, 2},          {5, 4},          {6, 5},
                       {10, 34}, {11, 50}, {20, 1716}, {50, 220203424}, {51, 220203424}, {1000, 220203424}};
    for (const auto& c : cases) EXPECT_EQ(rules.getCoinFromEnemy(c.stage), c.coin) << c.stage;

    BattleRules noShop;
    EXPECT_EQ(noShop.getCoinFromEnemy(20), 1716u) << "no shop list leaves the multiplier at 1";
}

TEST_F(RulesTest, TheCoinItemMultipliesKillCoins) {
    struct Case {
        int status, stage;
        // Level 2 lifts the 34 coins of stage 10 to 51, half as much again; level 1 lifts the 1716
        // of stage 20 to 2059, a fifth more with the fraction dropped.
        unsigned long long coin;
    } const cases[] = {{0, 1, 1}, {3, 1, 2}, {2, 10, 51}, {1, 20, 2059}};
    for (const auto& c : cases) {
        data().setShopItemStatus("pointDowsing", c.status);
        EXPECT_EQ(rules.getCoinFromEnemy(c.stage), c.coin) << "level " << c.status << " stage " << c.stage;
    }
}

TEST_F(RulesTest, KillRewardsTakeTheRatesAndTheBossCorrection) {
    struct Case {
        int stage;
        double coinRate;
        bool boss;
        // At stage 10 with rate 1.5 a boss pays 34 * 1.5 * 8 = 408, the 8 being the correction for
        // the fifth stage in its five. At stage 4 with rate 0.5 it is 2 * 0.5 * 6 = 6.
        unsigned long long reward;
    } const cases[] = {
        {10, 1.0, false, 34}, {10, 2.0, false, 68}, {10, 1.5, true, 408},
        {3, 1.0, true, 5},    {4, 0.5, true, 6},
    };
    for (const auto& c : cases) {
        atStage(store(), c.stage);
        rules.coinRate = c.coinRate;
        EXPECT_EQ(rules.getKillReward(c.boss), c.reward) << c.stage << (c.boss ? " boss" : "");
    }
    // Converting a double beyond the integer's range is undefined in C++, so the reward has to be
    // capped before the conversion.
    rules.coinRate = std::numeric_limits<double>::infinity();
    EXPECT_EQ(rules.getKillReward(true), kMaxU64) << "a runaway rate saturates";
}

TEST_F(RulesTest, CriticalProbabilityComesFromTheItemAndTheRates) {
    struct Case {
        bool allCritical;
        double criticalRate;
        int itemLevel;
        // The item sets the base and the rate multiplies it: level 2 gives 3, and times 2.0 that
        // is 6. With allCritical the base is 100 whatever the level, so rate 0.5 at level 3 gives
        // 50, with no bonus on top.
        float probability;
    } const cases[] = {
        {false, 1.0, 0, 1.0f}, {false, 5.0, 0, 5.0f}, {true, 1.0, 0, 100.0f},
        {true, 0.5, 3, 50.0f}, {false, 2.0, 2, 6.0f}, {false, 1.0, 3, 5.0f},
    };
    for (const auto& c : cases) {
        rules.allCritical = c.allCritical;
        rules.criticalRate = c.criticalRate;
        data().setShopItemStatus("criticalHitProbabilityUp", c.itemLevel);
        EXPECT_EQ(rules.getCriticalProbability(), c.probability)
            << c.allCritical << " x" << c.criticalRate << " level " << c.itemLevel;
    }
    BattleRules noShop;
    noShop.criticalRate = 5.0;
    EXPECT_EQ(noShop.getCriticalProbability(), 5.0f);
}

TEST_F(RulesTest, AllCriticalMakesEveryHitCriticalWithAMultiplierOfFiveToTen) {
    rules.allCritical = true;
    std::set<int> wholeParts;
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(rules.decideCritical());
        const float k = BattleRules::getCriticalPower();
        ASSERT_GE(k, 5.0f);
        ASSERT_LT(k, 10.0f);
        wholeParts.insert(static_cast<int>(k));
    }
    // The values lie in [5, 10), so five different whole parts can only be 5, 6, 7, 8 and 9.
    EXPECT_GE(wholeParts.size(), 5u) << "every multiplier from 5 to 9 turns up";

    rules.allCritical = false;
    rules.criticalRate = 0;
    for (int i = 0; i < 200; ++i) ASSERT_FALSE(rules.decideCritical());
}

TEST_F(RulesTest, CriticalMultiplierStaysBelowTen) {
    // This seed draws a nine and the largest fraction, whose sum rounds to 10 in single precision.
    engine::Director::getInstance()->getRandom().seed(22466995);
    const float k = BattleRules::getCriticalPower();
    EXPECT_LT(k, 10.0f);
    // Checks the seed itself: if the generator or the order of draws changes, this bound most
    // likely fails, so the test does not go on passing without reaching the edge.
    EXPECT_GT(k, 9.99f);
}

TEST_F(RulesTest, HitDamageTruncatesPowerAndTakesTheRates) {
    data().setPower(1, 12.9);
    rules.heroDamageRate = 2.0;
    // The hero's rate goes in before truncation: 12.9 * 2 = 25.8 gives 25, where truncating first
    // would give 24.
    EXPECT_EQ(rules.getHeroTapDamage(), 25.0);
    data().setPower(1, 1e300);
    EXPECT_EQ(rules.getHeroTapDamage(), static_cast<double>(kMaxU64)) << "saturates instead of overflowing";

    data().setPower(2, 100.7);
    // For fellows the power is truncated first: 100 * 3 = 300, not 302. The rate then doubles that
    // whole 100, which gives 600 below and not 603.
    EXPECT_EQ(rules.getFellowHitDamage(2), 300.0) << "one attack interval (3 s) of damage per second";
    rules.fellowPowerRate = 2.0;
    EXPECT_EQ(rules.getFellowHitDamage(2), 600.0);

    rules.charaInfos["2"].asValueMap()["attackInterval"] = engine::Value(0);
    EXPECT_EQ(rules.getFellowHitDamage(2), 200.0) << "a zero interval in the data counts as one second";
}

TEST_F(RulesTest, PowerUpIncrementAddsTheFixedAndTheProportionalPart) {
    EXPECT_EQ(rules.getPowerUpIncrement(1), 12.5) << "10 + 10 / 4 before any level-up";
    data().setPrevPower(1, 100);
    EXPECT_EQ(rules.getPowerUpIncrement(1), 35.0);

    rules.charaInfos["1"].asValueMap()["powerKeisu"] = engine::Value(0);
    EXPECT_EQ(rules.getPowerUpIncrement(1), 10.0) << "a zero divisor adds only the fixed part";
}

TEST_F(RulesTest, LevelUpPriceIsComputedOncePerLevelAndCached) {
    // Asking for the length does not compute a price; it counts the digits of the cached one, so
    // it is 0 until getPowerUpNeedCoin has run.
    EXPECT_EQ(rules.getPowerUpNeedCoinLength(1), 0);
    EXPECT_EQ(rules.getPowerUpNeedCoin(1), 10u) << "level 1 costs defaultCoin";
    EXPECT_EQ(stored("power_up_need_coin_1_1"), "10");
    EXPECT_EQ(rules.getPowerUpNeedCoinLength(1), 2);

    data().setPower(1, 5000);
    EXPECT_EQ(rules.getPowerUpNeedCoin(1), 10u) << "the cached price stands";

    // Level 2: the previous price plus (previous price + power) / coinKeisu.
    data().setPrevCoin(1, 10);
    data().setPower(1, 20);
    data().setLevel(1, 2);
    // With a divisor of 2 in the row, 10 + (10 + 20) / 2 = 25.
    EXPECT_EQ(rules.getPowerUpNeedCoin(1), 25u);
    EXPECT_EQ(stored("power_up_need_coin_1_2"), "25");

    // A price of 2^63 or more comes back from the cache whole.
    store().setString("power_up_need_coin_1_3", "9223372036854775813");
    data().setLevel(1, 3);
    // This is 2^63 + 5, beyond a signed 64-bit integer; a double has steps of 2048 here and would
    // lose the 5.
    EXPECT_EQ(rules.getPowerUpNeedCoin(1), 9223372036854775813u);
    EXPECT_EQ(rules.getPowerUpNeedCoinLength(1), 19);

    // Powers past 2^64 saturate the price instead of wrapping it.
    data().setLevel(1, 4);
    // Level 4 has no cached price yet, so the formula runs; levels 1 to 3 would return their
    // stored prices.
    data().setPower(1, 1e30);
    EXPECT_EQ(rules.getPowerUpNeedCoin(1), kMaxU64);
}

TEST_F(RulesTest, LevelUpPriceGuardsDegenerateRows) {
    auto& fellow = rules.charaInfos["2"].asValueMap();
    fellow["defaultCoin"] = engine::Value(0);
    EXPECT_EQ(rules.getPowerUpNeedCoin(2), 1u) << "a price is never 0";

    fellow["coinKeisu"] = engine::Value(0);
    data().setLevel(2, 2);
    data().setPrevCoin(2, 40);
    EXPECT_EQ(rules.getPowerUpNeedCoin(2), 40u) << "a zero divisor keeps the previous price";
}

TEST_F(RulesTest, FellowsEarnWhileAwayForAtMostSixHours) {
    struct Case {
        const char* what;
        int64_t away;
        double power;  // of fellow 2, damage per second
        unsigned long long coins;
        bool dialog;
    } const cases[] = {
        // No game stores a power of 0: it reads as the fellow's default power of 5.
        {"10 minutes, a stored power of 0", 600, 0, 9, true},
        {"10 minutes", 600, 31, 60, true},  // 600 kills of 31 HP, a tenth of their coins
        {"4 minutes pays silently", 240, 31, 24, false},
        {"just under the dialog", 300, 31, 30, false},
        {"just at the dialog", 301, 31, 30, true},
        {"12 hours count 6", 12 * 3600, 31, 2160, true},
        {"clock set back", -3600, 31, 0, false},
        {"too weak for one kill", 600, 0.05, 0, false},
        // A tenth of one kill's coin is less than a coin: the kill still pays one.
        {"one kill pays a coin", 1, 31, 1, false},
        {"nine kills too", 9, 31, 1, false},
        {"ten kills pay their tenth", 10, 31, 1, false},
        {"twenty kills", 20, 31, 2, false},
    };
    for (const auto& c : cases) {
        store().remove("enemy_kill_time");  // the last kill was c.away ago, whatever came before
        // The stamp takes the wall clock's time, so the clock is put back for it and then returned
        // to kNow before the income is read.
        director()->getWallClock().setFixed(kNow - c.away);
        data().setEnemyKillTime();
        director()->getWallClock().setFixed(kNow);
        data().setPower(2, c.power);
        const auto income = rules.getFellowIncome({2});
        // 600 s * 31 damage / 31 HP = 600 kills at 1 coin, and a tenth of that is 60. The stored
        // power of 0 gives 600 * 5 / 31 = 96 whole kills and 9 coins. Twelve hours pay for 21600
        // s, hence 2160, and 0.05 * 600 = 30 stays short of one kill.
        EXPECT_EQ(income.coins, c.coins) << c.what;
        EXPECT_EQ(income.showCoinGetDialog, c.dialog) << c.what;
    }
}

TEST_F(RulesTest, IncomeOfExactlyOneKillPaysItsTenth) {
    // Stage 10: 1,191 HP a group, 34 coins a kill.
    for (int i = 1; i < 10; ++i) data().nextStage();
    struct Case {
        // The time away is one second, so the power equals the damage dealt. The HP formula gives
        // about 1191.74, yet 1191 already makes a kill, so the fraction is dropped. The tenth is
        // taken of all the coins and rounded down: 34 gives 3, 68 gives 6.
        double power;
        unsigned long long kills, coins;
    } const cases[] = {{1190, 0, 0}, {1191, 1, 3}, {2382, 2, 6}};
    for (const auto& c : cases) {
        store().remove("enemy_kill_time");
        director()->getWallClock().setFixed(kNow - 1);
        data().setEnemyKillTime();
        director()->getWallClock().setFixed(kNow);
        data().setPower(2, c.power);
        const auto income = rules.getFellowIncome({2});
        EXPECT_EQ(income.kills, c.kills) << c.power;
        EXPECT_EQ(income.coins, c.coins) << c.power;
    }
}

TEST_F(RulesTest, IncomeUsesTheStageBaseHpAndSaturates) {
    store().remove("enemy_kill_time");
    EXPECT_EQ(rules.getFellowIncome({2}).elapsed, 0) << "a missing stamp means no time away";

    director()->getWallClock().setFixed(kNow - 600);
    data().setEnemyKillTime();
    director()->getWallClock().setFixed(kNow);
    data().setPower(2, 31);
    data().setEnemyHp(1e9);  // a boss left on the field does not slow the fellows down
    EXPECT_EQ(rules.getFellowIncome({2}).coins, 60u);
    EXPECT_EQ(rules.getFellowIncome({}).coins, 0u) << "no fellow on the field";

    data().setPower(2, 1e300);
    const auto income = rules.getFellowIncome({2});
    EXPECT_EQ(income.kills, kMaxU64);
    // Computed in double, since kMaxU64 / 10 in integers gives other digits and would not match.
    EXPECT_EQ(income.coins, common::CommFunc::toUnsigned64(static_cast<double>(kMaxU64) * 0.1));
}

TEST_F(RulesTest, SettlingTheIncomeRestartsThePeriod) {
    director()->getWallClock().setFixed(kNow - 600);
    data().setEnemyKillTime();
    director()->getWallClock().setFixed(kNow);
    data().setPower(2, 31);
    EXPECT_EQ(rules.settleFellowIncome({2}).coins, 60u);
    EXPECT_EQ(data().getEnemyKillTime(), kNow);
    EXPECT_EQ(rules.settleFellowIncome({2}).coins, 0u) << "paid once";

    director()->getWallClock().setFixed(kNow - 3600);  // clock set back an hour: nothing earned
    EXPECT_EQ(rules.settleFellowIncome({2}).coins, 0u);
    EXPECT_EQ(data().getEnemyKillTime(), kNow) << "the later time is kept";
    director()->getWallClock().setFixed(kNow + 600);  // and forward again: only the ten minutes pay
    // The kept stamp is kNow, so 600 s pay 60; had it moved back an hour, 4200 s would pay 420.
    EXPECT_EQ(rules.settleFellowIncome({2}).coins, 60u);
}

TEST_F(RulesTest, FellowsPowerSumsTheFellowsOnTheField) {
    EXPECT_EQ(rules.getFellowsPower({}), 0.0);
    EXPECT_EQ(rules.getFellowsPower({2, 3}), 55.0) << "their default powers";
    data().setPower(3, 1000.5);
    // Fellow 2 still has its default 5, and the half survives: the sum is not truncated, unlike
    // the hit damage.
    EXPECT_EQ(rules.getFellowsPower({2, 3}), 1005.5);
}
