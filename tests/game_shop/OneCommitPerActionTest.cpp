// Each thing a player does is saved as one unit: one commit of the save for a lasting shop item,
// a coin level-up, a coin evolution, a dia level-up, a quest's reward and a kill's payment, so a
// crash in the middle never keeps half of it (the coins gone, the level not come). What the screen
// derives afterwards (a cached price, the next group's HP) may follow as a commit of its own.
#include <functional>

#include "Dialog/DiaUseLevelUpAskDialog.h"
#include "Dialog/ModalLayer.h"
#include "Dialog/QuestDialog.h"
#include "Dialog/ShopUseDialog.h"
#include "ShopFixture.h"
#include "common/BattleRules.h"

namespace shoptest {
namespace {

class OneCommitPerActionTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        runBattle();
    }
    void openTab(int tab) {
        under().onMenu(under().getMenus()->getChildByTag(tab));
        advance(0.4f);
    }
    Button* strengthRow(const std::string& prefix, int id) {
        return pageList(1)->getChildByName<Button>(prefix + std::to_string(id));
    }
    uint64_t commits() const { return store_->commitCount(); }
};

TEST_F(OneCommitPerActionTest, EachActionOfThePlayerIsOneCommit) {
    struct Case {
        const char* action;
        uint64_t commits;
        std::function<void()> before;  // the save and the page, uncounted
        std::function<void()> act;     // what the player does, counted
        std::function<bool()> done;    // the action took effect
    };
    const Case cases[] = {
        {"a lasting shop item", 1,
         [this] {
             setDia(10);
             openTab(2);
             under().onShopUse(rowButton(2, 5), Button::TouchEventType::Ended);
             advance(ModalLayer::kOpenTime + 0.1f);
         },
         [this] { openDialog<ShopUseDialog>()->onYes(nullptr); },
         [this] { return data().getShopItemStatus("pointDowsing") == 1 && dia() == 5; }},
        // The level-up, then the next level's price cached as its button shows it.
        {"a coin level-up", 2,
         [this] {
             data().setCoin(1000);
             openTab(1);
             under().setStrengthBtn();
         },
         [this] { tapNode(strengthRow("strength-btn-", 1)); },
         [this] { return data().getLevel(1) == 2 && data().getCoin() == 995; }},
        {"a coin evolution", 1,
         [this] {
             data().setLevel(1, 25);
             data().setCoin(5000);
             data().writeText(common::BattleRules::powerUpNeedCoinKey(1, 25), "1000");
             openTab(1);
             under().setStrengthBtn();
         },
         [this] { tapNode(strengthRow("strength-btn-", 1)); },
         [this] { return data().getEvolutionNo(1) == 2 && data().getCoin() == 3000; }},
        {"a dia level-up", 1,
         [this] {
             setDia(3);
             openTab(1);
             tapNode(strengthRow("strength-dialog-btn-", 1));
             advance(ModalLayer::kOpenTime + 0.1f);
         },
         [this] { openDialog<DiaUseLevelUpAskDialog>()->onYes(nullptr); },
         [this] { return data().getLevel(1) == 2 && dia() == 1; }},
        {"a quest's reward", 1,
         [this] {
             for (int i = 0; i < 10; ++i) data().addTotalKillCount();
             openTab(3);
             under().onQuestGet(rowButton(3, 2), Button::TouchEventType::Ended);
             advance(1);
         },
         [this] { openDialog<QuestDialog>()->onYes(nullptr); },
         [this] { return dia() == 1 && data().isQuestItemReceived("killCount", "10"); }},
        // The reward, then the share quest opening again as the page is redrawn (its day ran out
        // while the question was open): its two flags at once, or a crash between them leaves its
        // reward to take again without a share.
        {"a quest's reward as the share's day runs out", 2,
         [this] {
             const int64_t now = director()->getWallClock().now();
             director()->getWallClock().setFixed(now - 86399);
             data().setSnsShareLastTime();
             data().setQuestCleared("snsShare", "86400", true);
             data().setQuestItemReceived("snsShare", "86400", true);
             director()->getWallClock().setFixed(now);
             for (int i = 0; i < 10; ++i) data().addTotalKillCount();
             openTab(3);
             under().onQuestGet(rowButton(3, 2), Button::TouchEventType::Ended);
             advance(1);
         },
         [this] { openDialog<QuestDialog>()->onYes(nullptr); },
         [this] {
             return dia() == 1 && data().isQuestItemReceived("killCount", "10") &&
                    !data().isQuestCleared("snsShare", "86400") &&
                    !data().isQuestItemReceived("snsShare", "86400") &&
                    buttonText(rowButton(3, 1), "diaGetLabel") == "シェアする";
         }},
        // The payment, then the next group's HP as it comes.
        {"a kill's payment", 2,
         [this] {
             data().setPower(1, 1e9);
             testsupport::GameWorld::tap(engine::Vec2(320, 700));  // the group dies; paid 0.7 s later
             frames(1);
             ASSERT_TRUE(game_->isEnemyDying());
         },
         [this] { advance(0.8f); },
         [this] { return data().getCoin() > 0 && data().getStageEnemyKillCount() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_NO_FATAL_FAILURE(c.before());
        const uint64_t before = commits();
        ASSERT_NO_FATAL_FAILURE(c.act());
        EXPECT_TRUE(c.done()) << "the action did not happen";
        EXPECT_EQ(commits() - before, c.commits);
        printLogOnFailure();
        // Every action on a save and a battle of its own.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace shoptest
