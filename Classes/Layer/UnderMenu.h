// The bottom menu of the battle: five tabs over a sliding panel with a page per tab, the hero's
// and the fellows' power read-outs, the skill buttons and the special-attack gauge.
#pragma once

#include <string>

#include "common/SceneFileOwner.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

class Battle;
class ModalLayer;
class Skill;

class UnderMenu : public engine::Layer, public common::SceneFileOwner {
public:
    static constexpr float kClosedY = 100.0f;

    static engine::RefPtr<UnderMenu> create();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
    engine::SceneCallback onResolveControlSelector(engine::Ref* target, const std::string& name) override;
    engine::SceneCallback onResolveMenuSelector(engine::Ref* target, const std::string& name) override;

    // ---- the shell ----------------------------------------------------------------------------
    void onMenu(engine::Ref* sender);
    void onUnderLayerToggle(engine::Ref* sender);
    void changeVisible(int tab);
    void setMenuImage();
    void setMenuBtnVisible(int tab, bool visible);
    static void setBtnEnable(engine::ControlButton* button, bool enabled);
    static void setBtnEnable(engine::Button* button, bool enabled);
    void setHeroPowerLabel();
    void setFellowPowerLabel();
    engine::RefPtr<engine::Action> createTutorialArrowAction();
    // The y of the open panel for the window's height.
    static float openY();

    // ---- the pages (filled by the strengthening, shop, quest, story and settings pages) --------
    // ---- the strengthening page (UnderMenuStrengthening.cpp) ----------------------------------
    void initStrengthening();
    void setStrengthBtn();
    void setStrengthBtnLabel(int id, engine::Button* button);
    void onStrengthCharacter(engine::Ref* sender, engine::Button::TouchEventType type);
    void onStrength(engine::Ref* sender, engine::Button::TouchEventType type);
    void onStrengthDialog(engine::Ref* sender, engine::Button::TouchEventType type);
    engine::Button* getStrengthBtn(int id);
    void diaStrength(int id);
    // ---- end of the strengthening page ----------------------------------------------------------
    void initShop();
    void setShopUseBtn();
    void initQuest();
    void setQuest();
    // ---- the shop page (UnderMenuShop.cpp) -----------------------------------------------------
    void onShopUse(engine::Ref* sender, engine::Button::TouchEventType type);
    // The lasting items' owned levels, for the settings page: item 4's critical probability (0
    // before the first level) and item 5's coin bonus text ("0%" before the first level).
    int getCriticalBonus();
    std::string getCoinBonus();
    // ---- end of the shop page ------------------------------------------------------------------
    // ---- the quest page (UnderMenuQuest.cpp) ---------------------------------------------------
    void onQuestGet(engine::Ref* sender, engine::Button::TouchEventType type);
    // ---- end of the quest page -----------------------------------------------------------------
    // ---- the story page (UnderMenuStory.cpp) ---------------------------------------------------
    void initStory();
    void setStory();
    void onStory(engine::Ref* sender, engine::Button::TouchEventType type);
    // How much of the bottom of a page's list window (hanging from the page's origin, viewHeight
    // tall) the tab bar covers once the panel is open; the story and settings pages leave that
    // much room below their content so all of it can be scrolled into sight.
    float pageWindowUnderTabs(const engine::Node* page, float viewHeight) const;
    // ---- end of the story page -----------------------------------------------------------------
    // ---- the settings page (UnderMenuSetting.cpp) -----------------------------------------------
    void initSetting();
    void setSetting(engine::Ref* sender);
    void onSetting(engine::Ref* sender, engine::Button::TouchEventType type);
    // ---- end of the settings page --------------------------------------------------------------

    // ---- skills and the special attack (UnderMenuSkill.cpp) -------------------------------------
    void initSkill();
    void setSkillVisible();
    void onSkill(engine::Ref* sender);
    void fullRecoverySkill();
    // Some skill is still recovering: the recovery item has something to do.
    bool hasSkillToRecover() const;
    void addSpAttackEnemy();
    void setSpAttack();
    void onSpAttack(engine::Ref* sender);
    // A strike can land now: no group dying, the battle not held.
    bool canStrike() const;
    // The skill on the button of character id, or null.
    Skill* getSkill(int id) const;
    engine::ProgressTimer* getSpGauge() const { return spGauge.get(); }
    // ---- end of the skills -----------------------------------------------------------------------

    engine::Sprite* getUnderLayerBase() const { return underLayerBase.get(); }
    engine::Menu* getMenus() const { return menus.get(); }
    engine::Sprite* getSkillCharacters() const { return skillCharacters.get(); }
    engine::Label* getHeroPowerLabel() const { return heroPowerLabel.get(); }
    engine::Label* getFelloPowerLabel() const { return felloPowerLabel.get(); }
    engine::Node* getPage(int tab) const;
    engine::Sprite* getTutorialArrowSkill() const { return tutorialArrowSkill.get(); }
    engine::Sprite* getTutorialArrowStrength() const { return tutorialArrowStrength.get(); }
    engine::Sprite* getTutorialArrowShop() const { return tutorialArrowShop.get(); }
    // The tutorial points at one thing at a time: showing an arrow ends the others, whose step has
    // passed even when the player never opened what they pointed at; null ends them all.
    void showTutorialArrow(engine::Sprite* arrow);
    // What the menu shows once the tutorial message key has been closed: the tabs it opens, the
    // arrow of its step.
    void showTutorialStep(const std::string& key);
    engine::ControlButton* getSpAttackBtn() const { return spAttackBtn.get(); }

    // The battle the menu and its pages work on; given by the creator.
    void setBattle(Battle* battle) { this->battle = battle; }

private:
    // Opens dialog over the battle.
    void showDialog(ModalLayer& dialog);

    Battle* battle = nullptr;
    // ---- the strengthening page ----------------------------------------------------------------
    // One level-up or evolution of id, paid with coins or (already taken) dia.
    void strengthenCharacter(int id, bool paidWithDia);
    // ---- end of the strengthening page ----------------------------------------------------------
    // ---- the shop and quest pages (UnderMenuShop.cpp) -------------------------------------------
    // The list window of the shop or quest page, tall enough inside for count rows and, below them,
    // the room (put in below) that lets the last row scroll clear of the tab bar; added to page.
    engine::ScrollView* addRowList(engine::Node* page, int count, float& below);
    // One row of such a list at y: the thumbnail, the name and the description on the left, and on
    // the right the action button "<buttonPrefix><index>" holding the dia picture "diaBase". The
    // caller puts the row's own labels on the button and on the dia picture.
    struct ListRow {
        engine::Button* button;
        engine::Sprite* diaBase;
    };
    ListRow addListRow(engine::ScrollView* list, const engine::ValueMap& row, int index, float y,
                       const std::string& buttonPrefix, const std::string& callbackName,
                       engine::Button::TouchEventCallback onTouch, const std::string& description);
    // ---- end of the shop and quest pages --------------------------------------------------------

    engine::RefPtr<engine::Sprite> spGaugeFrame;
    engine::RefPtr<engine::ControlButton> spAttackBtn;
    engine::RefPtr<engine::Sprite> skillCharacters;
    engine::RefPtr<engine::Sprite> underLayerBase;
    engine::RefPtr<engine::Menu> menus;
    engine::RefPtr<engine::Label> instantPowerLabel;
    engine::RefPtr<engine::Label> felloPowerLabel;
    engine::RefPtr<engine::Label> heroPowerLabel;
    engine::RefPtr<engine::Node> strengthening;
    engine::RefPtr<engine::Node> shop;
    engine::RefPtr<engine::Node> quest;
    engine::RefPtr<engine::Node> story;
    engine::RefPtr<engine::Node> setting;
    engine::RefPtr<engine::Sprite> tutorialArrowSkill;
    engine::RefPtr<engine::Sprite> tutorialArrowStrength;
    engine::RefPtr<engine::Sprite> tutorialArrowShop;
    engine::RefPtr<engine::ProgressTimer> spGauge;
};

class UnderMenuCreator {
public:
    // The menu of battle, from its scene file (or bare when the file cannot be read).
    static engine::RefPtr<UnderMenu> createUi(Battle& battle);
};
