// Offscreen pictures of the skills, for looking at: a cut-in over the field with the other
// buttons recovering, a running effect's count-down, and the party's special attack. They go to
// MT_SCREENSHOT_DIR when it is set, else beside the build.
#include "SkillFixture.h"
#include "tests/support/Screenshots.h"

namespace skilltest {
namespace {

class SkillScreenshotTest : public testsupport::Screenshots<SkillTest> {
protected:
    void SetUp() override {
        Screenshots::SetUp();
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
    }
};

TEST_F(SkillScreenshotTest, CutInWhileOthersRecover) {
    runBattle(31);
    steadyEnemy();
    recoverAll();
    tapNode(skillButton(3));
    advance(10.5f);  // sora's effect over: recovering
    tapNode(skillButton(6));
    advance(2.0f);  // koban's coins running
    tapNode(skillButton(1));
    frames(9);
    shoot("skill_cutin.png");
    advance(1.0f);
    shoot("skill_running.png");
}

TEST_F(SkillScreenshotTest, SpecialAttack) {
    data().setSpAttackEnemyCount(20);
    runBattle(21);
    steadyEnemy();
    advance(1.0f);
    shoot("sp_attack_ready.png");
    tapNode(under().getSpAttackBtn());
    advance(1.1f);
    shoot("sp_attack.png");
}

}  // namespace
}  // namespace skilltest
