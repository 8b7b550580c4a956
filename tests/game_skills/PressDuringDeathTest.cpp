// Presses that strike or call the boss, made while a group dies or while the battle is held: each
// either waits for its moment (the boss after the kill's payment) or is refused and keeps what it
// would spend (the special attack's full gauge, a skill's readiness).
#include "SkillFixture.h"

namespace skilltest {
namespace {

enum class Press { Revenge, SpAttack, Skill1, Skill4 };
enum class Moment { GroupDying, BattleHeld };

class PressDuringDeathTest : public SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        for (int i = 0; i < 10; ++i) data().addStageEnemyKill();  // the boss was escaped: revenge shows
        data().setSpAttackEnemyCount(20);
        data().setPower(1, 1e15);  // one tap kills a group
        ASSERT_NO_FATAL_FAILURE(runBattle(20));
        recoverAll();
    }
    Node* button(Press press) {
        switch (press) {
            case Press::Revenge:
                return top().getRevenge();
            case Press::SpAttack:
                return under().getSpAttackBtn();
            case Press::Skill1:
                return skillButton(1);
            case Press::Skill4:
                return skillButton(4);
        }
        return nullptr;
    }
    // What the press would spend is still there, and the press had no effect yet.
    void expectKept(Press press, const std::string& what) {
        switch (press) {
            case Press::Revenge:  // while a group dies it is taken: its button goes, the boss waits
                EXPECT_FALSE(game_->isBossFight()) << what;
                EXPECT_EQ(top().getRevenge()->isVisible(), !game_->isEnemyDying()) << what;
                break;
            case Press::SpAttack:
                EXPECT_EQ(data().getSpAttackEnemyCount(), 20) << what;
                EXPECT_TRUE(under().getSpAttackBtn()->isVisible()) << what;
                break;
            case Press::Skill1:
            case Press::Skill4:
                EXPECT_TRUE(skill(press == Press::Skill1 ? 1 : 4)->isReady()) << what;
                break;
        }
    }
    void expectSpent(Press press, const std::string& what) {
        switch (press) {
            case Press::Revenge:
                EXPECT_TRUE(game_->isBossFight()) << what;
                break;
            case Press::SpAttack:
                EXPECT_LE(data().getSpAttackEnemyCount(), 1) << what << ": emptied, then its kill";
                break;
            case Press::Skill1:
            case Press::Skill4:
                EXPECT_FALSE(skill(press == Press::Skill1 ? 1 : 4)->isReady()) << what;
                break;
        }
    }
};

TEST_F(PressDuringDeathTest, EachPressWaitsOrKeepsWhatItWouldSpend) {
    const struct Case {
        const char* what;
        Press press;
        Moment moment;
    } cases[] = {
        {"revenge while a group dies", Press::Revenge, Moment::GroupDying},
        {"revenge while held", Press::Revenge, Moment::BattleHeld},
        {"special attack while a group dies", Press::SpAttack, Moment::GroupDying},
        {"special attack while held", Press::SpAttack, Moment::BattleHeld},
        {"skill 1 while a group dies", Press::Skill1, Moment::GroupDying},
        {"skill 1 while held", Press::Skill1, Moment::BattleHeld},
        {"skill 4 while a group dies", Press::Skill4, Moment::GroupDying},
        {"skill 4 while held", Press::Skill4, Moment::BattleHeld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_NE(button(c.press), nullptr);
        ASSERT_TRUE(button(c.press)->isVisible());
        const unsigned long long coins = data().getCoin();
        if (c.moment == Moment::GroupDying) {
            tapField();
            ASSERT_TRUE(game_->isEnemyDying());
        } else {
            game_->holdBattle(this);
        }
        tapNode(button(c.press));
        expectKept(c.press, "just after the press");

        if (c.moment == Moment::GroupDying) {
            advance(0.8f);
            EXPECT_GT(data().getCoin(), coins) << "the kill was paid";
            // The boss was asked for and comes after the payment; the others were refused.
            if (c.press == Press::Revenge) {
                EXPECT_TRUE(game_->isBossFight());
                EXPECT_FALSE(top().getRevenge()->isVisible());
                continue;
            }
            expectKept(c.press, "after the next group came");
        } else {
            game_->releaseBattle(this);
        }
        // The moment passed, the same press does what it says.
        tapNode(button(c.press));
        expectSpent(c.press, "pressed again");
    }
}

TEST_F(SkillTest, TheFirstFellowShowsAFullGaugesButtonAtOnce) {
    data().setSpAttackEnemyCount(20);
    ASSERT_NO_FATAL_FAILURE(runBattle(1));
    ASSERT_TRUE(game_->getFellowIds().empty());
    EXPECT_FALSE(under().getSpAttackBtn()->isVisible()) << "the hero alone has no special attack";
    int joined = 0;
    while (joined == 0 && data().getStage() < 10) {
        data().nextStage();
        joined = game_->createFellows();
    }
    ASSERT_NE(joined, 0);
    EXPECT_TRUE(under().getSpAttackBtn()->isVisible());
}

}  // namespace
}  // namespace skilltest
