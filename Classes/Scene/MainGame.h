// The battle scene's layer: the hero, the fellows, the enemy groups, the HUD and the under menu,
// the damage labels, the boss fights, and the overlay every modal dialog is put on.
#pragma once

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "common/Battle.h"
#include "common/BattleState.h"
#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Touch;
class TouchListener;
}  // namespace engine

class TopMenu;
class UnderMenu;
class HeroCharacter;
class EnemyCharacter;
class SpAttackLayer;
struct SkillEvent;

class MainGame : public engine::Layer, public common::SceneFileOwner, public Battle {
public:
    static constexpr int kTag = 1;
    static constexpr int kOverlayTag = 88;
    static constexpr int kOverlayZOrder = 10000;
    // The delayed after-death sequence on this layer, so removeEnemies can cancel it.
    static constexpr int kAfterDeathActionTag = 1;
    static constexpr float kMenuLine = 360.0f;
    static constexpr float kBossTimeLimit = common::BattleState::kBossTimeLimit;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainGame> create();

    MainGame();
    ~MainGame() override;

    // ---- lifecycle and scene-file bindings ------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;

    // ---- the fight's state: read-only for the parts, the battle's own to change ------------------
    const common::BattleState& getState() const override { return state; }
    common::BattleState& getState() { return state; }
    common::BattleRules& getRules() { return state.rules(); }

    // ---- the overlay, the pause holds (conversation box, result dialogs, the new fellow's detail
    // dialog) and the tear-down ------------------------------------------------------------------
    void holdBattle(const void* owner) override;
    void releaseBattle(const void* owner) override;
    bool isBattlePaused() const override { return state.isHeld(); }
    void coverBattle(const void* owner) override;
    void uncoverBattle(const void* owner) override;
    bool isTearingDown() const override { return tearingDown; }

    // ---- taps and damage ----------------------------------------------------------------------
    bool onTouchBegan(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void showDamageLabel(long double damage, float y) override;
    void showDamageSpLabel(long double damage, float y, float x, float scale) override;
    // Every hit critical for seconds (a shop item).
    void startAllCritical(float seconds);

    // ---- the party and the under menu's pages ----------------------------------------------------
    common::BattleState::ShopResult buyShopItem(int itemId) override;
    common::BattleState::StrengthResult strengthen(int id, const engine::ValueMap& evo,
                                                   bool paidWithDia) override;
    void strengthenWithDia(int id) override;
    bool hasSkillToRecover() const override;
    void recoverSkills() override;
    void showSpAttack(const std::vector<int>& ids) override;
    void refreshPage(MenuPage page) override;

    // ---- wallets ------------------------------------------------------------------------------
    void addCoin(unsigned long long coins) override;
    void refreshCoins() override;
    void refreshDia() override;
    void showDiaReceivedMessage(float delay) override;

    // ---- fellows, background, quests, income ----------------------------------------------------
    int createFellows();
    bool checkClearQuest() override;
    bool clearedQuest(const char* key, int n);
    void setBgImage() override;
    // The fellows on the field now (the children of fellowsNode).
    double getFellowsPower() const override;
    std::vector<int> getFellowIds() const override;
    CharacterArmature* getFigure(int id) const override;
    void addCoinFromFellows();
    void showCommonDialog(float);
    // A message of the battle's own (the income while away, a reward): during a boss fight it waits
    // for the fight to end and for what its end opened, so it never covers the fight.
    void showBattleMessage(const std::string& key, const std::string& argument = "");

    // ---- notifications ------------------------------------------------------------------------
    void startSkillCallback(const SkillEvent& event);
    void finishSkillCallback(const SkillEvent& event);
    // Red while skill 2 or 3 runs, white otherwise: the two share the tint.
    void tintFellows();
    // Every fellow on the field attacks every "attackInterval" x factor seconds (at least 0.1 s).
    void scheduleFellowAttacks(float intervalFactor);
    void unityAdsCallBack(engine::Ref* object);
    void offerRewardVideo();

    // ---- enemy waves --------------------------------------------------------------------------
    void createEnemies();
    bool isEnemyDying() const override { return state.isEnemyDying(); }
    // A hit on the group on the field, from a tap, a fellow, a skill or the special attack.
    void hitEnemies(long double damage) override;
    void deadEnemies() override;
    void removeDeadEnemies();
    void removeEnemies();
    void nextStage();
    void setBossAppearance(bool appearance);

    // ---- bosses -------------------------------------------------------------------------------
    void appearanceBoss();
    void createMiniBossEnemy();
    void createBossEnemy();
    engine::ValueMap getFrontEnemyInfo() const override;
    // The revenge button: the stage's boss in place of the group on the field.
    bool challengeBoss() override;
    void showBossAlert(int type) override;
    void showBossResultDialog(bool success) override;
    void retryBoss() override;
    void retreatFromBoss() override;

    // ---- the story ----------------------------------------------------------------------------
    void openConversation(const std::string& key, ConversationPurpose purpose) override;
    void followConversation(ConversationPurpose purpose) override;
    void followTutorial(const std::string& key) override;
    void replayStory(StoryReplay which) override;

    // ---- parts --------------------------------------------------------------------------------
    TopMenu* getTopMenu() const { return topMenu.get(); }
    UnderMenu* getUnderMenu() const { return underMenu.get(); }
    HeroCharacter* getHero() const { return hero.get(); }
    engine::Node* getFellowsNode() const { return fellowsNode.get(); }
    engine::Node* getEnemiesNode() const { return enemiesNode.get(); }
    engine::Node* getDamageLayer() const override { return damageLayer.get(); }
    engine::Node* getOverlayLayer() const override { return overlayLayer.get(); }
    SpAttackLayer* getSpAttackLayer() const { return spAttackLayer.get(); }
    engine::Node* getEffectLine() const { return effectLine.get(); }
    engine::Sprite* getBgImage() const { return bgImage.get(); }

    // ---- what the battle is doing, as the tests read it ------------------------------------------
    // The group on the field, front first.
    const std::vector<engine::RefPtr<EnemyCharacter>>& getEnemies() const { return enemies; }
    // A boss (or a final boss) is on the field, its timer running.
    bool isBossFight() const { return state.isBossFight(); }
    // Which of the final bosses is on the field (1 to 3); 0 outside the final fight.
    int getLastBossIndex() const { return state.getLastBossIndex(); }
    // A finger is down on the field, so the hero attacks.
    bool isTouching() const { return touching; }
    // Skill 6: each tap pays coins while it runs; its total so far.
    bool isTapCoinRunning() const { return state.isTapCoinRunning(); }
    unsigned long long getTapCoinTotal() const { return state.getTapCoinTotal(); }
    int getActiveSkillCount() const { return state.getActiveSkillCount(); }

private:
    std::vector<engine::RefPtr<EnemyCharacter>> enemies;
    bool touching = false;

    void afterDeath();
    // Skill 6's saved total, added to the coins and cleared in one write.
    void payTapCoins();
    // The boss clock's 0.1-second step, and what it shows.
    void tickBossClock();
    void startBossClock(float limit);
    void showBossClock();
    void stopBossClock();
    // The result the state decided, shown.
    void showBossResult(common::BattleState::BossResult result);
    void defeatBoss(unsigned long long coin);
    void addEnemy(engine::RefPtr<EnemyCharacter> enemy, int zOrder);
    void startEnemyGroup(double hp, const std::string& name);
    void showTutorialDialog(const std::string& key);
    void showWaitingMessages();
    void unlockFirstStory();
    // A kill's payment still on its 0.7 seconds, made now (the scene is about to go).
    void settleDeath();
    float screenHeight() const;

    engine::RefPtr<engine::Sprite> bgImage;
    // The field's picture mirrored below it: a screen taller than the design sees grass, not black,
    // between the field and the menu.
    engine::RefPtr<engine::Sprite> bgMirror;
    // Successive damage numbers fan out from their one start, so a flurry of hits stays readable.
    unsigned damageFan = 0;
    engine::Vec2 nextDamageDrift();
    void showBackground(const std::string& file);
    engine::RefPtr<engine::Sprite> logo;
    engine::RefPtr<engine::Node> effectLine;

    engine::RefPtr<HeroCharacter> hero;
    engine::RefPtr<engine::Node> fellowsNode;
    engine::RefPtr<engine::Node> enemiesNode;
    engine::RefPtr<engine::Node> damageLayer;
    engine::RefPtr<engine::Node> overlayLayer;
    engine::RefPtr<SpAttackLayer> spAttackLayer;
    engine::RefPtr<TopMenu> topMenu;
    engine::RefPtr<UnderMenu> underMenu;
    engine::RefPtr<engine::TouchListener> touchListener;

    common::BattleState state;
    std::vector<std::pair<std::string, std::string>> waitingMessages;
    bool tearingDown = false;
    int diaMessageCount = 0;
};
