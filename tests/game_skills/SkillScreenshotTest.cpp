// Offscreen pictures of the skills, for looking at: a cut-in over the field with the other
// buttons recovering, a running effect's count-down, and the party's special attack. They go to
// MT_SCREENSHOT_DIR when it is set, else beside the build.
#include <cstdlib>
#include <filesystem>

#include "SkillFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Screenshot.h"

namespace skilltest {
namespace {

class SkillScreenshotTest : public SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        const char* dir = std::getenv("MT_SCREENSHOT_DIR");
        folder = dir && *dir ? dir : MT_BINARY_DIR "/screenshots";
        std::filesystem::create_directories(folder);
        FileUtils::getInstance()->setSearchPaths({MT_SOURCE_DIR "/Resources"});
    }
    void shoot(const std::string& name) {
        std::string path = folder + "/" + name;
        std::filesystem::remove(path);
        ASSERT_TRUE(screenshot.saveRunningScene(path));
        auto image = Image::loadFile(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 640);
        EXPECT_EQ(image->height, 1136);
    }
    std::string folder;
    Screenshot screenshot;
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
