// The strip at the top of the battle: coins, dia, stage, the enemy's name and HP, the stage's
// kill counter, the boss timer, and the ranking, how-to, revenge and escape buttons.
#pragma once

#include <string>

#include "common/BattleState.h"
#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

class Battle;

class TopMenu : public engine::Layer, public common::SceneFileOwner {
public:
    static engine::RefPtr<TopMenu> create();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    engine::SceneCallback onResolveMenuSelector(engine::Ref* target, const std::string& name) override;

    // ---- enemy HP (the battle state holds the group's shared pool) ------------------------------
    // Shows the group's HP as it stands.
    void setEnemyHp();
    // A hit, handed to the battle.
    void minusEnemyHp(long double damage);
    void setEnemyName(const std::string& name);

    // ---- counters and wallets ------------------------------------------------------------------
    void setEnemyKillCountLabel();
    void setCoinLabel();
    // Coins earned, paid through the battle.
    void addCoin(unsigned long long n);
    void setDiaLabel(engine::Ref* sender = nullptr);
    void setStageLabel();
    void setSkillCoinLabel(const std::string& text);
    void setSkillCoinLabelVisible(bool visible);

    // ---- boss timer: the battle state's clock, shown -------------------------------------------
    void setBossClock(const common::BattleState& state);
    bool isBossTimerRunning() const;
    float getBossTimeLimit() const;
    float getBossTimeLeft() const;

    // ---- buttons ------------------------------------------------------------------------------
    void onRanking(engine::Ref* sender);
    void onHowTo(engine::Ref* sender);
    void onRevenge(engine::Ref* sender);
    void onEscape(engine::Ref* sender);
    void setRevengeVisible(bool visible);
    void setEscapeVisible(bool visible);
    // A touch at this design point presses one of the HUD's shown, enabled buttons: it is the
    // button's, not a tap on the field.
    bool hasButtonAt(engine::Vec2 point) const;

    engine::Label* getCoinLabel() const { return coinLabel.get(); }
    engine::Label* getDiaLabel() const { return diaLabel.get(); }
    engine::Label* getStageLabel() const { return stageLabel.get(); }
    engine::Label* getEnemyNameLabel() const { return enemyNameLabel.get(); }
    engine::Label* getEnemyCountLabel() const { return enemyCountLabel.get(); }
    engine::Label* getBossTimeLabel() const { return bossTimeLabel.get(); }
    engine::Label* getSkillCoinLabel() const { return skillCoinLabel.get(); }
    engine::Label* getHpLabel() const { return hpLabel.get(); }
    engine::ProgressTimer* getHpGauge() const { return hpGauge.get(); }
    engine::ProgressTimer* getBossTimeGauge() const { return bossTimeGauge.get(); }
    engine::Sprite* getBossHpFrame() const { return bossHpFrame.get(); }
    engine::Node* getRevenge() const { return revenge.get(); }
    engine::Node* getEscape() const { return escape.get(); }

    // The battle the HUD reports to; given by the creator.
    void setBattle(Battle* battle) { this->battle = battle; }

private:
    Battle* battle = nullptr;

    engine::RefPtr<engine::Node> revenge;
    engine::RefPtr<engine::Node> escape;
    engine::RefPtr<engine::Node> howToBtn;
    engine::RefPtr<engine::Node> rankingBtn;
    engine::RefPtr<engine::Label> coinLabel;
    engine::RefPtr<engine::Label> skillCoinLabel;
    engine::RefPtr<engine::Label> diaLabel;
    engine::RefPtr<engine::Label> stageLabel;
    engine::RefPtr<engine::Label> enemyNameLabel;
    engine::RefPtr<engine::Node> enemyGauge;
    engine::RefPtr<engine::Label> enemyCountLabel;
    engine::RefPtr<engine::Sprite> enemyHpFrame;
    engine::RefPtr<engine::Sprite> bossHpFrame;
    engine::RefPtr<engine::Label> bossTimeLabel;

    engine::RefPtr<engine::ProgressTimer> hpGauge;
    engine::RefPtr<engine::Label> hpLabel;
    engine::RefPtr<engine::ProgressTimer> bossTimeGauge;
};

class TopMenuCreator {
public:
    // The HUD of battle, from its scene file (or bare when the file cannot be read).
    static engine::RefPtr<TopMenu> createUi(Battle& battle);
};
