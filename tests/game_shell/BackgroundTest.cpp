// Leaving and coming back on the desktop host: the frame loop stops, the two evening reminders are
// scheduled by the clock (and not at all when switched off), and coming back cancels them; only a
// return to the battle pays the fellows' income and counts the day as a launch day, once a day.
#include <filesystem>

#include "Scene/MainGame.h"
#include "ShellFixture.h"
#include "SimFunc.h"
#include "engine/store/PreferenceStore.h"

namespace shelltest {
namespace {

// A plain 24 hours on, which is nine in the evening again as long as the clocks don't change in
// between. The daylight saving test therefore gives its own seconds.
constexpr int64_t kTomorrowNine = kNineOClock + 24 * 60 * 60;

std::vector<DesktopNotifications::Entry> scheduled(GameRuntime& runtime) {
    return desktopHostServices(runtime).notifications().pending();
}

TEST_F(ShellTest, LeavingSchedulesTheRemindersStillAhead) {
    // Today's reminder has id 1 and tomorrow's id 2. At 21:00 exactly today's is no longer ahead,
    // so just id 2 is left; the same holds up to the last second of the date, 3 hours less one
    // second later. At midnight, 21 hours before nine, both are ahead again.
    struct Case {
        const char* when;
        int64_t now;
        std::vector<DesktopNotifications::Entry> expected;
    } cases[] = {
        {"20:59",
         kNineOClock - 60,
         {{1, SimFunc::kNotificationText, kNineOClock}, {2, SimFunc::kNotificationText, kTomorrowNine}}},
        {"21:00", kNineOClock, {{2, SimFunc::kNotificationText, kTomorrowNine}}},
        {"23:59:59", kNineOClock + 3 * 3600 - 1, {{2, SimFunc::kNotificationText, kTomorrowNine}}},
        {"00:00 of the same date",
         kNineOClock - 21 * 3600,
         {{1, SimFunc::kNotificationText, kNineOClock}, {2, SimFunc::kNotificationText, kTomorrowNine}}},
    };
    // One launch serves all the cases: each pass leaves and comes back, so a reminder not
    // cancelled on the return would show up in the next pass's list.
    launch();
    for (const Case& c : cases) {
        director()->getWallClock().setFixed(c.now);
        // Emptied so that the lines checked below come from this leaving and not from an earlier
        // case.
        logLines_.clear();
        app.applicationDidEnterBackground();
        EXPECT_TRUE(director()->isPaused()) << c.when;
        EXPECT_EQ(scheduled(*runtime), c.expected) << c.when;
        EXPECT_TRUE(
            logged("予定時間:" + std::to_string(kNineOClock) + " - 今の時間:" + std::to_string(c.now)))
            << c.when;
        // The difference is logged even when nothing is scheduled for today: 60 at 20:59, 0 at
        // 21:00 and -10799 at 23:59:59.
        EXPECT_TRUE(logged(std::to_string(kNineOClock - c.now) + " 秒後に通知")) << c.when;
        app.applicationWillEnterForeground();
        EXPECT_FALSE(director()->isPaused()) << c.when;
        EXPECT_TRUE(scheduled(*runtime).empty()) << c.when << ": coming back cancels both";
    }
}

TEST_F(ShellTest, ReminderAtTwentyFiftyNineIsAMinuteAway) {
    director()->getWallClock().setFixed(kNineOClock - 60);
    launch();
    app.applicationDidEnterBackground();
    // The pending entries hold the hour itself, while the host call carries a delay: argument 1 is
    // the seconds from now and argument 2 the id. At 20:59 that makes 60 for id 1 and 86400 + 60 =
    // 86460 for id 2.
    auto shows = calls("showLocalNotification");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(std::get<int32_t>(shows[0].args.at(1)), 60);
    EXPECT_EQ(std::get<int32_t>(shows[0].args.at(2)), 1);
    EXPECT_EQ(std::get<int32_t>(shows[1].args.at(1)), 24 * 3600 + 60);
    EXPECT_EQ(std::get<int32_t>(shows[1].args.at(2)), 2);
}

TEST_F(ShellTest, TomorrowsReminderIsAtNineOnDaylightSavingDays) {
    // Central Europe: summer time starts on the night of 28 to 29 March 2026 and ends on the night
    // of 24 to 25 October; leaving at 20:00 the evening before, both reminders are at 21:00.
    ScopedTimeZone europe("CET-1CEST,M3.5.0,M10.5.0/3");
    // Each leaving is at 20:00 local time, one hour before today's reminder. Tomorrow's is that
    // hour plus the length of the day between the two: 1 + 23 = 24 hours into summer time, 1 + 25
    // = 26 into winter time, 1 + 24 = 25 otherwise. Adding a fixed 24 hours to today's nine would
    // fail the first two cases.
    struct Case {
        const char* day;
        int64_t leftAt;
        int todaySeconds;
        int tomorrowSeconds;
    } cases[] = {
        {"the day before summer time", 1774724400, 3600, 24 * 3600},
        {"the day before winter time", 1792864800, 3600, 26 * 3600},
        {"an ordinary day", 1775930400, 3600, 25 * 3600},
    };
    launch();
    for (const Case& c : cases) {
        director()->getWallClock().setFixed(c.leftAt);
        // The record of host calls keeps growing over the passes, so this leaving's two calls
        // stand at the indexes before and before + 1.
        const size_t before = calls("showLocalNotification").size();
        app.applicationDidEnterBackground();
        auto shows = calls("showLocalNotification");
        ASSERT_EQ(shows.size(), before + 2) << c.day;
        EXPECT_EQ(std::get<int32_t>(shows[before].args.at(1)), c.todaySeconds) << c.day;
        EXPECT_EQ(std::get<int32_t>(shows[before + 1].args.at(1)), c.tomorrowSeconds) << c.day;
        app.applicationWillEnterForeground();
    }
}

TEST_F(ShellTest, RemindersSwitchedOffScheduleNothing) {
    data().setNotificationEnable(false);
    director()->getWallClock().setFixed(kNineOClock - 60);
    launch();
    // Counted after the launch, which makes host calls of its own; from here on leaving must add
    // none.
    const size_t before = callCount();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(callCount(), before) << "not even a cancel";
    EXPECT_TRUE(scheduled(*runtime).empty());
}

TEST_F(ShellTest, ComingBackOutsideTheBattleOnlyLogsAndCancels) {
    for (int i = 1; i < 6; ++i) data().nextStage();  // stage 6: a fellow with income
    // With power the fellow has something to earn, so the zero coins checked at the end mean that
    // nothing was paid, not that nothing was due.
    data().setPower(2, 1000);
    data().setEnemyKillTime();
    launch();
    app.applicationDidEnterBackground();
    director()->getWallClock().advance(600);
    // Taken after the leaving, so the calls that scheduled the reminders are not among those
    // compared below.
    const size_t before = callCount();
    app.applicationWillEnterForeground();

    EXPECT_EQ(sceneName(), "splash");
    EXPECT_TRUE(logged("メインゲームシーンじゃない"));
    std::vector<std::string> asked;
    // Each call becomes its method name, followed by its first argument if it has one. That
    // argument must be an int32_t: std::get throws on another type, which would also fail the
    // test.
    for (size_t i = before; i < callCount(); ++i) {
        const auto& call = runtime->hostCalls().calls()[i];
        asked.push_back(call.method +
                        (call.args.empty() ? "" : " " + std::to_string(std::get<int32_t>(call.args[0]))));
    }
    // The whole list is compared, so an additional call or another order fails too.
    EXPECT_EQ(asked, (std::vector<std::string>{"clearBadge", "cancelLocalNotification 1",
                                               "cancelLocalNotification 2"}));
    EXPECT_EQ(data().getCoin(), 0u);
    EXPECT_FALSE(data().isLaunchDay());
    EXPECT_EQ(data().getTotalAppLaunch(), 0);
}

TEST_F(ShellTest, ComingBackToTheBattlePaysTheFellowsAndCountsOneLaunchADay) {
    for (int i = 1; i < 6; ++i) data().nextStage();
    data().setPower(2, 1000);
    data().addTotalTapCount();
    // The fixture's own launch() opens on the splash, so this test builds an application that
    // starts on the battle, where a return pays.
    HostGameApplication battleApp(true);  // straight into the battle
    director()->setFrameSize(Size(640, 1136));
    battleApp.applicationDidFinishLaunching();
    frames(1);
    ASSERT_EQ(sceneName(), "MainGame");
    ASSERT_EQ(runningLayer<MainGame>(MainGame::kTag)->getFellowIds(), (std::vector<int>{2}));

    battleApp.applicationDidEnterBackground();
    director()->getWallClock().advance(600);
    // Read after the ten minutes have passed but before the return, so the gain checked below
    // comes from the return itself.
    const unsigned long long coins = data().getCoin();
    battleApp.applicationWillEnterForeground();
    EXPECT_GT(data().getCoin(), coins) << "ten minutes of the fellow's income";
    // The cold start on the battle has already counted this date, as the cold start test shows, so
    // the return on the same evening leaves the total at one.
    EXPECT_EQ(data().getTotalAppLaunch(), 1);
    EXPECT_TRUE(data().isLaunchDay());
    EXPECT_FALSE(logged("メインゲームシーンじゃない"));

    battleApp.applicationDidEnterBackground();
    director()->getWallClock().advance(3600);  // still 5 March
    battleApp.applicationWillEnterForeground();
    EXPECT_EQ(data().getTotalAppLaunch(), 1) << "the same date counts once";

    battleApp.applicationDidEnterBackground();
    // A whole day on from the last return, so the date is certain to be another one.
    director()->getWallClock().advance(24 * 3600);
    battleApp.applicationWillEnterForeground();
    EXPECT_EQ(data().getTotalAppLaunch(), 2) << "the next date counts again";
}

TEST_F(ShellTest, ColdStartsOnTheBattleCountOneLaunchADay) {
    // A player whose phone ends the game every night never comes back from the background.
    data().addTotalTapCount();
    // The advances add up from one start to the next: 0, 1, 25 and 73 hours after the first.
    // launchDays is the running total, and the date skipped before the last start is not counted,
    // so it goes from 2 to 3 and not to 4.
    struct Case {
        const char* when;
        int64_t advance;
        int launchDays;
    } cases[] = {
        {"the first start", 0, 1},
        {"a second start the same evening", 3600, 1},
        {"the next evening", 24 * 3600, 2},
        {"two days later", 2 * 24 * 3600, 3},
    };
    for (const Case& c : cases) {
        director()->getWallClock().advance(c.advance);
        // A new application object stands for a new start of the game, while the player's data
        // lives on between the passes.
        HostGameApplication battleApp(true);  // straight into the battle
        director()->setFrameSize(Size(640, 1136));
        battleApp.applicationDidFinishLaunching();
        frames(1);
        ASSERT_EQ(sceneName(), "MainGame") << c.when;
        EXPECT_EQ(data().getTotalAppLaunch(), c.launchDays) << c.when;
        // The battle is replaced by an empty scene, and the frame lets the change happen. Left
        // running, it could satisfy the next pass's scene check without that start having opened
        // anything.
        director()->replaceScene(Scene::create());
        frames(1);
    }
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// What the save file alone holds, without its write-ahead log: what survives if the game is
// closed while in the background and its log is lost.
engine::Value storedWithoutTheLog(const std::filesystem::path& save, const std::string& key) {
    // SQLite looks for a log under the database's own name with "-wal" added. The copy has none
    // beside it, so writes still waiting in the save's log are not seen.
    const std::filesystem::path copy = save.string() + ".copy";
    std::filesystem::copy_file(save, copy, std::filesystem::copy_options::overwrite_existing);
    std::string error;
    auto rows = engine::PreferenceStore::readRowsOf(copy.string(), error);
    std::filesystem::remove(copy);
    // The error text is returned as the value, so a copy that cannot be read fails an equality
    // check with the reason in its message.
    if (!rows) return engine::Value(error);
    for (const auto& row : *rows)
        if (row.key == key) return row.value;
    return engine::Value();
}

TEST_F(ShellTest, LeavingPutsEveryWriteIntoTheSaveFileItself) {
    launch();
    const std::filesystem::path save = folder_ / GameApplication::kSaveFile;
    common::DataManager::getInstance()->setCoin(1234);
    // This must hold before the leaving: were the coin already in the save file, the check after
    // it would prove nothing about entering the background.
    EXPECT_NE(storedWithoutTheLog(save, "coin"), engine::Value("1234"))
        << "the write is still only in the log";
    app.applicationDidEnterBackground();
    EXPECT_EQ(storedWithoutTheLog(save, "coin").description(), engine::Value("1234").description());
}

TEST_F(ShellTest, TheDaysFirstLaunchKeepsABackupAndLeavingOnALaterDayAnother) {
    common::DataManager::getInstance()->setCoin(10);
    launch();
    const std::string save = (folder_ / GameApplication::kSaveFile).string();
    ASSERT_EQ(engine::PreferenceStore::backupsOf(save),
              std::vector<std::string>{save + ".backup-2015-03-05"});
    // A changed save does not earn a second backup on the same date. The 20 has to wait for the
    // next day's copy.
    common::DataManager::getInstance()->setCoin(20);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(engine::PreferenceStore::backupsOf(save).size(), 1u) << "one a day";

    director()->getWallClock().setFixed(kTomorrowNine);
    app.applicationDidEnterBackground();
    // The list runs from the newest date to the oldest, so the front is the backup just made.
    const std::vector<std::string> expected = {save + ".backup-2015-03-06", save + ".backup-2015-03-05"};
    ASSERT_EQ(engine::PreferenceStore::backupsOf(save), expected);
    std::string error;
    auto newest = engine::PreferenceStore::readRowsOf(expected.front(), error);
    ASSERT_TRUE(newest) << error;
    // The coin is expected as the first row and as text. A value of 20 shows that the new backup
    // was copied from the present save, not from the first one, which was made with 10.
    EXPECT_EQ(newest->front().value, engine::Value("20"));
}

}  // namespace
}  // namespace shelltest
