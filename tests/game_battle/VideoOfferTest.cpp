// The reward-video offer after a kill: only from stage 6, only when the host can show a video and
// the configuration's chance says so, never right before the boss, and never two at once.
#include "Dialog/VideoDialog.h"
#include "bridge/AdManager.h"
#include "bridge/AdTarn.h"
#include "bridge/Settings.h"
#include "host/desktop/DesktopHostServices.h"
#include "tests/game_battle/BattleFixture.h"
#include "tests/support/TestDesktopHost.h"

namespace battletest {
namespace {

class VideoOfferTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        auto& settings = bridge::Settings::getInstance();
        settings.hostClassPath = "org/miketroopers/host/HostBridge";
        settings.desktopVideoReady = true;
        services_ = testsupport::installTestDesktopHost(folder_);
        setChance(100);
    }
    void TearDown() override {
        services_.reset();
        BattleTest::TearDown();
    }
    static void setChance(int percent) {
        // Ad type "5" is the reward video in the configuration's answer.
        AdTarn::adSetting["5"] = ValueMap{{"0", ValueMap{{"frequency", std::to_string(percent)}}}};
    }
    void startOnStage(int stage) {
        while (data().getStage() < stage) data().nextStage();
        runBattle();
        game_->getRules().criticalRate = 0;
    }
    void killAndPay() {
        game_->showDamageLabel(static_cast<long double>(game_->getState().getEnemyHp()) + 1, 600);
        advance(0.8f);
    }
    bool offered() const { return game_->getOverlayLayer()->getChildByName(VideoDialog::kName) != nullptr; }

    std::unique_ptr<DesktopHostServices> services_;
};

TEST_F(VideoOfferTest, OfferedAfterANormalKillFromStageSix) {
    startOnStage(6);
    killAndPay();
    EXPECT_TRUE(offered());
    killAndPay();
    EXPECT_EQ(game_->getOverlayLayer()->getChildrenCount(), 1u) << "one offer at a time";
}

TEST_F(VideoOfferTest, NotOfferedEarlyWithoutChanceOrBeforeTheBoss) {
    struct Case {
        const char* what;
        int stage;
        int chance;
        int killsBefore;  // the stage's counter before the kill
    } cases[] = {
        {"stage 5 is too early", 5, 100, 0},
        {"a chance of 0 never offers", 6, 0, 0},
        {"the kill that brings the boss", 6, 100, 8},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        setChance(c.chance);
        startOnStage(c.stage);
        for (int i = 0; i < c.killsBefore; ++i) data().addStageEnemyKill();
        killAndPay();
        EXPECT_FALSE(offered()) << c.what;
    }
}

}  // namespace
}  // namespace battletest
