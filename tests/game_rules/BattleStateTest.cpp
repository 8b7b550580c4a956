// The fight's state without a scene: hits and deaths, covers standing the boss clock, one result
// per fight, the skills' modifiers, and the purchases of the shop and the strengthening page,
// including the stale presses a view could send after the coins or dia ran short.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RulesFixture.h"
#include "common/BattleState.h"
#include "common/DataManager.h"
#include "common/PointManager.h"

using common::BattleState;
using common::DataManager;
using common::PointManager;

namespace {

// Each test runs on a new fixture object and so on a fresh BattleState, whose rules get the
// fixture rows once the save is set up; the prices, skills and evolutions below depend on both.
class StateTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        fixture::fill(state.rules());
    }
    // The clock's steps for this many seconds.
    bool tick(float seconds) {
        bool timeOut = false;
        // Rounding to the nearest count matters: a float quotient just under a whole number would
        // lose a step if truncated. The tick stands left of the || so that the clock keeps being
        // stepped after a time-out has been seen.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / BattleState::kBossClockStep)); ++i)
            timeOut = state.tickBossClock() || timeOut;
        return timeOut;
    }

    BattleState state;
    const int cover = 0;  // any address owns a hold
};

TEST_F(StateTest, AGroupDiesOnceWhenItsHpRunsOut) {
    struct Case {
        double hp;
        // Excess damage stops at 0 HP. NaN compares false with every number, so it is made to
        // kill; otherwise the HP would turn into NaN and the group could not die.
        long double damage;
        bool killed;
        double left;
    } const cases[] = {{31, 30, false, 1},
                       {31, 31, true, 0},
                       {31, 1e30L, true, 0},
                       {31, std::numeric_limits<long double>::quiet_NaN(), true, 0}};
    for (const Case& c : cases) {
        state.startGroup(c.hp, "ギアA");
        EXPECT_EQ(state.hit(c.damage), c.killed) << c.damage;
        EXPECT_EQ(state.getEnemyHp(), c.left) << c.damage;
        EXPECT_EQ(state.getEnemyMaxHp(), c.hp);
        EXPECT_EQ(data().getEnemyHp(), c.hp) << "the save keeps the group's full HP";
    }
    // The fatal hit in the last case only reported the death; killGroup begins it, which is why it
    // still succeeds here. startGroup then clears the dying state for the next group.
    ASSERT_TRUE(state.killGroup());
    EXPECT_FALSE(state.killGroup()) << "a death begins once";
    EXPECT_FALSE(state.hit(1)) << "a dying group takes no more hits";
    state.startGroup(46.5, "ギアB x2");
    EXPECT_FALSE(state.isEnemyDying());
    EXPECT_EQ(state.getEnemyName(), "ギアB x2");
}

TEST_F(StateTest, TheBossClockRunsThirtySecondsAndStandsWhileTheFightIsCovered) {
    state.setBossFight(true);
    state.startBossClock(BattleState::kBossTimeLimit);
    EXPECT_FALSE(tick(10));
    // Many small float steps add up to a rounding error, so the time left is compared with a
    // margin. The later check at 0 is exact because the clock stops there.
    EXPECT_NEAR(state.getBossTimeLeft(), 20.0f, 1e-3f);

    state.hold(&cover);
    EXPECT_FALSE(tick(60)) << "no time-out behind a cover";
    EXPECT_NEAR(state.getBossTimeLeft(), 20.0f, 1e-3f);
    EXPECT_TRUE(state.release(&cover));
    EXPECT_FALSE(state.release(&cover)) << "a second release of the same owner takes nothing away";

    EXPECT_FALSE(tick(19.9f));
    EXPECT_TRUE(tick(0.1f)) << "the step that reaches 0 times out";
    EXPECT_EQ(state.getBossTimeLeft(), 0.0f);
    EXPECT_FALSE(state.isBossClockRunning());
    EXPECT_TRUE(state.isBossClockShown()) << "the empty gauge stays until the result is shown";

    // The clock can be started again after a time-out, here with the retry time of 10 seconds.
    state.startBossClock(BattleState::kBossRetryTime);
    EXPECT_FALSE(tick(9.9f));
    EXPECT_TRUE(tick(0.1f));
}

TEST_F(StateTest, EachBossFightHasOneResult) {
    using R = BattleState::BossResult;
    struct Case {
        const char* when;
        bool covered, dying, success;
        // An uncovered win is used up at once, while a time-out can recur, since a retry may time
        // out again. A dying boss beats the time-out. Under a cover a win waits and a time-out is
        // dropped.
        R first, second;  // what the result reached now leads to, then the same result again
    } const cases[] = {
        {"a win", false, true, true, R::Success, R::None},
        {"a time-out", false, false, false, R::Failure, R::Failure},
        {"a time-out as the boss dies", false, true, false, R::None, R::None},
        {"a win under a cover", true, true, true, R::WaitCovered, R::WaitCovered},
        {"a time-out under a cover", true, false, false, R::None, R::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // A used result or a hold would carry over, so every case gets its own fight.
        BattleState fight;
        fight.startGroup(62, "ボス");
        fight.startBossResult();
        fight.startBossClock(BattleState::kBossTimeLimit);
        if (c.dying) fight.killGroup();
        if (c.covered) fight.hold(&cover);
        EXPECT_EQ(fight.decideBossResult(c.success), c.first);
        EXPECT_EQ(fight.decideBossResult(c.success), c.second);
        if (!c.covered) {
            EXPECT_FALSE(fight.isBossClockRunning()) << "a result stops the clock";
            continue;
        }
        EXPECT_FALSE(fight.tickBossClock()) << "the clock stands under the cover";
        EXPECT_FALSE(fight.takeWaitingSuccess()) << "nothing is shown while covered";
        fight.release(&cover);
        EXPECT_EQ(fight.takeWaitingSuccess(), c.success);
        EXPECT_FALSE(fight.takeWaitingSuccess()) << "the waiting win is shown once";
        if (c.success) {
            // Taking the waiting win does not use up the result, so it can still be decided now
            // that the cover is gone.
            EXPECT_EQ(fight.decideBossResult(true), R::Success);
        }
    }
}

TEST_F(StateTest, SkillsChangeTheModifiersWhileTheyRun) {
    struct Case {
        SkillEffect effect;
        // A pointer to member lets one loop watch a different modifier per skill; all three rest
        // at 1.0.
        double common::BattleRules::*rate;
        double running;
    } const cases[] = {{SkillEffect::FellowPower, &common::BattleRules::fellowPowerRate, 2.0},
                       {SkillEffect::HeroPower, &common::BattleRules::heroDamageRate, 2.0},
                       {SkillEffect::Critical, &common::BattleRules::criticalRate, 5.0}};
    for (const Case& c : cases) {
        state.startSkill(c.effect);
        EXPECT_EQ(state.rules().*c.rate, c.running) << static_cast<int>(c.effect);
        EXPECT_EQ(state.getActiveSkillCount(), 1);
        state.finishSkill(c.effect);
        EXPECT_EQ(state.rules().*c.rate, 1.0) << static_cast<int>(c.effect);
        EXPECT_EQ(state.getActiveSkillCount(), 0);
    }
    // This skill shows as a flag, not as one of the rates above.
    state.startSkill(SkillEffect::FellowSpeed);
    EXPECT_TRUE(state.isFellowSpeedSkillRunning());
    state.finishSkill(SkillEffect::FellowSpeed);
    EXPECT_FALSE(state.isFellowSpeedSkillRunning());
}

TEST_F(StateTest, TapCoinsAreSavedAsTheyComeAndPaidOnceWhenTheSkillEnds) {
    store().setInt("current_stage", 40);
    state.startSkill(SkillEffect::TapCoin);
    unsigned long long total = 0;
    for (int i = 0; i < 200; ++i) total = state.addTapCoin();
    EXPECT_EQ(total, data().getSkillTapCoin()) << "a crash now keeps the taps";
    // A total of 0 would let the checks below pass without any payment.
    ASSERT_GT(total, 0u);
    state.finishSkill(SkillEffect::TapCoin);
    EXPECT_EQ(data().getCoin(), total);
    EXPECT_EQ(data().getSkillTapCoin(), 0u);
    // Paying empties the saved taps, so a second call finds nothing to add.
    state.payTapCoins();
    EXPECT_EQ(data().getCoin(), total) << "nothing is paid twice";
}

TEST_F(StateTest, TwoCriticalSpellsEndWithTheLaterOne) {
    state.startAllCritical(15);
    state.advance(10);
    state.startAllCritical(15);
    // From here the first spell would end after 5 s and the second after 15. The 14.9 pass the
    // first end and leave 0.1, which the next 0.2 use up.
    EXPECT_FALSE(state.advance(14.9));
    EXPECT_TRUE(state.rules().allCritical) << "the first spell's end does not cut the second short";
    EXPECT_TRUE(state.advance(0.2));
    EXPECT_FALSE(state.rules().allCritical);
}

TEST_F(StateTest, TheShopTakesDiaOnlyForAnEffect) {
    using P = BattleState::ShopPurchase;
    PointManager::setAddPoint(2);
    EXPECT_EQ(state.buyShopItem(1, false).purchase, P::TooFewDia) << "the spell costs 3";
    EXPECT_FALSE(state.rules().allCritical);
    // The second argument tells whether some skill needs recovery. It alone separates this refusal
    // from the purchase below, which succeeds with the same 2 dia.
    EXPECT_EQ(state.buyShopItem(3, false).purchase, P::NothingToDo) << "every skill is ready";
    EXPECT_EQ(PointManager::getPointCount(), 2);

    const BattleState::ShopResult recovery = state.buyShopItem(3, true);
    EXPECT_EQ(recovery.purchase, P::Bought);
    EXPECT_TRUE(recovery.recoverSkills);
    EXPECT_EQ(PointManager::getPointCount(), 0);

    PointManager::setAddPoint(40);
    EXPECT_EQ(state.buyShopItem(1, false).purchase, P::Bought);
    EXPECT_TRUE(state.rules().allCritical);
    const BattleState::ShopResult bag = state.buyShopItem(2, false);
    EXPECT_EQ(bag.purchase, P::Bought);
    EXPECT_EQ(bag.coinsPaid, 10u) << "ten times the hero's power of 1";
    EXPECT_EQ(data().getCoin(), 10u);
    // That is 40 less 3 for the spell and 5 for the bag.
    EXPECT_EQ(PointManager::getPointCount(), 32);

    data().setShopItemStatus("criticalHitProbabilityUp", 3);
    // The 32 dia would cover the price of 30, so the refusal comes from the level, not from the
    // balance.
    EXPECT_EQ(state.buyShopItem(4, false).purchase, P::TopLevelOwned);
    EXPECT_EQ(PointManager::getPointCount(), 32);
}

TEST_F(StateTest, AStalePressWithTooFewCoinsBuysNothing) {
    using O = BattleState::StrengthOffer;
    const engine::ValueMap evo = state.rules().getCurrentEvoInfo(1);
    ASSERT_EQ(state.getStrengthOffer(1, evo), O::LevelUp);
    const unsigned long long price = state.rules().getPowerUpNeedCoin(1);
    // One coin short of the price. strengthen checks the balance itself, since the offer only says
    // what comes next, not whether it can be paid.
    data().addCoin(price - 1);
    EXPECT_FALSE(state.strengthen(1, evo, false).bought);
    EXPECT_EQ(data().getLevel(1), 1);
    EXPECT_EQ(data().getCoin(), price - 1);

    // Exactly the price is enough and leaves 0.
    data().addCoin(1);
    const BattleState::StrengthResult bought = state.strengthen(1, evo, false);
    EXPECT_TRUE(bought.bought);
    EXPECT_EQ(bought.coinsPaid, price);
    EXPECT_EQ(data().getLevel(1), 2);
    EXPECT_EQ(data().getCoin(), 0u);

    // At the evolution's level the next purchase is the evolution, and it too checks the coins.
    data().setLevel(1, 50);
    const engine::ValueMap due = state.rules().getCurrentEvoInfo(1);
    ASSERT_EQ(state.getStrengthOffer(1, due), O::Evolution);
    data().addCoin(1);
    EXPECT_FALSE(state.strengthen(1, due, false).bought);
    EXPECT_EQ(data().getEvolutionNo(1), 1);
    EXPECT_EQ(data().getCoin(), 1u) << "the coins are left as they were, not emptied";
    // Passing true skips the coin check: one coin is too little, as the failed try shows, and the
    // evolution still goes through.
    EXPECT_TRUE(state.strengthen(1, due, true).evolved) << "dia already taken pay for it";
    EXPECT_EQ(data().getEvolutionNo(1), 2);
    EXPECT_EQ(data().getTotalEvolutionCount(), 0) << "only coin evolutions count toward the quest";
}

}  // namespace
