// The battle scene's layer: the hero, the fellows, the enemy groups, the HUD and the under menu,
// the damage labels, the boss fights, and the overlay every modal dialog is put on.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/BattleRules.h"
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

class MainGame : public engine::Layer, public common::SceneFileOwner, public common::BattleRules {
public:
    static constexpr int kTag = 1;
    static constexpr int kOverlayTag = 88;
    static constexpr int kOverlayZOrder = 10000;
    // The delayed after-death sequence on this layer, so removeEnemies can cancel it.
    static constexpr int kAfterDeathActionTag = 1;
    static constexpr float kMenuLine = 360.0f;
    static constexpr float kBossTimeLimit = 30.0f;

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainGame> create();
    // The running scene's battle layer (child tag 1 of a scene named "MainGame"), or null; null
    // too while that scene is being torn down.
    static MainGame* getRunning();

    MainGame();
    ~MainGame() override;

    // ---- lifecycle and scene-file bindings ------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    void onAttack(engine::Ref* sender);
    // True from the moment the scene starts leaving: steps that run when a dialog or a conversation
    // leaves the scene must not run then (nothing is left to run them on).
    bool isTearingDown() const { return tearingDown; }

    // ---- battle pause: a count of holds, one per owner (conversation box, result dialog, the new
    // fellow's detail dialog). An owner holds at most once and releases only its own hold. ------
    void holdBattle(const void* owner);
    void releaseBattle(const void* owner);
    bool isBattlePaused() const { return !battleHolds.empty(); }

    // ---- taps and damage ----------------------------------------------------------------------
    bool onTouchBegan(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void showDamageLabel(long double damage, float y);
    void showDamageSpLabel(long double damage, float y, float x, float scale);

    // ---- fellows, background, quests, income ----------------------------------------------------
    int createFellows();
    bool checkClearQuest();
    bool clearedQuest(const char* key, int n);
    void setBgImage();
    using BattleRules::getFellowsPower;
    // The fellows on the field now (the children of fellowsNode).
    double getFellowsPower() const;
    std::vector<int> getFellowIds() const;
    void addCoinFromFellows();
    void showCommonDialog(float);

    // ---- notifications ------------------------------------------------------------------------
    void startSkillCallback(engine::Ref* object);
    void finishSkillCallback(engine::Ref* object);
    // Red while skill 2 or 3 runs, white otherwise: the two share the tint.
    void tintFellows();
    // Every fellow on the field attacks every "attackInterval" x factor seconds (at least 0.1 s).
    void scheduleFellowAttacks(float intervalFactor);
    void unityAdsCallBack(engine::Ref* object);
    void offerRewardVideo();

    // ---- enemy waves --------------------------------------------------------------------------
    void createEnemies();
    void deadEnemies();
    void removeDeadEnemies();
    void removeEnemies();
    void nextStage();
    void setBossAppearance(bool appearance);

    // ---- bosses -------------------------------------------------------------------------------
    void appearanceBoss();
    void createMiniBossEnemy();
    void createBossEnemy();
    void showBossAlert(int type);
    void showBossResultDialog(bool success);

    // ---- parts --------------------------------------------------------------------------------
    TopMenu* getTopMenu() const { return topMenu.get(); }
    UnderMenu* getUnderMenu() const { return underMenu.get(); }
    HeroCharacter* getHero() const { return hero.get(); }
    engine::Node* getFellowsNode() const { return fellowsNode.get(); }
    engine::Node* getEnemiesNode() const { return enemiesNode.get(); }
    engine::Node* getDamageLayer() const { return damageLayer.get(); }
    engine::Node* getOverlayLayer() const { return overlayLayer.get(); }
    SpAttackLayer* getSpAttackLayer() const { return spAttackLayer.get(); }
    engine::Node* getEffectLine() const { return effectLine.get(); }
    engine::Sprite* getBgImage() const { return bgImage.get(); }

    // ---- state other parts of the battle read and change ----------------------------------------
    std::vector<engine::RefPtr<EnemyCharacter>> enemies;
    bool enemyDying = false;
    bool bossAppearance = false;
    int lastBossIndex = 0;
    bool touching = false;
    bool tapCoinEnabled = false;
    unsigned long long tapCoinTotal = 0;
    int activeSkillCount = 0;

private:
    void afterDeath();
    void defeatBoss(unsigned long long coin);
    void addEnemy(engine::RefPtr<EnemyCharacter> enemy, int zOrder);
    void startEnemyGroup(double hp, const std::string& name);
    // A conversation through the conversation box, when it is built in; otherwise logged.
    void openConversation(const std::string& key, int purpose);
    void skipConversation(int purpose);
    void showTutorialDialog(const std::string& key);
    float screenHeight() const;

    engine::RefPtr<engine::Sprite> bgImage;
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

    std::set<const void*> battleHolds;
    // One success per boss fight: set when the fight's success dialog or story has been asked for.
    bool bossResultDecided = false;
    bool tearingDown = false;
    bool fellowPowerSkillRunning = false;  // skill 2
    bool fellowSpeedSkillRunning = false;  // skill 3
};
