// The save keys: what a first launch reads, the stored texts, the guarded arithmetic, the date and
// time-stamp keys, the quest events, and one action's writes in one transaction.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "common/DataManager.h"
#include "engine/base/Log.h"

using common::DataManager;

namespace {

// The ceiling for coin counts: 18446744073709551615 where unsigned long long has 64 bits. Sums
// that would pass it must stop here instead of wrapping round to a small number.
constexpr unsigned long long kMaxCoin = std::numeric_limits<unsigned long long>::max();

// One analytics call as the sink received it. Equality covers all four fields, so comparing two
// vectors of events checks content, order and repeats in one expectation.
struct Event {
    std::string category, action, label;
    int value;
    bool operator==(const Event&) const = default;
};

}  // namespace

// SaveFixture gives each test a newly opened store and a clock standing at kNow, so raw keys and
// time stamps can be compared with constants.
class DataManagerTest : public SaveFixture {};

// Every getter is read on an empty store and its answer turned into text, so one table can hold
// flags, counts, powers and paths. Where a getter takes a default, the row passes an unusual one,
// such as 7.25, to show that the caller's number comes back and not a built-in one.
TEST_F(DataManagerTest, FreshInstallReadsEveryDefault) {
    struct Case {
        const char* what;
        // The getter runs in the loop, not while the table is built. The lambdas hold references
        // to the local text helper, so they must not outlive this test.
        std::function<std::string()> read;
        std::string expected;
    };
    // std::to_string writes a bool as 0 or 1 and a floating value with six decimals, so a power of
    // 5 reads "5.000000". Floating expectations go through the same helper to get the same
    // decimals.
    auto text = [](auto value) { return std::to_string(value); };
    const Case cases[] = {
        {"coin", [&] { return text(data().getCoin()); }, "0"},
        {"coin length", [&] { return text(data().getCoinLength()); }, "1"},
        {"total coins", [&] { return text(data().getTotalCoinCount()); }, "0"},
        {"total taps", [&] { return text(data().getTotalTapCount()); }, "0"},
        {"stage", [&] { return text(data().getStage()); }, "1"},
        {"hero level", [&] { return text(data().getLevel(1)); }, "1"},
        {"fellow level", [&] { return text(data().getLevel(7)); }, "1"},
        {"hero evolution", [&] { return text(data().getEvolutionNo(1)); }, "1"},
        {"fellow evolution", [&] { return text(data().getEvolutionNo(7)); }, "1"},
        {"power is the caller's default", [&] { return text(data().getPower(1, 5)); }, text(5.0)},
        {"prev power is the caller's default", [&] { return text(data().getPrevPower(2, 7.25)); },
         text(7.25)},
        {"prev coin is the caller's default", [&] { return text(data().getPrevCoin(2, 300)); }, "300"},
        {"enemy HP", [&] { return text(data().getEnemyHp()); }, text(1000.0)},
        {"stage kills", [&] { return text(data().getStageEnemyKillCount()); }, "0"},
        {"shop item", [&] { return text(data().getShopItemStatus("pointDowsing")); }, "0"},
        {"special gauge", [&] { return text(data().getSpAttackEnemyCount()); }, "0"},
        {"kills", [&] { return text(data().getTotalKillCount()); }, "0"},
        {"boss kills", [&] { return text(data().getTotalBossKillCount()); }, "0"},
        {"evolutions", [&] { return text(data().getTotalEvolutionCount()); }, "0"},
        {"skills", [&] { return text(data().getTotalSkillCount()); }, "0"},
        {"one skill", [&] { return text(data().getSkillCount(3)); }, "0"},
        {"launch days", [&] { return text(data().getTotalAppLaunch()); }, "0"},
        {"launch day", [&] { return text(data().isLaunchDay()); }, "0"},
        {"last share", [&] { return text(data().getSnsShareLastTime()); }, "0"},
        {"last kill is now", [&] { return text(data().getEnemyKillTime()); }, text(kNow)},
        {"quest cleared", [&] { return text(data().isQuestCleared("killCount", "100")); }, "0"},
        {"quest received", [&] { return text(data().isQuestItemReceived("killCount", "100")); }, "0"},
        {"story", [&] { return text(data().isStoryLog("chapter1_start")); }, "0"},
        {"music", [&] { return text(data().isBgmEnable()); }, "1"},
        {"effects", [&] { return text(data().isSeEnable()); }, "1"},
        {"notifications", [&] { return text(data().isNotificationEnable()); }, "1"},
        {"playing music", [&] { return data().getPlayingBgmPath(); }, "stop"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
    // Checked after the whole table, so a getter that saves its own default leaves an entry that
    // fails here.
    EXPECT_TRUE(store().entries().empty()) << "reading must not write";
}

// Checks the raw text under each key as well as the value read back. A format changed alike in
// setter and getter would still pass a round trip, but it would no longer match saves already
// written.
TEST_F(DataManagerTest, StoredTextsKeepTheirEncodings) {
    data().setPower(1, 12.5);
    data().setPrevPower(1, 3);
    data().setPrevCoin(2, 1500);
    // The enemy's HP loses its fraction and is not rounded: 1234.9 is stored as 1234 and reads
    // back as 1234.0, not 1235.
    data().setEnemyHp(1234.9);
    data().setCoin(kMaxCoin);
    data().setPower(3, 1e60);  // past the old 49-character limit

    // The count in chara_2_prev_coin is stored with six decimals like a power, while coin is
    // stored as plain digits. The last row shows that 1e60 has no exact double: the nearest one
    // lies just below it and prints as 60 digits, 67 characters with the decimals.
    struct Case {
        const char* key;
        std::string text;
    } const cases[] = {
        {"chara_1_power", "12.500000"},
        {"chara_1_prev_power", "3.000000"},
        {"chara_2_prev_coin", "1500.000000"},
        {"enemy_max_hp", "1234"},
        {"coin", "18446744073709551615"},
        {"chara_3_power", "999999999999999949387135297074018866963645011013410073083904.000000"},
    };
    // stored() answers "<missing>" for an absent key, so a renamed key fails here instead of
    // passing as an empty text.
    for (const auto& c : cases) EXPECT_EQ(stored(c.key), c.text) << c.key;

    EXPECT_EQ(data().getPower(1, 5), 12.5);
    EXPECT_EQ(data().getPrevPower(1, 0), 3.0);
    EXPECT_EQ(data().getPrevCoin(2, 0), 1500u);
    EXPECT_EQ(data().getEnemyHp(), 1234.0);
    // The coin text keeps all 64 bits. A route through a double would have rounded this value.
    EXPECT_EQ(data().getCoin(), kMaxCoin);
    EXPECT_EQ(data().getCoinLength(), 20);
    EXPECT_EQ(data().getPower(3, 0), 1e60);
}

// A power too large for a double must be held at the largest double both in the text and on
// reading.
TEST_F(DataManagerTest, PowersPastTheLargestDoubleStayTheLargest) {
    const long double largest = std::numeric_limits<double>::max();
    // Twice the largest double is still finite only where long double has a wider range than
    // double. Elsewhere the product is already infinite when it reaches the setter.
    data().setPower(1, largest * 2);  // a second dia level-up at 1e307 and level 400
    data().setPrevPower(1, largest * 10);
    EXPECT_NE(stored("chara_1_power"), "inf");
    // The largest double has 309 digits before the point; the point and six decimals make 316
    // characters.
    EXPECT_EQ(stored("chara_1_power").size(), 316u) << "309 digits and the decimals";
    EXPECT_EQ(data().getPower(1, 5), std::numeric_limits<double>::max());
    EXPECT_EQ(data().getPrevPower(1, 0), std::numeric_limits<double>::max());
}

// A double has 53 significant bits, so 9007199254740993 lies halfway between two of them and goes
// to the even one, 9007199254740992. Previous coins accept this loss; the coins held do not.
TEST_F(DataManagerTest, PrevCoinAboveTwoToThe53ComesBackRounded) {
    data().setPrevCoin(2, (1ULL << 53) + 1);
    EXPECT_EQ(data().getPrevCoin(2, 0), 1ULL << 53);
}

// The same damaged text is put under a coin key and a power key, because the two recover
// differently: coins fall back to 0, powers to the caller's default of 5. Leading blanks are
// skipped and reading stops at the first foreign character, so "  42xyz" gives 42 in both. A
// number past the coin ceiling stops there, while infinity becomes the largest double for a power
// but 0 coins.
TEST_F(DataManagerTest, DamagedCoinTextsReadAsZeroAndDamagedPowersAsTheDefault) {
    struct Case {
        const char* text;
        unsigned long long coin;
        double power;
    } const cases[] = {
        {"", 0, 5},
        {"abc", 0, 5},
        {"-5", 0, 5},  // neither a coin count nor a power is below 0
        {"  42xyz", 42, 42},
        {"99999999999999999999999", kMaxCoin, 1e23},
        {"inf", 0, std::numeric_limits<double>::max()},
        {"nan", 0, 5},
    };
    for (const auto& c : cases) {
        // Written straight into the store, because setCoin takes a number and could not produce
        // texts such as "abc".
        store().setString("coin", c.text);
        store().setString("chara_1_power", c.text);
        EXPECT_EQ(data().getCoin(), c.coin) << '"' << c.text << '"';
        EXPECT_EQ(data().getPower(1, 5), c.power) << '"' << c.text << '"';
    }
}

// With plain unsigned arithmetic 100 - 101 would give the largest count, and kMaxCoin - 1 plus 5
// would wrap to 3. The guarded methods must give 0 and kMaxCoin instead.
TEST_F(DataManagerTest, CoinArithmeticNeverWrapsOrGoesNegative) {
    struct Case {
        unsigned long long held;
        bool add;
        unsigned long long n;
        unsigned long long after;
    } const cases[] = {
        {100, false, 30, 70},
        {100, false, 100, 0},
        {100, false, 101, 0},
        {0, false, 1, 0},
        {100, true, 23, 123},
        {kMaxCoin - 1, true, 1, kMaxCoin},
        {kMaxCoin - 1, true, 5, kMaxCoin},
        {kMaxCoin, true, kMaxCoin, kMaxCoin},
    };
    for (const auto& c : cases) {
        // Sets the balance afresh, so no row depends on the result of the row before.
        data().setCoin(c.held);
        c.add ? data().addCoin(c.n) : data().minusCoin(c.n);
        EXPECT_EQ(data().getCoin(), c.after) << c.held << (c.add ? " + " : " - ") << c.n;
    }

    // The lifetime count has to stop at the ceiling too: kMaxCoin - 2 plus 10 would otherwise wrap
    // to 7.
    data().addTotalCoinCount(kMaxCoin - 2);
    data().addTotalCoinCount(10);
    EXPECT_EQ(data().getTotalCoinCount(), kMaxCoin);
}

TEST_F(DataManagerTest, CountersCountUpAndTheStageKillsStopAtTen) {
    // Eleven kills for a limit of ten: the last one must leave the count at 10.
    for (int i = 0; i < 11; ++i) data().addStageEnemyKill();
    EXPECT_EQ(data().getStageEnemyKillCount(), 10);
    data().resetStageEnemyKillCount();
    EXPECT_EQ(data().getStageEnemyKillCount(), 0);

    data().nextStage();
    data().nextStage();
    data().addTotalKillCount();
    data().addTotalBossKillCount();
    data().addTotalEvolutionCount();
    data().addTotalSkillCount();
    // The count per character and the total are separate: two skills of character 3 leave the
    // total at the 1 that addTotalSkillCount gave it, and character 1 stays at 0.
    data().addSkillCount(3);
    data().addSkillCount(3);
    data().addTotalTapCount();
    data().addTotalAppLaunch();
    EXPECT_EQ(data().getStage(), 3);
    EXPECT_EQ(data().getTotalKillCount(), 1);
    EXPECT_EQ(data().getTotalBossKillCount(), 1);
    EXPECT_EQ(data().getTotalEvolutionCount(), 1);
    EXPECT_EQ(data().getTotalSkillCount(), 1);
    EXPECT_EQ(data().getSkillCount(3), 2);
    EXPECT_EQ(data().getSkillCount(1), 0);
    EXPECT_EQ(data().getTotalTapCount(), 1u);
    EXPECT_EQ(data().getTotalAppLaunch(), 1);
    EXPECT_EQ(stored("skill_count_chara3"), "2");
}

// The two dates are chosen to collide if their parts were joined without separators: 2015, 1, 12
// and 2015, 11, 2 would both give 2015112. The dashes keep them apart, as month and day carry no
// leading zero.
TEST_F(DataManagerTest, EveryDateHasItsOwnLaunchDayKey) {
    struct Case {
        // 1421031600 is 03:00 UTC on 12 January 2015, which is noon in the fixture's zone, nine
        // hours ahead.
        int64_t now;  // 12:00 in Tokyo
        const char* key;
    } const cases[] = {
        {1421031600, "app_launch_day_2015-1-12"},
        {1446433200, "app_launch_day_2015-11-2"},
    };
    for (const auto& c : cases) {
        director()->getWallClock().setFixed(c.now);
        // In the second round the first date's flag is already set, so a false here shows that the
        // new day does not read the old key.
        EXPECT_FALSE(data().isLaunchDay()) << c.key;
        data().setLaunchDay(true);
        EXPECT_TRUE(data().isLaunchDay()) << c.key;
        EXPECT_EQ(store().getBool(c.key, false), true) << c.key;
    }
}

TEST_F(DataManagerTest, TimeStampsSurvive2038) {
    // The second stamp is past the signed 32-bit range and the third has all 32 bits set. Stored
    // in an int they turn negative, so the getters must take the bits as unsigned: -1 reads back
    // as 4294967295.
    const int64_t stamps[] = {kNow, (1LL << 31) + 100, (1LL << 32) - 1};
    for (int64_t stamp : stamps) {
        director()->getWallClock().setFixed(stamp);
        data().setEnemyKillTime();
        data().setSnsShareLastTime();
        EXPECT_EQ(data().getEnemyKillTime(), stamp);
        EXPECT_EQ(data().getSnsShareLastTime(), stamp);
    }
    // The key keeps its 32-bit int: a stamp past 2038 is stored as the same bits.
    EXPECT_EQ(store().getInt("enemy_kill_time", 0), -1);
}

// Seven writes must lead to four events. A quest's cleared flag sends only when it turns true, its
// received flag on every true write, and a false write sends nothing in either case. The label
// joins both key parts with an underscore.
TEST_F(DataManagerTest, QuestFlagsSendTheirAnalyticsEvents) {
    std::vector<Event> events;
    DataManager::setAnalyticsSink(
        [&](const std::string& category, const std::string& action, const std::string& label, int value) {
            events.push_back({category, action, label, value});
        });
    const std::string longKey(120, 'k');  // no longer cut at 99 characters

    data().setQuestCleared("killCount", "100", true);
    data().setQuestCleared("killCount", "100", true);  // already cleared: no second event
    data().setQuestCleared("snsShare", "86400", false);
    data().setQuestItemReceived("killCount", "100", true);
    data().setQuestItemReceived("killCount", "100", true);  // every true write sends
    data().setQuestItemReceived("killCount", "100", false);
    data().setQuestCleared(longKey, "5", true);
    // The sink holds a reference to the local events vector, so it has to be removed before this
    // test returns.
    DataManager::setAnalyticsSink(nullptr);

    const std::vector<Event> expected = {
        {"Quest", "QuestCleared", "killCount_100", 0},
        {"Quest", "QuestPresentReceived", "killCount_100", 0},
        {"Quest", "QuestPresentReceived", "killCount_100", 0},
        {"Quest", "QuestCleared", longKey + "_5", 0},
    };
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(data().isQuestCleared("killCount", "100"));
    // The false write came last and wins over the two true ones before it, although their events
    // were sent.
    EXPECT_FALSE(data().isQuestItemReceived("killCount", "100"));
    // The raw key has 140 characters: 18 of prefix, 120 of name and "_5". Reading it in full shows
    // that nothing was cut off.
    EXPECT_TRUE(store().getBool("sim_quest_cleared_" + longKey + "_5", false));
}

TEST_F(DataManagerTest, ReviewStatusIsLoggedAndNeverInReview) {
    std::vector<std::string> lines;
    // Gathers log lines by reference into a local vector, so the sink is taken out again before
    // the lines are compared.
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    DataManager::setReleaseStatusSource([] { return 2; });
    EXPECT_FALSE(data().isAppStatusInReview());
    DataManager::setReleaseStatusSource(nullptr);
    data().addTotalAppLaunch();
    // The result is dropped because the log is what counts: the add and this read together must
    // leave one line, with the new count of 1.
    data().getTotalAppLaunch();
    engine::setLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"リリースステータス:2", "アプリ起動日数:1"}));
}

TEST_F(DataManagerTest, WritesOfOneActionCommitTogetherAndSurviveARelaunch) {
    {
        // The scope lasts as long as this named object. An unnamed temporary would end at its own
        // semicolon and leave the writes below outside it.
        DataManager::Transaction kill;
        data().addTotalKillCount();
        data().setEnemyKillTime();
        {
            DataManager::Transaction pay;  // nests inside the kill
            data().addCoin(34);
            data().addTotalCoinCount(34);
        }
        // The inner scope has closed but the outer one is still open, so the payment must already
        // be visible.
        EXPECT_EQ(data().getCoin(), 34u) << "reads inside the scope see its writes";
    }
    // These two writes belong to no transaction and must reach the file all the same.
    data().setStoryLog("chapter1_start", true);
    data().setShopItemStatus("pointDowsing", 2);

    // Destroys the store object and opens its file again, so the values below come from disk and
    // not from memory.
    reopenStore();
    EXPECT_EQ(data().getTotalKillCount(), 1);
    EXPECT_EQ(data().getEnemyKillTime(), kNow);
    EXPECT_EQ(data().getCoin(), 34u);
    EXPECT_EQ(data().getTotalCoinCount(), 34u);
    EXPECT_TRUE(data().isStoryLog("chapter1_start"));
    EXPECT_EQ(data().getShopItemStatus("pointDowsing"), 2);
}

// The encoders are static and work without a store, hence no fixture. Six decimals are kept, so
// 0.0000004 becomes "0.000000", and a minus sign survives.
TEST(DataManagerEncoding, TextEncodersMatchTheStoredFormats) {
    struct Case {
        long double value;
        const char* text;
    } const doubles[] = {
        {12.5L, "12.500000"},     {0, "0.000000"},       {1500, "1500.000000"},
        {0.0000004L, "0.000000"}, {-2.25L, "-2.250000"},
    };
    for (const auto& c : doubles) EXPECT_EQ(DataManager::longDoubleToString(c.value), c.text);
    EXPECT_EQ(DataManager::longLongToString(0), "0");
    EXPECT_EQ(DataManager::longLongToString(kMaxCoin), "18446744073709551615");
    // 1e300 has 301 digits before the point; the point and six decimals add 7.
    EXPECT_EQ(DataManager::longDoubleToString(1e300).size(), 301u + 7u);
}

// The lifetime coin count after the save is read is never below the coins held: a hostile save's
// lifetime (a float, a count below the coins) is raised to the coins, and counts on from there.
TEST_F(DataManagerTest, LifetimeCoinsAreNeverBelowTheCoinsHeldOnceTheSaveIsRead) {
    using engine::PreferenceStore;
    // kind is the type under which the lifetime row is stored, and read the count expected once
    // the ranges agree. A null lifetime means that the row is left out.
    struct Case {
        const char* what;
        int kind;
        engine::Value lifetime;
        unsigned long long read;
    } const cases[] = {
        {"a float past every count", PreferenceStore::kDouble, engine::Value(1e300), 5007},
        {"a count below the coins", PreferenceStore::kString, engine::Value("7"), 5007},
        {"a count above the coins", PreferenceStore::kString, engine::Value("9000"), 9000},
        {"none at all", PreferenceStore::kString, engine::Value(), 5007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PreferenceStore::Row> rows = {{"coin", PreferenceStore::kString, engine::Value("5007")}};
        if (!c.lifetime.isNull()) rows.push_back({"total_coin_count", c.kind, c.lifetime});
        // Puts the coins back to 5007, which the previous case had raised to 5010.
        ASSERT_TRUE(store().replaceAll(rows));
        // Brings the two counts into agreement. The rows were written past the setters, so nothing
        // before this call has compared them.
        data().agreeSavedRanges();
        EXPECT_EQ(data().getCoin(), 5007u);
        EXPECT_EQ(data().getTotalCoinCount(), c.read);
        // A kill's coins, as the battle pays them.
        data().addCoin(3);
        data().addTotalCoinCount(3);
        // Counting goes on from the agreed value: 5007 becomes 5010, level with the coins held,
        // and 9000 becomes 9003.
        EXPECT_EQ(data().getTotalCoinCount(), c.read + 3);
    }
}
