// The skill buttons of the under menu: one skill in each character's button, shown only once the
// character has joined; the running effect's count-down; the cut-in that a press brings.
#include <cmath>

#include "SkillFixture.h"

namespace skilltest {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class SkillButtonTest : public SkillTest {};

// Collects tags in child order, so the expected lists below check the order of the buttons as well
// as which ones show. A button's tag is its character's id.
std::vector<int> visibleButtons(UnderMenu& under) {
    std::vector<int> ids;
    for (const auto& button : under.getSkillCharacters()->getChildren())
        if (button->isVisible()) ids.push_back(button->getTag());
    return ids;
}

TEST_F(SkillButtonTest, SkillsOfFellowsNotYetJoinedAreHidden) {
    struct Case {
        int stage;
        std::vector<int> shown;
    };
    // Stages 5 and 6 stand on either side of the first fellow's joining; by 31 all seven
    // characters show.
    for (const Case& c : {Case{1, {1}}, Case{5, {1}}, Case{6, {1, 2}}, Case{15, {1, 2, 3}},
                          Case{31, {1, 2, 3, 4, 5, 6, 7}}}) {
        SCOPED_TRACE(c.stage);
        // Each case needs a new world: runBattle steps the stored stage on from where it stands,
        // so stage 6 run straight after the stage 5 case would take five more steps and land on
        // 10.
        TearDown();
        SetUp();
        runBattle(c.stage);
        EXPECT_EQ(visibleButtons(under()), c.shown);
        for (int id = 1; id <= 7; ++id) {
            ASSERT_NE(skill(id), nullptr) << "every character has a skill, shown or not: " << id;
            EXPECT_EQ(skill(id)->getId(), id);
            EXPECT_EQ(skill(id)->getContentSize(), skillButton(id)->getContentSize());
        }
    }
}

TEST_F(SkillButtonTest, NextStageShowsTheSkillOfTheFellowWhoJoinsThere) {
    runBattle(10);
    EXPECT_EQ(visibleButtons(under()), (std::vector<int>{1, 2}));
    // Stage 10 becomes 11, where fellow 3 joins; the button has to appear in the running battle,
    // without the scene being built again.
    game_->nextStage();
    EXPECT_EQ(visibleButtons(under()), (std::vector<int>{1, 2, 3}));
}

TEST_F(SkillButtonTest, HeroButtonIsLeftAsItIs) {
    runBattle(6);
    skillButton(1)->setVisible(false);  // the first battle's tutorial hides it
    under().setSkillVisible();
    EXPECT_FALSE(skillButton(1)->isVisible());
    EXPECT_TRUE(skillButton(2)->isVisible());
}

TEST_F(SkillButtonTest, RunningEffectShowsItsCountDown) {
    runBattle(6);
    steadyEnemy();
    // Without this the press would be refused, as no skill is ready in a battle's first second.
    recoverAll();
    Skill& gonta = *skill(2);
    tapNode(skillButton(2));
    EXPECT_TRUE(gonta.getInvocationImg()->isVisible());
    EXPECT_EQ(gonta.getTimeLabel()->getString(), "10.0");
    // Six frames are one 0.1 s tick. The gauge shows the share of time left: 9.9 of 10 seconds is
    // 99 percent.
    frames(6);
    EXPECT_EQ(gonta.getTimeLabel()->getString(), "9.9");
    EXPECT_EQ(gonta.getTimeLabel()->getColor(),
              (Color3B{255, 216, 74}));  // yellow over its outline, on a plate
    EXPECT_TRUE(gonta.getTimeLabel()->isVisible());
    EXPECT_TRUE(gonta.getGaugeFrame()->isVisible());
    EXPECT_NEAR(gonta.getGauge()->getPercentage(), 99.0, 0.01);
    advance(5.0f);
    EXPECT_EQ(gonta.getTimeLabel()->getString(), "4.9");
    EXPECT_NEAR(gonta.getGauge()->getPercentage(), 49.0, 0.01);
    // Now 10.1 s after the press, just past the effect's end.
    advance(5.0f);
    EXPECT_FALSE(gonta.getInvocationImg()->isVisible());
    EXPECT_FALSE(gonta.isInvoking());
    EXPECT_EQ(gonta.getGauge()->getPercentage(), 0);
}

TEST_F(SkillButtonTest, EffectEndsAtTheTickAfterZeroIsShown) {
    runBattle(6);
    steadyEnemy();
    // Single precision: 5 - 50 x 0.1 is a little above 0, 1 - 10 x 0.1 a little below.
    struct Case {
        double duration;
        int finishTick;
        const char* lastShown;
    };
    // With 5, a trace is left after 50 ticks, so "0.0" is shown and tick 51 ends it; with 1, tick
    // 10 already falls below zero, so "0.1" is the last text seen. Zero and negative durations end
    // at the first tick and never show a minus sign.
    for (const Case c : {Case{5, 51, "0.0"}, Case{1, 10, "0.1"}, Case{0, 1, "0.0"}, Case{-3, 1, "0.0"}}) {
        SCOPED_TRACE(c.duration);
        ValueMap row = game_->getRules().getCharaInfo(2);
        ValueMap evolution = {
            {"evoNo", Value(1)}, {"skillParam", Value(10)}, {"skillEffectDuration", Value(c.duration)}};
        row["evolutions"] = Value(ValueVector{Value(evolution)});
        RefPtr<Skill> probe = Skill::create(row);
        skillButton(2)->removeChildByName(Skill::kName);
        skillButton(2)->addChild(probe);
        frames(1);

        // Started directly, not by a press, so readiness plays no part and no recovery is needed
        // first.
        probe->startSkill();
        int tick = 0;
        std::string lastShown;
        // The limit turns an effect that never ends into a failed tick count instead of a hanging
        // test.
        while (probe->isInvoking() && tick < 1000) {
            // Read before the tick, so after the loop it holds what was shown just before the
            // effect ended.
            lastShown = probe->getTimeLabel()->getString();
            frames(6);
            ++tick;
        }
        EXPECT_EQ(tick, c.finishTick);
        EXPECT_EQ(lastShown, c.lastShown);
        EXPECT_EQ(probe->getTimeLabel()->getString(), "0.0");
        // The cases share one battle, so a count left over here would carry into the next case.
        EXPECT_EQ(game_->getActiveSkillCount(), 0);
        EXPECT_FALSE(std::isnan(probe->getGauge()->getPercentage()));
        EXPECT_EQ(probe->getGauge()->getPercentage(), 0);
    }
}

TEST_F(SkillButtonTest, CutInSlidesInPulsesAndRemovesItself) {
    runBattle();
    recoverAll();
    // Searches afresh on every call, because the layer removes itself and a kept pointer must not
    // be followed after that.
    auto cutIn = [&]() -> SkillLayer* {
        for (const auto& child : game_->getDamageLayer()->getChildren())
            if (auto* layer = dynamic_cast<SkillLayer*>(child.get())) return layer;
        return nullptr;
    };
    tapNode(skillButton(1));
    SkillLayer* layer = cutIn();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPictureFile(), game_->getRules().getCharaInfo(1).at("skillLayerImgPath").asString());
    Sprite* picture = layer->getPicture();
    ASSERT_NE(picture, nullptr);
    // Anchored at its top centre, the picture hangs from the screen's upper edge and the pulse
    // grows it sideways and downwards only.
    EXPECT_EQ(picture->getAnchorPoint(), Vec2(0.5f, 1.0f));
    const Size win = director()->getWinSize();
    EXPECT_GT(picture->getPositionX(), win.width * 0.5f) << "comes in from the right";
    frames(6);
    EXPECT_NEAR(picture->getPositionX(), win.width * 0.5f, 0.01);
    EXPECT_EQ(picture->getPositionY(), win.height);
    EXPECT_NEAR(picture->getScale(), 1.15f, 0.01);
    frames(6);
    EXPECT_NEAR(picture->getScale(), 1.0f, 0.01);
    // About 0.6 s after the press the cut-in is still there; by 1.1 s it must be gone.
    advance(0.4f);
    EXPECT_EQ(cutIn(), layer) << "holds a moment";
    advance(0.5f);
    EXPECT_EQ(cutIn(), nullptr);
}

}  // namespace
}  // namespace skilltest
