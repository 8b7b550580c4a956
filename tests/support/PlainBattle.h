// A battle with nothing but its overlay, for the tests of one dialog: dialogs open on it, hold
// and release its pause, and find empty tables; everything else it is asked to do it leaves undone.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/Battle.h"
#include "common/BattleRules.h"
#include "engine/scene/Layer.h"

namespace testsupport {

class PlainBattle : public engine::Layer, public Battle {
public:
    static constexpr int kOverlayZOrder = 10000;

    static engine::RefPtr<PlainBattle> create() {
        auto battle = engine::makeRef<PlainBattle>();
        battle->overlay = engine::Node::create();
        battle->addChild(battle->overlay, kOverlayZOrder);
        return battle;
    }
    // As if the battle had no overlay to open dialogs on.
    void dropOverlay() {
        if (overlay) overlay->removeFromParent();
        overlay = nullptr;
    }

    const common::BattleState& getState() const override { return state; }
    engine::Node* getOverlayLayer() const override { return overlay.get(); }
    void holdBattle(const void* owner) override {
        if (owner) holds.insert(owner);
    }
    void releaseBattle(const void* owner) override { holds.erase(owner); }
    bool isBattlePaused() const override { return !holds.empty(); }
    void coverBattle(const void* owner) override { covers.insert(owner); }
    void uncoverBattle(const void* owner) override { covers.erase(owner); }
    bool isTearingDown() const override { return false; }

    engine::Node* getDamageLayer() const override { return nullptr; }
    void showSpAttack(const std::vector<int>&) override {}
    void refreshPage(MenuPage page) override { refreshedPages.push_back(page); }
    CharacterArmature* getFigure(int) const override { return nullptr; }
    std::vector<int> getFellowIds() const override { return {}; }
    double getFellowsPower() const override { return 0; }

    void addCoin(unsigned long long) override {}
    void refreshCoins() override {}
    void refreshDia() override {}
    void showDiaReceivedMessage(float) override {}
    void showDamageLabel(long double, float) override {}
    void showDamageSpLabel(long double, float, float, float) override {}
    common::BattleState::ShopResult buyShopItem(int) override { return {}; }
    common::BattleState::StrengthResult strengthen(int, const engine::ValueMap&, bool) override { return {}; }
    void strengthenWithDia(int) override {}
    bool hasSkillToRecover() const override { return false; }
    void recoverSkills() override {}

    bool isEnemyDying() const override { return false; }
    void hitEnemies(long double) override {}
    void deadEnemies() override {}
    engine::ValueMap getFrontEnemyInfo() const override { return {}; }
    bool challengeBoss() override { return false; }
    void showBossAlert(int) override {}
    void showBossResultDialog(bool) override {}
    void retryBoss() override {}
    void retreatFromBoss() override {}
    void setBgImage() override {}
    bool checkClearQuest() override { return false; }

    void openConversation(const std::string&, ConversationPurpose) override {}
    void followConversation(ConversationPurpose purpose) override { followUps.push_back(purpose); }
    void followTutorial(const std::string& key) override { tutorialSteps.push_back(key); }
    void replayStory(StoryReplay) override {}

    common::BattleState state;
    // The follow-ups the battle was asked for, in order.
    std::vector<ConversationPurpose> followUps;
    // The tutorial messages closed and the pages asked to refresh, in order.
    std::vector<std::string> tutorialSteps;
    std::vector<MenuPage> refreshedPages;

private:
    engine::RefPtr<engine::Node> overlay;
    std::set<const void*> holds;

public:
    std::set<const void*> covers;
};

}  // namespace testsupport
