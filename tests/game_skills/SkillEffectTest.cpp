// What each skill does to the battle while it runs and that it all comes undone when its time is
// up; the one-hit skills' damage; the pulsing line while any skill runs.
#include <functional>

#include "SkillFixture.h"

namespace skilltest {
namespace {

// Presses skills in a running battle and measures their effect through the rules' rates, the
// colours of the characters, the coins and the enemy's lost HP. SkillEffectTest has all six
// fellows on the field; SpeedSkillTest has two, so that the rhythm of their hits can be read frame
// by frame. Both give the enemy huge HP and switch criticals off before recovering the skills, so
// no kill or lucky hit disturbs the numbers. Lasting effects are checked shortly before and after
// their end, and overlapping ones are started a second apart to show that each undoes only its own
// part.
class SkillEffectTest : public SkillTest {
protected:
    // Every fellow is on the field from stage 31.
    void SetUp() override {
        SkillTest::SetUp();
        runBattle(31);
        steadyEnemy();
        recoverAll();
    }
    // The count matters as much as the colour: without it, an empty field would pass for any
    // colour.
    bool fellowsAre(Color3B color) const {
        for (const auto& fellow : game_->getFellowsNode()->getChildren())
            if (!(fellow->getColor() == color)) return false;
        return game_->getFellowsNode()->getChildrenCount() == 6;
    }
    // The effect's length for the character's current evolution.
    float duration(int id) { return skill(id)->getCurrentEvoInfo().at("skillEffectDuration").asFloat(); }
    Node* effectLine() { return game_->getEffectLine(); }
};

TEST_F(SkillEffectTest, EachLastingSkillChangesTheBattleUntilItsTimeIsUp) {
    struct Case {
        int id;
        const char* what;
        std::function<bool(MainGame&)> active;
        // Has to hold both before the press and after the end, so it proves that the effect was
        // undone.
        std::function<bool(MainGame&)> idle;
    };
    const Case cases[] = {
        {2, "fellows hit twice as hard, in red",
         [&](MainGame& g) { return g.getRules().fellowPowerRate == 2.0 && fellowsAre(Color3B::RED); },
         [&](MainGame& g) { return g.getRules().fellowPowerRate == 1.0 && fellowsAre(Color3B::WHITE); }},
        {3, "fellows attack twice as often, in red", [&](MainGame&) { return fellowsAre(Color3B::RED); },
         [&](MainGame&) { return fellowsAre(Color3B::WHITE); }},
        {5, "the hero hits twice as hard, in red",
         [](MainGame& g) {
             return g.getRules().heroDamageRate == 2.0 && g.getHero()->getColor() == Color3B::RED;
         },
         [](MainGame& g) {
             return g.getRules().heroDamageRate == 1.0 && g.getHero()->getColor() == Color3B::WHITE;
         }},
        {6, "taps earn coins, the running total shown",
         [](MainGame& g) { return g.isTapCoinRunning() && g.getTopMenu()->getSkillCoinLabel()->isVisible(); },
         [](MainGame& g) { return !g.isTapCoinRunning() && !g.getTopMenu()->getSkillCoinLabel()->isVisible(); }},
        {7, "criticals five times as likely", [](MainGame& g) { return g.getRules().criticalRate == 5.0; },
         [](MainGame& g) { return g.getRules().criticalRate == 1.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // steadyEnemy() left the rate at 0, but this case's idle check expects the normal 1.0
        // before the press and after the end.
        if (c.id == 7) game_->getRules().criticalRate = 1.0;
        ASSERT_TRUE(skill(c.id)->isReady());
        EXPECT_TRUE(c.idle(*game_)) << "before";
        tapNode(skillButton(c.id));
        EXPECT_TRUE(c.active(*game_)) << "at once";
        EXPECT_FALSE(skill(c.id)->isReady());
        EXPECT_EQ(game_->getActiveSkillCount(), 1);
        // An effect may end one tick after its nominal length, so the checks keep 0.2 s away on
        // both sides: a 5 s effect is looked at near 4.8 s and 5.2 s.
        advance(duration(c.id) - 0.2f);
        EXPECT_TRUE(c.active(*game_)) << "just before the end";
        EXPECT_TRUE(effectLine()->isVisible());
        advance(0.4f);
        EXPECT_TRUE(c.idle(*game_)) << "after the end";
        EXPECT_EQ(game_->getActiveSkillCount(), 0);
        EXPECT_FALSE(effectLine()->isVisible());
        EXPECT_EQ(data().getSkillCount(c.id), 1);
        recoverAll();
        if (c.id != 7) game_->getRules().criticalRate = 0;
    }
    // One press for each of the five cases, counted in the total as well as under its own id.
    EXPECT_EQ(data().getTotalSkillCount(), 5);
}

TEST_F(SkillEffectTest, OneHitSkillsStrikeOnceThroughTheSpecialLabel) {
    struct Case {
        int id;
        const char* what;
        double expected;
    };
    data().setPower(1, 50);
    // This is apart from the 1e15 that steadyEnemy() gives the standing enemy: skill 4 must take 5
    // % of 1000, which is 50, and not 5 % of 1e15.
    data().setEnemyHp(1000);                // the maximum HP of the group on the field
    game_->getRules().fellowPowerRate = 0;  // only the skills' hits count
    const Case cases[] = {
        {1, "the hero's power times the parameter (20)", 50 * 20},
        {4, "the parameter's share (5 %) of the enemy's maximum HP", 1000 * 5 / 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refills the HP, so damageTaken() starts from 0 again and the first skill's 1000 does not
        // count towards the second's 50.
        steadyEnemy();
        const size_t before = game_->getDamageLayer()->getChildrenCount();
        tapNode(skillButton(c.id));
        EXPECT_DOUBLE_EQ(damageTaken(), c.expected);
        // The cut-in and the big label join the damage layer.
        EXPECT_EQ(game_->getDamageLayer()->getChildrenCount(), before + 2);
        advance(duration(c.id) + 0.2f);
        EXPECT_DOUBLE_EQ(damageTaken(), c.expected) << "one hit only";
        EXPECT_EQ(game_->getActiveSkillCount(), 0);
        recoverAll();
    }
}

TEST_F(SkillEffectTest, OneHitSkillsWaitWhileTheBattleIsHeld) {
    for (int id : {1, 4}) {
        SCOPED_TRACE(id);
        steadyEnemy();
        game_->holdBattle(this);
        tapNode(skillButton(id));
        // The fellows keep their normal power here, so 0 also means that none of them struck
        // during the press.
        EXPECT_DOUBLE_EQ(damageTaken(), 0);
        EXPECT_TRUE(skill(id)->isReady()) << "refused, it keeps its recovery";
        game_->releaseBattle(this);
        advance(duration(id) + 0.2f);
        recoverAll();
    }
}

// Two fellows who both attack every second (stage 11): the frames in which they hit.
class SpeedSkillTest : public SkillTest {
protected:
    // Stage 11 is the first with fellow 3 and still without fellow 4.
    void SetUp() override {
        SkillTest::SetUp();
        runBattle(11);
        steadyEnemy();
        recoverAll();
    }
    // Frame numbers, counted from now, of the hits over the next seconds.
    std::vector<int> hitFrames(float seconds) {
        std::vector<int> hits;
        double before = damageTaken();
        for (int frame = 1; frame <= static_cast<int>(seconds * 60); ++frame) {
            frames(1);
            if (damageTaken() > before) hits.push_back(frame);
            before = damageTaken();
        }
        return hits;
    }
    // One gap fewer than hits; none or one hit gives an empty list, which is why callers check the
    // size before looping over it.
    static std::vector<int> gaps(const std::vector<int>& hits) {
        std::vector<int> result;
        for (size_t i = 1; i < hits.size(); ++i) result.push_back(hits[i] - hits[i - 1]);
        return result;
    }
};

TEST_F(SpeedSkillTest, FellowsAttackEveryHalfIntervalWhileItRuns) {
    ASSERT_EQ(game_->getFellowIds(), (std::vector<int>{2, 3}));
    // 240 frames at one hit every 60 hold four hits and so three gaps. Equal gaps also show that
    // both fellows hit in the same frames.
    EXPECT_EQ(gaps(hitFrames(4.0f)), (std::vector<int>{60, 60, 60}));
    tapNode(skillButton(3));
    const std::vector<int> during = gaps(hitFrames(9.0f));
    // 540 frames at 30 a hit make about 18 hits and 17 gaps; one fewer is allowed for where the
    // window happens to begin.
    ASSERT_GE(during.size(), 16u);
    // Starts at 1 because the first gap may still belong to the change of pace.
    for (size_t i = 1; i < during.size(); ++i) EXPECT_EQ(during[i], 30) << i;
    advance(1.5f);
    ASSERT_FALSE(skill(3)->isInvoking());
    EXPECT_EQ(gaps(hitFrames(4.0f)), (std::vector<int>{60, 60, 60})) << "back to the normal pace";
}

TEST_F(SpeedSkillTest, AFellowWhoJoinsWhileItRunsAttacksAtTheHalfIntervalInRed) {
    tapNode(skillButton(3));
    // Five steps, from stage 11 to 16. They change only the stored stage, so the newcomer appears
    // with the createFellows() call, which returns the id of who joined.
    for (int i = 11; i < 16; ++i) data().nextStage();
    ASSERT_EQ(game_->createFellows(), 4);
    auto* newcomer = dynamic_cast<FellowCharacter*>(game_->getFellowsNode()->getChildByTag(4));
    ASSERT_NE(newcomer, nullptr);
    EXPECT_EQ(newcomer->getColor(), Color3B::RED);
    // Only the newcomer hits, so its pace alone shows.
    for (int id : {2, 3})
        game_->getFellowsNode()->getChildByTag(id)->unschedule(FellowCharacter::kAttackScheduleKey);
    // Half the interval in whole frames, with 0.5 added so that the cast rounds: an interval of
    // 1.5 s gives 45.5, cut to 45.
    const int half = static_cast<int>(newcomer->getAttackInterval() * 0.5f * 60 + 0.5f);
    const std::vector<int> during = gaps(hitFrames(6.0f));
    ASSERT_GE(during.size(), 2u);
    // Here the first gap counts too, since the newcomer has never attacked at the normal pace.
    for (int gap : during) EXPECT_EQ(gap, half);
    advance(10.0f);
    ASSERT_FALSE(skill(3)->isInvoking());
    EXPECT_EQ(newcomer->getColor(), Color3B::WHITE);
}

TEST_F(SpeedSkillTest, TheFastestFellowHitsEveryTenthOfASecondEvenAtDoubleSpeed) {
    // Fellow 2 rejoins with an interval of 0.1 s; halved by the skill it would hit every 0.05 s.
    for (Value& row : game_->getRules().fellowInfos)
        if (row.asValueMap().at("id").asInt() == 2) row.asValueMap()["attackInterval"] = Value(0.1);
    // createFellows() builds fellow 2 anew only when he is gone, and the new interval must be in
    // the rules by then.
    game_->getFellowsNode()->removeChildByTag(2);
    ASSERT_EQ(game_->createFellows(), 2);
    game_->getFellowsNode()->getChildByTag(3)->unschedule(FellowCharacter::kAttackScheduleKey);
    tapNode(skillButton(3));
    const std::vector<int> during = gaps(hitFrames(2.0f));
    // 120 frames at 6 a hit leave room for about 20 hits; the lower bound keeps the loop from
    // passing on an empty list.
    ASSERT_GE(during.size(), 10u);
    for (int gap : during) EXPECT_EQ(gap, 6) << "a tenth of a second at 60 frames a second";
}

// Skills 2 and 3 share the fellows' red: it stays until the later of the two ends.
TEST_F(SkillEffectTest, FellowsStayRedUntilBothFellowSkillsEnd) {
    struct Case {
        int first, second;
    };
    // Both orders, so that neither skill's end may clear the colour on its own.
    for (const Case c : {Case{2, 3}, Case{3, 2}}) {
        SCOPED_TRACE(c.first);
        tapNode(skillButton(c.first));
        advance(1.0f);
        tapNode(skillButton(c.second));
        // The first skill is now 0.5 s past its length and the second has run 1 s less. With 10 s
        // each, that is 10.5 s against 9.5 s.
        advance(duration(c.first) - 0.5f);
        ASSERT_FALSE(skill(c.first)->isInvoking());
        ASSERT_TRUE(skill(c.second)->isInvoking());
        EXPECT_TRUE(fellowsAre(Color3B::RED)) << "the second skill still runs";
        advance(duration(c.second));
        EXPECT_TRUE(fellowsAre(Color3B::WHITE));
        recoverAll();
    }
}

TEST_F(SkillEffectTest, TapCoinSkillPaysItsRunningTotalAtTheEnd) {
    tapNode(skillButton(6));
    // Whole-number division: an enemy worth 250 coins gives 2 a tap, and one worth less than 100
    // would give 0 and make the sums below prove nothing.
    const unsigned long long perTap = game_->getRules().getCoinFromEnemy() / 100;
    ASSERT_GT(perTap, 0u);
    for (int i = 0; i < 5; ++i) {
        tapField();
        frames(1);
    }
    EXPECT_EQ(game_->getTapCoinTotal(), 5 * perTap);
    // Read after the taps but before the end, so the difference is the payment alone; the steady
    // enemy brings no coins from a kill.
    const unsigned long long coins = data().getCoin();
    advance(duration(6) + 0.2f);
    EXPECT_EQ(data().getCoin(), coins + 5 * perTap);
    EXPECT_EQ(game_->getTapCoinTotal(), 0u);
    EXPECT_EQ(top().getSkillCoinLabel()->getString(), "0");
    tapField();
    EXPECT_EQ(game_->getTapCoinTotal(), 0u) << "no tap coins once the skill is over";
}

TEST_F(SkillEffectTest, TapCoinsOfAGameEndedMidEffectArePaidAtTheNextStart) {
    tapNode(skillButton(6));
    const unsigned long long perTap = game_->getRules().getCoinFromEnemy() / 100;
    for (int i = 0; i < 5; ++i) {
        tapField();
        frames(1);
    }
    EXPECT_EQ(store_->getString("skill_tap_coin", ""), std::to_string(5 * perTap)) << "saved with each tap";
    const unsigned long long coins = data().getCoin();
    // The program ends with the skill still running; the next start builds a new battle.
    director()->replaceScene(Scene::create());
    frames(2);
    // Leaving the scene pays nothing; the total waits in the store.
    EXPECT_EQ(data().getCoin(), coins);
    ASSERT_NO_FATAL_FAILURE(runMainGame());
    EXPECT_EQ(data().getCoin(), coins + 5 * perTap);
    // The stored total has to be cleared with the payment, or the second start below would find
    // the same sum again.
    EXPECT_EQ(store_->getString("skill_tap_coin", ""), "0");
    ASSERT_NO_FATAL_FAILURE(runMainGame());
    EXPECT_EQ(data().getCoin(), coins + 5 * perTap) << "paid once";
}

TEST_F(SkillEffectTest, LineStaysWhileAnySkillRuns) {
    data().setEvolutionNo(7, 2);  // a longer effect than skill 2's
    ASSERT_GT(duration(7), duration(2));
    tapNode(skillButton(2));
    advance(1.0f);
    tapNode(skillButton(7));
    EXPECT_EQ(game_->getActiveSkillCount(), 2);
    // Now 0.5 s past skill 2's end, while skill 7, begun 1 s later and longer, still runs.
    advance(duration(2) - 0.5f);
    EXPECT_EQ(game_->getActiveSkillCount(), 1);
    // Skill 2 puts back its own rate and leaves skill 7's alone.
    EXPECT_EQ(game_->getRules().fellowPowerRate, 1.0);
    EXPECT_EQ(game_->getRules().criticalRate, 5.0);
    EXPECT_TRUE(effectLine()->isVisible());
    EXPECT_GT(effectLine()->getNumberOfRunningActions(), 0u) << "still pulsing";
    // Ends 0.5 s past skill 7's length: with 10 s and 15 s, the clock goes from 10.5 to 16.5 and
    // skill 7 is over at 16.
    advance(duration(7) - duration(2) + 1.0f);
    EXPECT_EQ(game_->getActiveSkillCount(), 0);
    EXPECT_FALSE(effectLine()->isVisible());
    // Hiding the line is not enough; its pulse has to stop as well.
    EXPECT_EQ(effectLine()->getNumberOfRunningActions(), 0u);
}

TEST_F(SkillEffectTest, NotificationsCarryTheIdAndTheParameter) {
    struct Heard {
        std::string name;
        int id;
        SkillEffect effect;
        double param;
    };
    std::vector<Heard> heard;
    auto& center = director()->getNotificationCenter();
    for (const char* name : {"skill_start", "skill_finish"})
        center.addObserver(
            this,
            [&heard, name](Ref* object) {
                // The fields are copied out at once, so nothing here depends on how long the event
                // object lives. A failed assertion leaves only this callback, not the test.
                auto* event = dynamic_cast<SkillEvent*>(object);
                ASSERT_NE(event, nullptr);
                heard.push_back({name, event->skillId, event->effect, event->param});
            },
            name);
    // Set before the press, so that the skill starts with evolution 3's parameter.
    data().setEvolutionNo(5, 3);
    tapNode(skillButton(5));
    advance(duration(5) + 0.2f);
    // The observers hold a reference to the local list, so they must go before the test returns.
    center.removeAllObservers(this);
    // Exactly one start and one finish; a fatal check, because the lines below index both.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].name, "skill_start");
    EXPECT_EQ(heard[0].id, 5);
    EXPECT_EQ(heard[0].effect, SkillEffect::HeroPower);
    EXPECT_EQ(heard[0].param, 15) << "evolution 3's parameter";
    EXPECT_EQ(heard[1].name, "skill_finish");
    EXPECT_EQ(heard[1].id, 5);
    EXPECT_EQ(heard[1].effect, SkillEffect::HeroPower);
}

}  // namespace
}  // namespace skilltest
