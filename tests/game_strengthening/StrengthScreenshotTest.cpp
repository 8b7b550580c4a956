// Offscreen pictures of the strengthening page, for looking at: rows in every state, and the dia
// question. They go to MT_SCREENSHOT_DIR when it is set (docs/screenshots/ keeps the ones we looked
// at), else beside the build.
#include "StrengthFixture.h"
#include "common/PointManager.h"
#include "tests/support/Screenshots.h"

namespace strengthtest {
namespace {

class StrengthScreenshotTest : public testsupport::Screenshots<BattleTest> {
protected:
    void SetUp() override {
        Screenshots::SetUp();
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
    }
};

TEST_F(StrengthScreenshotTest, RowsInEveryState) {
    for (int i = 1; i < 16; ++i) data().nextStage();  // stage 16: the hero and three fellows
    data().setCoin(123456789);
    data().setEvolutionNo(1, 2);  // its next evolution at level 50
    data().setLevel(1, 48);
    data().setPower(1, 98765.4);
    data().setLevel(2, 25);  // at its evolution
    data().setPower(2, 4321);
    data().setLevel(3, 12);
    data().setPower(3, 2500000);
    data().writeText(common::BattleRules::powerUpNeedCoinKey(3, 12), "987654321012");  // beyond the purse
    data().setEvolutionNo(4, 5);
    data().setLevel(4, 1000);  // nothing left to buy
    runBattle();
    openPage();
    tapNode(strengthBtn(1));
    advance(0.15f);  // the level-up flash on the hero, mid-spin
    shoot("under_menu_strengthening.png");
}

TEST_F(StrengthScreenshotTest, LongLevelsAndTheLevelCap) {
    for (int i = 1; i < 6; ++i) data().nextStage();  // stage 6: the hero and the first fellow
    data().setEvolutionNo(1, 5);
    data().setLevel(1, 1000);  // nothing left to buy
    data().setPower(1, 1);
    data().setEvolutionNo(2, 5);
    data().setLevel(2, 400);  // only dia buy its levels
    data().setPower(2, 98765432);
    common::PointManager::setAddPoint(12);
    runBattle();
    openPage();
    shoot("under_menu_strengthening_cap.png");
}

TEST_F(StrengthScreenshotTest, DiaLevelUpQuestion) {
    data().setCoin(2);
    data().setLevel(1, 7);
    common::PointManager::setAddPoint(12);
    runBattle();
    openPage();
    tapNode(dialogBtn(1));
    advance(1.0f);
    shoot("dia_level_up_dialog.png");
}

}  // namespace
}  // namespace strengthtest
