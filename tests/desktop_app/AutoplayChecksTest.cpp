// The autoplay's rules on a real store and screens built by hand: each broken rule names the time,
// the action and the save keys with their values before and after; what the game does right passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/store/PreferenceStore.h"
#include "host/qa/AutoplayChecks.h"

namespace {

using Keys = std::vector<std::pair<const char*, const char*>>;

// A node counts as a label because its text is set; the button flags, dialog -1 and owner -1 keep
// their defaults. Scale is how a case marks a special number: 1.32 for a critical tap, 2 or more
// for a big hit.
SeenNode label(const char* text, float scale = 1) {
    SeenNode n;
    n.text = text;
    n.scale = scale;
    return n;
}

// The battle with the strengthening summary showing, and what else the case adds.
Screen battle(std::vector<SeenNode> extra = {}) {
    // The summary labels go in first, so nodes[0] is the damage per tap and nodes[1] the fellows'
    // per second; a test that weakens the party overwrites nodes[0] and relies on this order.
    // Extras follow and are therefore drawn on top.
    Screen s;
    s.sceneName = "MainGame";
    s.nodes = {label("100/TAP"), label("0/秒")};
    // extra is a copy of the caller's list, so moving its nodes out leaves a shared case table
    // intact.
    for (SeenNode& n : extra) s.nodes.push_back(std::move(n));
    return s;
}

// A test writes the keys it starts from, calls start, then writes what the action changed: the
// checks look at the live store, so this order is what makes a difference visible. A test that
// replaces the store must do so before it builds its checks on it.
class AutoplayChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({std::string(MT_SOURCE_DIR) + "/Resources"});
        store = engine::PreferenceStore::openInMemory();
    }

    // Writes just the keys it is given and leaves the others as they were. A key never written
    // shows in the reports as its starting value, such as kill count 0 or stage 1.
    void set(const Keys& keys) {
        for (const auto& [key, value] : keys) store->setString(key, value);
    }

    std::unique_ptr<engine::PreferenceStore> store;
};

// Each row is one action at 12 s. In the row where a kill is paid during a purchase, the purse
// rises from 100 to 140 while the lifetime coins rise by 80, so 100 + 80 - 140 = 40 were spent
// even though the purse grew. At stage 3 two stages are passed, so a third boss is one too many.
TEST_F(AutoplayChecksTest, EachBrokenRuleNamesTheTimeTheActionAndTheKeys) {
    struct Case {
        const char* name;
        // after is laid over before, so it lists changes alone: a purse of 200 with the lifetime
        // coins still at 100 breaks the first rule.
        Keys before, after;
        std::vector<SeenNode> screen;
        // Matched as a part of the report, so a row may stop before the closing bracket where
        // further keys can follow.
        const char* message;  // "" when the action keeps every rule
    } cases[] = {
        {"purse above the lifetime coins",
         {{"coin", "100"}, {"total_coin_count", "100"}},
         {{"coin", "200"}},
         {},
         "more coins held than ever earned [coin 100 -> 200, total_coin_count 100]"},
        {"coins spent, nothing bought",
         {{"coin", "100"}, {"total_coin_count", "100"}},
         {{"coin", "40"}},
         {},
         "coins were spent and nothing was bought [coin 100 -> 40, total_coin_count 100]"},
        {"coins spent on a level",
         {{"coin", "100"}, {"total_coin_count", "100"}},
         {{"coin", "40"}, {"chara_1_level", "2"}},
         {},
         ""},
        {"a kill paid while a level is bought",
         {{"coin", "100"}, {"total_coin_count", "100"}},
         {{"coin", "140"}, {"total_coin_count", "180"}},
         {},
         "coins were spent and nothing was bought"},
        {"kill counter past ten",
         {},
         {{"stage_enemy_kill_count", "11"}},
         {},
         "the stage's kill counter is out of 0-10 [stage_enemy_kill_count 0 -> 11]"},
        {"a boss beaten twice",
         {{"current_stage", "3"}, {"total_boss_kill_count", "2"}},
         {{"total_boss_kill_count", "3"}},
         {},
         "more bosses beaten than stages passed [total_boss_kill_count 2 -> 3, current_stage 3]"},
        {"special attack without damage",
         {{"sp_attack_enemy_count", "20"}},
         {{"sp_attack_enemy_count", "0"}},
         {},
         "the special attack emptied its gauge and dealt nothing [sp_attack_enemy_count 20 -> 0"},
        {"special attack that hits",
         {{"sp_attack_enemy_count", "20"}},
         {{"sp_attack_enemy_count", "0"}},
         {label("1.2万", 2.4f)},
         ""},
        {"skill 1 without its hit",
         {},
         {{"skill_recovery_1", "1700000000"}},
         {},
         "skill 1 spent its recovery time and hit nothing [skill_recovery_1 0 -> 1700000000"},
        {"skill 2 has no hit to show", {}, {{"skill_recovery_2", "1700000000"}}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, or the keys of the row before would count as part of this
        // one's start.
        store = engine::PreferenceStore::openInMemory();
        set(c.before);
        AutoplayChecks checks(*store);
        // Takes the values the action is compared with, so it has to stand between the two sets.
        checks.start(0);
        set(c.after);
        Screen screen = battle(c.screen);
        // The screen is passed as a function. The spelled-out return type makes it hand back a
        // reference; without it the lambda would return a copy.
        std::optional<std::string> broken =
            checks.afterAction(12, "press onStrength 1", true, [&]() -> const Screen& { return screen; });
        if (*c.message == '\0') {
            // The streamed text is evaluated only when the expectation fails, so an empty result
            // is not dereferenced here.
            EXPECT_FALSE(broken) << *broken;
            continue;
        }
        // ASSERT leaves the whole test when there is no report, so the lines below dereference a
        // filled result; the rows after it are then not run.
        ASSERT_TRUE(broken);
        // rfind from position 0 is a prefix test. 12 s is 0.0033 h, printed as 0.00.
        EXPECT_EQ(broken->rfind("at 12.0 s (0.00 h), stage ", 0), 0u) << *broken;
        EXPECT_NE(broken->find("after \"press onStrength 1\""), std::string::npos) << *broken;
        EXPECT_NE(broken->find(c.message), std::string::npos) << *broken;
    }
}

TEST_F(AutoplayChecksTest, DiaSpentForNothingIsReportedWhenNoCriticalTimeFollows) {
    set({{"wallet_item_count_point", "5"}});
    AutoplayChecks checks(*store);
    checks.start(0);
    set({{"wallet_item_count_point", "2"}});
    Screen quiet = battle();
    auto look = [&]() -> const Screen& { return quiet; };
    EXPECT_FALSE(checks.afterAction(1, "press onYes", true, look)) << "the effect may show on the next taps";
    EXPECT_FALSE(checks.afterAction(3, "tap the field", false, look));
    // The payment was at 1 s: 2 s later the rule still waits, 6 s later it reports.
    std::optional<std::string> broken = checks.afterAction(7, "tap the field", false, look);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("at 1.0 s"), std::string::npos) << "named at the payment: " << *broken;
    EXPECT_NE(broken->find("after \"press onYes\": dia were spent and nothing came of it"), std::string::npos)
        << *broken;

    // The critical time: the taps after the payment are criticals.
    set({{"wallet_item_count_point", "5"}});
    // The purse is put back to 5 first, so these checks start from it and see a second payment of
    // 3.
    AutoplayChecks paid(*store);
    paid.start(0);
    set({{"wallet_item_count_point", "2"}});
    EXPECT_FALSE(paid.afterAction(1, "press onYes", true, look));
    Screen critical = battle({label("1.4万", 1.32f)});
    EXPECT_FALSE(paid.afterAction(2, "tap the field", false, [&]() -> const Screen& { return critical; }));
    // 8 s after the payment, longer than the wait that was reported above, with a quiet screen
    // again: the one critical seen at 2 s has settled it.
    EXPECT_FALSE(paid.afterAction(9, "tap the field", false, look));
}

TEST_F(AutoplayChecksTest, AStrongPartyThatDoesNotPassTheStageIsAStall) {
    // Stage 1: groups of 31 HP, a mini-boss of 62; 100 a tap at 5 taps a second beats it at once.
    AutoplayChecks checks(*store);
    checks.start(0);
    Screen screen = battle();
    // The first look starts the stage's clock, which is why the report at 1200 s says 1190 s. The
    // looks at 890 s and 1190 s on the stage lie on either side of the bound.
    EXPECT_FALSE(checks.onLook(10, screen, 5));
    EXPECT_FALSE(checks.onLook(900, screen, 5)) << "within the bound";
    std::optional<std::string> broken = checks.onLook(1200, screen, 5);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("stalled: 1190 s on the stage with 500 damage a second against a boss of 62 HP"),
              std::string::npos)
        << *broken;
    EXPECT_NE(broken->find("[current_stage 1, stage_enemy_kill_count 0]"), std::string::npos) << *broken;

    // Too weak for the boss: no bound runs.
    AutoplayChecks weak(*store);
    weak.start(0);
    Screen feeble = battle();
    // One damage a tap at one tap a second, with the fellows adding 0, would need 62 s for the
    // boss's 62 HP; the strong party needs 0.124 s.
    feeble.nodes[0] = label("1/TAP");
    EXPECT_FALSE(weak.onLook(10, feeble, 1));
    EXPECT_FALSE(weak.onLook(100000, feeble, 1));
}

TEST_F(AutoplayChecksTest, ADialogWithNoButtonToCloseItIsStuck) {
    AutoplayChecks checks(*store);
    checks.start(0);
    SeenNode box = label("ダイヤ1個で 10秒延長できるよ！");
    // Both fields are needed, since dialog stays -1 by default; 0 is the bottom-most dialog, here
    // the only one.
    box.inDialog = true;
    box.dialog = 0;
    Screen stuck = battle({box});
    EXPECT_FALSE(checks.onLook(1, stuck, 5)) << "a dialog's buttons come after its pop-in";
    // 11 s after the dialog was first seen. The closable one below stays open for 29 s without a
    // report, so time alone is not the fault.
    std::optional<std::string> broken = checks.onLook(12, stuck, 5);
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("a dialog has stayed open with no button to close it"), std::string::npos)
        << *broken;

    SeenNode close;
    close.isButton = close.enabled = close.touchable = close.inDialog = true;
    close.dialog = 0;
    close.callback = "onClose";
    AutoplayChecks fine(*store);
    fine.start(0);
    Screen closable = battle({box, close});
    EXPECT_FALSE(fine.onLook(1, closable, 5));
    EXPECT_FALSE(fine.onLook(30, closable, 5));
}

// A boss timer as the HUD shows it, and a message over the fight.
SeenNode bossTimer(const char* text) {
    SeenNode n = label(text);
    n.center = engine::Vec2(320, 930);  // the timer's row under the HP gauge
    return n;
}

// The cover is its close button alone, with no label; its callback is the name the report gives in
// "it answers onClose".
SeenNode message() {
    SeenNode n;
    n.isButton = n.enabled = n.touchable = n.inDialog = true;
    n.dialog = 0;
    n.callback = "onClose";
    return n;
}

// The looks are 5 s apart, so a timer going from 23.9 to 18.9 ran the full time. That is wrong
// under a cover and right without one; 23.9 both times means it stood still.
TEST_F(AutoplayChecksTest, NoBossClockRunsWhileACoverIsOpen) {
    const struct Case {
        const char* name;
        bool covered;
        const char* later;
        const char* message;
    } cases[] = {
        {"a message over the boss, the timer standing", true, "23.9", ""},
        {"a message over the boss, the timer running", true, "18.9",
         "the boss timer ran while a cover was open (23.9 -> 18.9 s; it answers onClose)"},
        {"no cover: the timer runs", false, "18.9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoplayChecks checks(*store);
        checks.start(0);
        std::vector<SeenNode> first = {bossTimer("23.9")}, second = {bossTimer(c.later)};
        // The cover is on both screens, so it was open at both ends of the interval.
        if (c.covered) {
            first.push_back(message());
            second.push_back(message());
        }
        Screen before = battle(first), after = battle(second);
        EXPECT_FALSE(checks.onLook(10, before, 5));
        std::optional<std::string> broken =
            checks.afterAction(15, "wait", false, [&]() -> const Screen& { return after; });
        if (*c.message == '\0') {
            EXPECT_FALSE(broken) << *broken;
            continue;
        }
        ASSERT_TRUE(broken);
        EXPECT_NE(broken->find(c.message), std::string::npos) << *broken;
    }
}

TEST_F(AutoplayChecksTest, WhatWasEarnedBeforeTheCutIsThereAfterIt) {
    const Keys atCut = {
        {"coin", "120"},        {"total_coin_count", "300"},    {"wallet_item_count_point", "4"},
        {"current_stage", "5"}, {"total_boss_kill_count", "4"}, {"chara_1_level", "12"}};
    const struct Case {
        const char* name;
        Keys relaunched;
        // Dia still to be paid at the relaunch for a boss beaten before the cut: with 1 owed, the
        // purse must go from 4 to 5.
        int owedDia;
        const char* message;
    } cases[] = {
        {"all of it kept", {}, 0, ""},
        {"more coins (the fellows were paid)", {{"coin", "130"}, {"total_coin_count", "310"}}, 0, ""},
        {"coins lost",
         {{"coin", "100"}},
         0,
         "what was earned before the cut is gone after it [coin 120 -> 100]"},
        {"the stage went back", {{"current_stage", "4"}}, 0, "[current_stage 5 -> 4]"},
        {"a level lost", {{"chara_1_level", "11"}}, 0, "[chara_1_level 12 -> 11]"},
        {"the boss's dia paid at the relaunch", {{"wallet_item_count_point", "5"}}, 1, ""},
        {"the boss's dia never paid", {}, 1, "the dia of the boss beaten before the cut never came"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = engine::PreferenceStore::openInMemory();
        set(atCut);
        AutoplayChecks before(*store);
        before.start(0);
        // Kept as a value of its own before the relaunched keys are written, so it still holds
        // what was earned at the cut.
        const Ledger cut = before.ledger();
        set(c.relaunched);
        AutoplayChecks checks(*store);
        // resume stands in for start: the comparison is with the ledger of the earlier run, not
        // with what the store holds now.
        std::optional<std::string> broken = checks.resume(100, cut, c.owedDia);
        // The taps run from 101 s to 161 s, which gives an owed payment 61 s to be missed. The
        // loop ends at the first report, so a later tap without one cannot overwrite it.
        Screen quiet = battle();
        // A minute and more of play after the relaunch.
        for (double t = 101; !broken && t < 170; t += 10)
            broken = checks.afterAction(t, "tap the field", false, [&]() -> const Screen& { return quiet; });
        if (*c.message == '\0') {
            EXPECT_FALSE(broken) << *broken;
            continue;
        }
        ASSERT_TRUE(broken);
        EXPECT_NE(broken->find(c.message), std::string::npos) << *broken;
    }
}

}  // namespace
