// The under menu's shell: its scene file, the tabs and the sliding panel, the tab pictures, the
// page-button look and the power read-outs. The pages fill their own functions.
#include "Layer/UnderMenu.h"

#include <algorithm>

#include "Dialog/CommonDialog.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/IntervalActions.h"
#include "engine/ui/MenuItemSprite.h"

namespace {

// Everything here turns on one piece of state: the tag of underLayerBase, which holds the number
// of the open tab, or 0 while the panel is down. onMenu and onUnderLayerToggle write that tag
// first, then slide the panel, and setMenuImage reads it back to pick the tab pictures. The
// members come from the scene file by name and may be null, so methods test them before use. The
// battle has to be set before onEnter runs, because onEnter builds the pages and then fills them
// from the battle and the save.
struct TabImages {
    const char* open;
    const char* closed;
};
// Ordered by tab number less one, in the same order as getPage: tab 1 uses the lvup pair, tab 5
// the set pair. A new tab needs a row here, a case there and wider 1 to 5 checks in this file.
constexpr TabImages kTabImages[] = {
    {"lvup_button_on.png", "lvup_button_off.png"},   {"shop_button_on.png", "shop_button_off.png"},
    {"quest_button_on.png", "quest_button_off.png"}, {"story_button_on.png", "story_button_off.png"},
    {"set_button_on.png", "set_button_off.png"},
};

}  // namespace

// A bare menu has none of the scene file's members, which is why the methods below tolerate null
// ones. The menu keeps a plain pointer to the battle and does not own it, so the battle must
// outlive the menu.
engine::RefPtr<UnderMenu> UnderMenuCreator::createUi(Battle& battle) {
    engine::RefPtr<UnderMenu> menu = common::readSceneFile<UnderMenu>("UnderMenu", "ccbi/UnderMenu.ccbi");
    if (!menu) menu = UnderMenu::create();
    menu->setBattle(&battle);
    return menu;
}

engine::RefPtr<UnderMenu> UnderMenu::create() {
    return engine::makeRef<UnderMenu>();
}

// The strings are the names given to nodes in the scene file, so renaming one on either side
// leaves that member null and its feature silently absent.
bool UnderMenu::onAssignMember(engine::Ref*, const std::string& name, engine::Node* node) {
    return bindMember(name, node,
                      {{"spGaugeFrame", &spGaugeFrame},
                       {"spAttackBtn", &spAttackBtn},
                       {"skillCharacters", &skillCharacters},
                       {"underLayerBase", &underLayerBase},
                       {"menus", &menus},
                       {"instantPowerLabel", &instantPowerLabel},
                       {"felloPowerLabel", &felloPowerLabel},
                       {"heroPowerLabel", &heroPowerLabel},
                       {"strengthening", &strengthening},
                       {"shop", &shop},
                       {"quest", &quest},
                       {"story", &story},
                       {"setting", &setting},
                       {"tutorialArrowSkill", &tutorialArrowSkill},
                       {"tutorialArrowStrength", &tutorialArrowStrength},
                       {"tutorialArrowShop", &tutorialArrowShop}});
}

// An unknown name yields an empty callback. The lambdas capture this, so they may be called only
// while the menu lives.
engine::SceneCallback UnderMenu::onResolveMenuSelector(engine::Ref*, const std::string& name) {
    if (name == "onMenu") return [this](engine::Ref* sender) { onMenu(sender); };
    if (name == "onUnderLayerToggle") return [this](engine::Ref* sender) { onUnderLayerToggle(sender); };
    return {};
}

engine::SceneCallback UnderMenu::onResolveControlSelector(engine::Ref*, const std::string& name) {
    if (name == "onSkill") return [this](engine::Ref* sender) { onSkill(sender); };
    if (name == "onSpAttack") return [this](engine::Ref* sender) { onSpAttack(sender); };
    return {};
}

void UnderMenu::showDialog(ModalLayer& dialog) {
    if (battle) dialog.show(*battle);
}

// The numbers are the tags of the tab items. The page is lent, not handed over, and 0, the closed
// state, has no page.
engine::Node* UnderMenu::getPage(int tab) const {
    switch (tab) {
        case 1:
            return strengthening.get();
        case 2:
            return shop.get();
        case 3:
            return quest.get();
        case 4:
            return story.get();
        case 5:
            return setting.get();
        default:
            return nullptr;
    }
}

// ---- lifecycle ---------------------------------------------------------------------------------

void UnderMenu::onEnter() {
    Layer::onEnter();
    if (instantPowerLabel) instantPowerLabel->setVisible(false);
    // The init calls build the pages' nodes and the set calls further down fill them, looking the
    // nodes up by name, so the two groups cannot be swapped. initSetting fills its own page, hence
    // no setSetting here.
    initStrengthening();
    initShop();
    initQuest();
    initStory();
    initSetting();
    initSkill();
    setHeroPowerLabel();
    setFellowPowerLabel();
    setShopUseBtn();
    setQuest();
    setStory();

    // The frames must be in the cache before the gauge sprite below is made from a frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kCommonsPlist,
                                                                     resources::kCommonsTexture);
    // onEnter can run more than once for the same menu. The gauge is kept from the first time,
    // otherwise a second one would be stacked in the frame.
    if (!spGauge) {
        spGauge = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("sp_gauge.png"));
        spGauge->setType(engine::ProgressTimer::Type::Bar);
        // The bar changes in width only and keeps its full height; the midpoint's x of 0 anchors
        // it at the left edge.
        spGauge->setBarChangeRate(engine::Vec2(1, 0));
        spGauge->setMidpoint(engine::Vec2(0, 1));
        spGauge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        if (spGaugeFrame) {
            const engine::Size frame = spGaugeFrame->getContentSize();
            spGauge->setPosition(frame.width * 0.5f, frame.height * 0.5f);
            spGaugeFrame->addChild(spGauge);
        }
        spGauge->setPercentage(100);
        spGauge->setPercentage(90);
    }
    if (spAttackBtn) spAttackBtn->setLocalZOrder(1);
    setSpAttack();
}

void UnderMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The arrows bounce from the start even while hidden, so showing a step later is only a matter
    // of visibility.
    for (engine::Sprite* arrow :
         {tutorialArrowSkill.get(), tutorialArrowStrength.get(), tutorialArrowShop.get()})
        if (arrow) arrow->runAction(createTutorialArrowAction());
    if (instantPowerLabel) instantPowerLabel->setScale(0.625f);
    if (felloPowerLabel) felloPowerLabel->setScale(0.5f);
    if (heroPowerLabel) heroPowerLabel->setScale(0.5f);
}

// ---- tabs and panel ----------------------------------------------------------------------------

float UnderMenu::openY() {
    // The height less 585, but at most 500: a window 960 high gives 375, while 1136 would give 551
    // and is held at 500. The limit takes over from a height of 1085.
    return std::min(engine::Director::getInstance()->getWinSize().height - 585.0f, 500.0f);
}

// Refreshes what the chosen page shows before the panel comes up, then records the tab, switches
// the page and starts the slide. A sender that is not a node counts as tab 0.
void UnderMenu::onMenu(engine::Ref* sender) {
    engine::log("UnderMenu::onMenu");
    common::Sounds::playEffect("button");
    auto* item = dynamic_cast<engine::Node*>(sender);
    const int tab = item ? item->getTag() : 0;
    switch (tab) {
        case 3:
            // The quest page is redrawn only when checkClearQuest returns true.
            if (battle && battle->checkClearQuest()) setQuest();
            break;
        case 5:
            setSetting(sender);
            break;
        case 2:
            setShopUseBtn();  // what the skills need may have changed since the page was drawn
            // A visible arrow means the tutorial is waiting for this very tap. Hiding it also
            // ensures that the next tap on the shop does not bring the tutorial_7 dialog again.
            if (tutorialArrowShop && tutorialArrowShop->isVisible()) {
                tutorialArrowShop->setVisible(false);
                if (battle) CommonDialogCreator::show(*battle, "tutorial_7");
            }
            break;
        case 1:
            if (tutorialArrowStrength && tutorialArrowStrength->isVisible())
                tutorialArrowStrength->setVisible(false);
            break;
        case 4:
            // A beaten chapter boss unlocks the next chapter's opening after the page was last drawn.
            setStory();
            break;
        default:
            break;
    }
    if (!underLayerBase) return;
    // The tag must be stored before setMenuImage runs below, since that is where it learns which
    // tab is open.
    underLayerBase->setTag(tab);
    changeVisible(tab);
    // A slide may still be under way from an earlier tap; left running, it would pull the panel
    // towards its own target against the new one.
    underLayerBase->stopAllActions();
    // The move starts wherever the panel is now and keeps its x. Going from one tab to another
    // with the panel already up therefore changes the page without visible movement.
    underLayerBase->runAction(
        engine::MoveTo::create(0.3f, engine::Vec2(underLayerBase->getPositionX(), openY())));
    setMenuImage();
}

// Despite the name this only closes; opening goes through onMenu. The current page stays visible
// so that it slides down together with the panel.
void UnderMenu::onUnderLayerToggle(engine::Ref*) {
    engine::log("UnderMenu::onUnderLayerToggle");
    if (!underLayerBase) return;
    // No tab has the number 0, so setMenuImage gives every tab its closed picture.
    underLayerBase->setTag(0);
    underLayerBase->stopAllActions();
    underLayerBase->runAction(
        engine::MoveTo::create(0.3f, engine::Vec2(underLayerBase->getPositionX(), kClosedY)));
    setMenuImage();
}

// Exactly one page is shown for 1 to 5, for example the quest page for 3; any other number hides
// them all.
void UnderMenu::changeVisible(int tab) {
    for (int page = 1; page <= 5; ++page)
        if (engine::Node* node = getPage(page)) node->setVisible(page == tab);
}

void UnderMenu::setMenuImage() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The on and off pictures are looked up by frame name below, so the atlas has to be loaded
    // first.
    frames->addSpriteFramesWithFile(resources::kMenusPlist);
    if (!menus) return;
    const int open = underLayerBase ? underLayerBase->getTag() : 0;
    for (const auto& child : menus->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(child.get());
        const int tab = child->getTag();
        // Children that are not picture items or carry no tab number are left alone; the range
        // check also keeps the table index within 0 to 4.
        if (!item || tab < 1 || tab > 5) continue;
        const TabImages& images = kTabImages[tab - 1];
        // With tab 2 open, the item tagged 2 gets shop_button_on.png and the other four get their
        // off pictures.
        if (tab == open) {
            engine::log("ぱす:%s", images.open);
            item->setNormalImage(engine::Sprite::createWithSpriteFrameName(images.open));
        } else {
            item->setNormalImage(engine::Sprite::createWithSpriteFrameName(images.closed));
        }
    }
}

// Matches by tag and leaves the remaining tabs as they are, so the tutorial can reveal tabs one
// after another.
void UnderMenu::setMenuBtnVisible(int tab, bool visible) {
    if (!menus) return;
    for (const auto& child : menus->getChildren())
        if (child->getTag() == tab) child->setVisible(visible);
}

// Arrows are compared by pointer, so a null argument matches none of the existing ones and hides
// them all.
void UnderMenu::showTutorialArrow(engine::Sprite* arrow) {
    for (engine::Sprite* each :
         {tutorialArrowStrength.get(), tutorialArrowShop.get(), tutorialArrowSkill.get()})
        if (each) each->setVisible(each == arrow);
}

// Keys without a branch change nothing. The strengthening and shop arrows raised here are taken
// down by onMenu when their tab is tapped, or by a later step.
void UnderMenu::showTutorialStep(const std::string& key) {
    if (key == "tutorial_4") {
        engine::log("矢印を表示する");
        setMenuBtnVisible(1, true);
        showTutorialArrow(tutorialArrowStrength.get());
    } else if (key == "tutorial_6") {
        engine::log("ショップの上に矢印を表示する");
        setMenuBtnVisible(2, true);
        showTutorialArrow(tutorialArrowShop.get());
    } else if (key == "tutorial_8") {
        // The child tagged 1 is the hero's skill button, revealed before the arrow points at it.
        if (skillCharacters)
            if (engine::Node* heroSkill = skillCharacters->getChildByTag(1)) heroSkill->setVisible(true);
        // The lower panel closes at once so the hero's skill button is in sight.
        if (underLayerBase) {
            // As in onUnderLayerToggle, the tag goes to 0 before the pictures are redrawn, but
            // here the panel is placed directly instead of sliding.
            underLayerBase->setTag(0);
            underLayerBase->setPosition(underLayerBase->getPositionX(), kClosedY);
        }
        setMenuImage();
        engine::log("スキルの上に矢印が出る");
        showTutorialArrow(tutorialArrowSkill.get());
    } else if (key == "tutorial_9") {
        if (menus)
            for (auto& tab : menus->getChildren()) tab->setVisible(true);
        // Every tab is open to the player now: nothing is left to point at.
        showTutorialArrow(nullptr);
    }
}

// A null button is accepted, so a lookup result can be passed straight in. The picture is set
// along with the state because the disabled look is a different normal picture.
void UnderMenu::setBtnEnable(engine::ControlButton* button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setBackgroundForState(enabled ? "button/bottan_on.png" : "button/bottan.png",
                                  engine::ControlButton::State::Normal);
}

// The same pair of pictures for the other button class, taken as atlas frames rather than as
// separate image files.
void UnderMenu::setBtnEnable(engine::Button* button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    button->loadTextureNormal(enabled ? "button/bottan_on.png" : "button/bottan.png",
                              engine::Button::TextureResType::Plist);
}

// Up 30 in half a second and down 30 in the next: the steps cancel out, so the arrow does not
// drift however long it repeats. Each call makes a new action, because a running action belongs to
// a single node and three arrows need one each.
engine::RefPtr<engine::Action> UnderMenu::createTutorialArrowAction() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, 30)),
                                 engine::MoveBy::create(0.5f, engine::Vec2(0, -30))));
}

// ---- power read-outs ---------------------------------------------------------------------------

void UnderMenu::setHeroPowerLabel() {
    if (!heroPowerLabel) return;
    // Read from the save's data manager, so unlike the fellows' figure this one needs no battle.
    const double power = common::DataManager::getInstance()->getPower(1, 1);
    heroPowerLabel->setString(
        common::CommFunc::numberFormatMeisu(common::CommFunc::toUnsigned64(power), "/TAP"));
}

void UnderMenu::setFellowPowerLabel() {
    if (!felloPowerLabel) return;
    // Without a battle the label is still written, with a power of 0, rather than keeping the
    // scene file's text.
    const double power = battle ? battle->getFellowsPower() : 0.0;
    felloPowerLabel->setString(
        common::CommFunc::numberFormatMeisu(common::CommFunc::toUnsigned64(power), "/秒"));
}

// ---- pages, skills and the special attack: their own pages fill these ------------------------------
