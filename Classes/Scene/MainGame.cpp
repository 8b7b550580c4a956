// The battle layer: building the scene and its parts, taps, damage labels, fellows, the chapter
// background, quests, the fellows' income and the battle's pause holds.
#include "Scene/MainGame.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "Dialog/CommonDialog.h"
#include "Layer/SpAttackLayer.h"
#include "Layer/TopMenu.h"
#include "Layer/UnderMenu.h"
#include "Scene/BattleScene.h"
#include "bridge/AdManager.h"
#include "bridge/Ext.h"
#include "character/EnemyCharacter.h"
#include "character/FellowCharacter.h"
#include "character/HeroCharacter.h"
#include "character/Skill.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/Notifications.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/gfx/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/Label.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"

namespace {

// Negative like the ending's -127, so taps reach the battle before scene-graph listeners;
// onTouchBegan must therefore turn down by itself any touch meant for a menu or an overlay.
constexpr int kTouchPriority = -126;
// Lets a new critical hit find and stop the shake that is still running.
constexpr int kShakeActionTag = 2;
constexpr const char* kSceneName = "MainGame";

common::DataManager& data() {
    return *common::DataManager::getInstance();
}

}  // namespace

// ---- creation ----------------------------------------------------------------------------------

engine::RefPtr<engine::Scene> MainGame::createScene() {
    auto scene = engine::Scene::create();
    engine::RefPtr<MainGame> layer = common::readSceneFile<MainGame>("MainGame", "ccbi/MainGame.ccbi");
    // The reader has said what is wrong with the file; the battle still runs without its pictures.
    if (!layer) layer = create();
    // A scene is returned even without the layer, so callers that replace the running scene get an
    // object, not null.
    if (!layer) return scene;
    scene->addChild(layer, 0, kTag);
    return scene;
}

engine::RefPtr<engine::Scene> createBattleScene() {
    return MainGame::createScene();
}

engine::RefPtr<MainGame> MainGame::create() {
    return engine::makeRef<MainGame>();
}

// Only creates the listener. onEnter registers it and onExit takes it away, so a layer that has
// not entered a scene gets no taps.
MainGame::MainGame() {
    engine::TextureCache::getInstance()->addImage("ccbResources/text_dialog.png");
    // A cancelled touch ends like a lifted one.
    touchListener = engine::TouchListener::create(this, &MainGame::onTouchBegan, nullptr,
                                                  &MainGame::onTouchEnded, &MainGame::onTouchEnded);
}

// Repeats the clean-up of onExit for a layer destroyed without it; hasListener makes the second
// removal harmless. The flag comes first, so that a hold released during destruction returns from
// releaseBattle before it opens a dialog.
MainGame::~MainGame() {
    tearingDown = true;
    auto* director = engine::Director::getInstance();
    director->getNotificationCenter().removeAllObservers(this);
    if (touchListener && director->getEventDispatcher().hasListener(touchListener.get()))
        director->getEventDispatcher().removeListener(touchListener.get());
}

// A layer made by create() alone gets none of these nodes, which is why the code below tests logo,
// bgImage and effectLine before each use.
bool MainGame::onAssignMember(engine::Ref*, const std::string& name, engine::Node* node) {
    return bindMember(name, node, {{"bgImage", &bgImage}, {"logo", &logo}, {"effectLine", &effectLine}});
}

// The scene file names "onAttack" on the field; a tap there is the touch listener's.
engine::SceneCallback MainGame::onResolveControlSelector(engine::Ref*, const std::string& name) {
    if (name == "onAttack") return [](engine::Ref*) {};
    return {};
}

// ---- lifecycle ---------------------------------------------------------------------------------

void MainGame::onEnter() {
    Layer::onEnter();
    // Leaving the scene set this flag; without the reset, releaseBattle would show no result and
    // no waiting message after a second entry.
    tearingDown = false;
    if (logo) logo->setOpacity(0);

    auto* director = engine::Director::getInstance();
    if (getParent()) getParent()->setName(kSceneName);

    auto& notifications = director->getNotificationCenter();
    // Observers are added on each entry, before the built-once check below, because onExit removes
    // them all. The cast drops a notification that carries no SkillEvent.
    notifications.addObserver(
        this,
        [this](engine::Ref* object) {
            if (auto* event = dynamic_cast<SkillEvent*>(object)) startSkillCallback(*event);
        },
        notifications::kSkillStart);
    notifications.addObserver(
        this,
        [this](engine::Ref* object) {
            if (auto* event = dynamic_cast<SkillEvent*>(object)) finishSkillCallback(*event);
        },
        notifications::kSkillFinish);
    notifications.addObserver(
        this, [this](engine::Ref* object) { unityAdsCallBack(object); }, notifications::kAdMovieFinish);
    // Income earned while the game was in the background is settled on return;
    // onEnterTransitionDidFinish does the same for a fresh start.
    notifications.addObserver(
        this, [this](engine::Ref*) { addCoinFromFellows(); }, notifications::kWillEnterForeground);
    notifications.addObserver(
        this, [this](engine::Ref*) { settleDeath(); }, notifications::kDidEnterBackground);
    if (!director->getEventDispatcher().hasListener(touchListener.get()))
        director->getEventDispatcher().addListenerWithFixedPriority(touchListener, kTouchPriority);
    // What lasts a while in the fight (the all-critical spell) runs on the battle's own clock.
    schedule([this](float dt) { state.advance(dt); }, 0.0f, "MainGame::advance");

    if (hero) return;  // built once; a second entry only re-registers what leaving took away

    // A cold start is a launch day too, not only a return from the background.
    data().countLaunchDay();
    state.rules().loadTables();
    hero = HeroCharacter::createWithRow(state.rules().loadHeroInfo(), this);
    if (hero) {
        addChild(hero, 1);
    } else {
        engine::log("MainGame: the hero could not be created from %s",
                    common::BattleRules::kMainCharacterFile);
    }

    // The node must exist and the fellow rows must be loaded before createFellows walks them. On
    // the first build underMenu is still null, so createFellows skips its menu refresh and the
    // menu is created afterwards, with the fellows already on the field.
    fellowsNode = engine::Node::create();
    addChild(fellowsNode, 1);
    state.rules().loadFellowInfos();
    createFellows();
    // Conditions already met are recorded before the under menu is built, so the result needs no
    // page refresh here.
    checkClearQuest();

    underMenu = UnderMenuCreator::createUi(*this);
    addChild(underMenu, 2);

    topMenu = TopMenuCreator::createUi(*this);
    topMenu->setRevengeVisible(false);
    topMenu->setEscapeVisible(false);
    addChild(topMenu, 1);
    // Skill 6's taps of a game that ended before the skill did are paid now.
    if (data().getSkillTapCoin() > 0) payTapCoins();

    // Depths on the layer: enemies at 0, hero, fellows and top menu at 1, under menu and damage
    // labels at 2, so the numbers appear over the figures they belong to.
    enemiesNode = engine::Node::create();
    addChild(enemiesNode, 0);
    enemies.clear();
    createEnemies();

    damageLayer = engine::Node::create();
    addChild(damageLayer, 2);

    // onTouchBegan refuses every tap while this node has a child, so whatever is added here also
    // stops attacks until it is removed.
    overlayLayer = engine::Node::create();
    overlayLayer->setAnchorPoint(engine::Vec2(0, 1));
    overlayLayer->setPosition(0, 0);
    addChild(overlayLayer, kOverlayZOrder, kOverlayTag);

    // Stays hidden until showSpAttack asks for it. It hangs on damageLayer, which must therefore
    // be created first.
    spAttackLayer = SpAttackLayerCreator::createLayer();
    spAttackLayer->setVisible(false);
    damageLayer->addChild(spAttackLayer);

    setBgImage();
}

void MainGame::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Ext::GoogleAnalytics::trackView("MainGame");

    // The same test by which Loading chooses the opening: no tap was ever made. The menu's buttons
    // and skill figures are hidden one by one while their holders stay visible, so each child has
    // to be made visible again by itself.
    if (data().getTotalTapCount() == 0) {
        openConversation("tutorial_before", ConversationPurpose::TutorialBefore);
        if (underMenu) {
            for (engine::Node* holder : {static_cast<engine::Node*>(underMenu->getMenus()),
                                         static_cast<engine::Node*>(underMenu->getSkillCharacters())})
                if (holder)
                    for (const auto& child : holder->getChildren()) child->setVisible(false);
        }
    }
    // The tutorial's last message, due when the game ended before it was closed, comes again.
    if (data().isTutorialEndPending()) showTutorialDialog("tutorial_9");
    // Waits for the transition to end, so the coin message it may schedule does not open over a
    // scene that is still coming in.
    addCoinFromFellows();
    // The field's music, unless a boss called in these two seconds has brought its own.
    scheduleOnce(
        [this](float) {
            if (!state.isBossFight()) common::Sounds::playMusic("bgm_game");
        },
        2.0f, "MainGame::bgm");
}

// Set as soon as the exit transition begins, so a dialog closing during it releases its hold
// without opening the next one.
void MainGame::onExitTransitionDidStart() {
    tearingDown = true;
    Layer::onExitTransitionDidStart();
}

void MainGame::onExit() {
    tearingDown = true;
    auto* director = engine::Director::getInstance();
    director->getNotificationCenter().removeAllObservers(this);
    if (director->getEventDispatcher().hasListener(touchListener.get()))
        director->getEventDispatcher().removeListener(touchListener.get());
    // The end of a touch still held down can no longer arrive once the listener is gone. Left at
    // true, the flag would make onTouchBegan refuse every tap after a re-entry.
    touching = false;
    Layer::onExit();
}

// ---- pause holds -------------------------------------------------------------------------------

void MainGame::holdBattle(const void* owner) {
    state.hold(owner);
}

// Ending a hold is also the moment to catch up: a boss victory that had to wait is shown first,
// then the queued messages. showWaitingMessages checks the pause again, so messages keep waiting
// if another owner still holds the battle or the result has paused it anew.
void MainGame::releaseBattle(const void* owner) {
    state.release(owner);
    if (tearingDown) return;
    if (state.takeWaitingSuccess()) showBossResultDialog(true);
    showWaitingMessages();
}

void MainGame::coverBattle(const void* owner) {
    state.cover(owner);
}

// Unlike releaseBattle, this opens nothing that has been waiting.
void MainGame::uncoverBattle(const void* owner) {
    state.uncover(owner);
}

// ---- taps --------------------------------------------------------------------------------------

bool MainGame::onTouchBegan(engine::Touch* touch) {
    // The tap area starts above the higher of the fixed menu line and the top of the under menu.
    // With the menu's base at 400 and a lower menu line, a tap at y 400 is refused and one at 401
    // attacks.
    float bottom = kMenuLine;
    if (underMenu)
        if (engine::Node* base = underMenu->getUnderLayerBase())
            bottom = std::max(bottom, base->getPositionY());
    // One finger at a time: a second touch is refused until onTouchEnded clears the flag.
    // Returning false leaves a touch to other listeners, which is how the top menu's buttons still
    // get theirs.
    if (touching || (overlayLayer && overlayLayer->getChildrenCount() > 0)) return false;
    if (!(touch->getLocation().y > bottom)) return false;
    if (topMenu && topMenu->hasButtonAt(touch->getLocation())) return false;
    touching = true;

    // The tap and skill 6's total so far are one write.
    common::DataManager::Transaction transaction;
    if (state.isTapCoinRunning()) {
        // addTapCoin returns the running total of the skill, not this tap's share, so the label is
        // replaced, not added to.
        const unsigned long long total = state.addTapCoin();
        if (topMenu) topMenu->setSkillCoinLabel("+" + common::CommFunc::numberFormatMeisu(total, ""));
    }
    if (hero) hero->playAttack();
    // Counted for every accepted tap, even while an enemy is dying. From the first one on, Loading
    // goes straight to the battle and the tutorial above no longer opens.
    data().addTotalTapCount();
    // The remainder turns the random number into an index: a draw of 7 with 3 enemies picks index
    // 1. The empty test also keeps the remainder from dividing by zero.
    if (!state.isEnemyDying() && !enemies.empty()) {
        const uint32_t draw = engine::Director::getInstance()->getRandom().next32();
        enemies[draw % enemies.size()]->playDamage();
    }
    return true;
}

void MainGame::onTouchEnded(engine::Touch*) {
    touching = false;
}

// ---- damage labels -----------------------------------------------------------------------------

void MainGame::startAllCritical(float seconds) {
    state.startAllCritical(seconds);
}

// The HP display is updated before the death is handled, so it shows the result of the final blow
// first. Both kinds of damage label end here.
void MainGame::hitEnemies(long double damage) {
    const bool killed = state.hit(damage);
    if (topMenu) topMenu->setEnemyHp();
    if (killed) deadEnemies();
}

// Shows one hit as a rising number and deals it. While an enemy is dying, the battle is paused or
// no damage layer exists, the hit itself is dropped too, not just its label. A critical multiplies
// the damage before both uses, so the number shown is the damage dealt: 100 with a critical power
// of 3 shows and deals 300.
void MainGame::showDamageLabel(long double damage, float y) {
    if (state.isEnemyDying() || isBattlePaused() || !damageLayer) return;
    float size = 32.0f;
    if (state.rules().decideCritical()) {
        damage = damage * static_cast<double>(state.rules().getCriticalPower());
        // The shake moves the whole layer and ends at the absolute position (0, 0). Stopping the
        // old one first keeps two from pulling at the layer, and the new one still brings it home
        // from wherever the old one stopped.
        stopActionByTag(kShakeActionTag);
        auto shake = engine::Sequence::create(engine::MoveTo::create(0.04f, engine::Vec2(10, -25)),
                                              engine::MoveTo::create(0.03f, engine::Vec2(0, 0)));
        shake->setTag(kShakeActionTag);
        runAction(shake);
        // 1.65 times the normal 32; divided by 40 below, a critical is drawn at scale 1.32 and a
        // normal hit at 0.8.
        size = 52.8f;
    }
    float x = 100;
    // The lowest random bit shifts about half of the labels by 10, so quick hits do not all start
    // on one spot.
    if (engine::Director::getInstance()->getRandom().next32() & 1) x = 90;

    auto label = engine::Label::createWithBMFont(
        resources::kMainFont,
        common::CommFunc::numberFormatMeisu(common::CommFunc::toUnsigned64(damage), ""));
    label->setPosition(x, y);
    label->setColor(engine::Color3B{255, 0, 0});
    label->setOpacity(0);
    label->setScale(size / 40.0f);
    damageLayer->addChild(label);
    label->runAction(
        engine::Sequence::create(engine::FadeTo::create(0.2f, 255),
                                 engine::Spawn::create(engine::MoveBy::create(0.5f, nextDamageDrift()),
                                                       engine::FadeTo::create(0.5f, 0)),
                                 engine::RemoveSelf::create()));
    // The damage counts at once, not when the label's animation has finished.
    hitEnemies(damage);
}

// Successive labels fan out: straight up, then 36 left, 36 right, 18 left, 18 right, and straight
// up again. Both label kinds share the counter, so they continue one common pattern.
engine::Vec2 MainGame::nextDamageDrift() {
    static constexpr float kSideways[] = {0, -36, 36, -18, 18};
    return engine::Vec2(kSideways[damageFan++ % std::size(kSideways)], 80);
}

// Works as showDamageLabel does, but the caller sets place and size and the label drifts for a
// full second instead of half. Here too a refused label means no damage.
void MainGame::showDamageSpLabel(long double damage, float y, float x, float scale) {
    if (state.isEnemyDying() || isBattlePaused() || !damageLayer) return;
    const bool critical = state.rules().decideCritical();
    if (critical) {
        damage = damage * static_cast<double>(state.rules().getCriticalPower());
        stopActionByTag(kShakeActionTag);
        auto shake = engine::Sequence::create(engine::MoveTo::create(0.04f, engine::Vec2(10, -25)),
                                              engine::MoveTo::create(0.03f, engine::Vec2(0, 0)));
        shake->setTag(kShakeActionTag);
        runAction(shake);
    }
    // Only the standard size grows on a critical: 1.65 * 32 / 40 gives 1.32, the same as a
    // critical tap. A skill's 3.0 stays as it is and is drawn at 2.4 either way.
    if (scale == 1.0f && critical) scale = 1.65f;
    if (engine::Director::getInstance()->getRandom().next32() & 1) x -= 10;

    auto label = engine::Label::createWithBMFont(
        resources::kMainFont,
        common::CommFunc::numberFormatMeisu(common::CommFunc::toUnsigned64(damage), ""));
    label->setPosition(x, y);
    label->setColor(engine::Color3B{255, 0, 0});
    label->setOpacity(0);
    label->setScale(scale * 32.0f / 40.0f);
    damageLayer->addChild(label);
    label->runAction(
        engine::Sequence::create(engine::FadeTo::create(0.2f, 255),
                                 engine::Spawn::create(engine::MoveBy::create(1.0f, nextDamageDrift()),
                                                       engine::FadeTo::create(1.0f, 0)),
                                 engine::RemoveSelf::create()));
    hitEnemies(damage);
}

// ---- the party and the under menu's pages --------------------------------------------------------

common::BattleState::ShopResult MainGame::buyShopItem(int itemId) {
    common::BattleState::ShopResult result;
    {
        // The skills' recovery is the item's effect: one write with the dia it took.
        common::DataManager::Transaction transaction;
        // Whether any skill can be recovered is asked before the purchase, since the purchase
        // rules take it into account. The block ends the transaction before the labels are
        // redrawn.
        result = state.buyShopItem(itemId, hasSkillToRecover());
        if (result.recoverSkills) recoverSkills();
    }
    // Any other outcome took nothing, so the wallet labels stay as they are.
    if (result.purchase != common::BattleState::ShopPurchase::Bought) return result;
    refreshDia();
    if (result.coinsPaid > 0) refreshCoins();
    return result;
}

common::BattleState::StrengthResult MainGame::strengthen(int id, const engine::ValueMap& evo,
                                                         bool paidWithDia) {
    const common::BattleState::StrengthResult result = state.strengthen(id, evo, paidWithDia);
    if (result.coinsPaid > 0) refreshCoins();
    return result;
}

void MainGame::strengthenWithDia(int id) {
    if (underMenu) underMenu->diaStrength(id);
}

bool MainGame::hasSkillToRecover() const {
    // Without an under menu there is nothing to recover, so the shop is told false.
    return underMenu && underMenu->hasSkillToRecover();
}

void MainGame::recoverSkills() {
    if (underMenu) underMenu->fullRecoverySkill();
}

void MainGame::showSpAttack(const std::vector<int>& ids) {
    if (spAttackLayer) spAttackLayer->show(ids);
}

void MainGame::refreshPage(MenuPage page) {
    // Callers may ask at any time; before the under menu exists the request is simply dropped, as
    // the menu is filled when it is built.
    if (!underMenu) return;
    switch (page) {
        case MenuPage::Strengthening:
            underMenu->setStrengthBtn();
            break;
        case MenuPage::Shop:
            underMenu->setShopUseBtn();
            break;
        case MenuPage::Quest:
            underMenu->setQuest();
            break;
        case MenuPage::Story:
            underMenu->setStory();
            break;
    }
}

// ---- fellows -----------------------------------------------------------------------------------

int MainGame::createFellows() {
    // Puts on the field each fellow whose appearStage is reached and who is not there yet, and
    // returns the id of the last one added, or 0. With rows for stages 1, 5 and 10, the first
    // fellow present and stage 7 reached, only the second is added.
    const int stage = data().getStage();
    int lastCreated = 0;
    for (const engine::Value& value : state.rules().fellowInfos) {
        const engine::ValueMap& row = value.asValueMap();
        const int id = engine::valueAt(row, "id").asInt();
        if (fellowsNode && engine::valueAt(row, "appearStage").asInt() <= stage &&
            !fellowsNode->getChildByTag(id)) {
            if (auto fellow = FellowCharacter::create(row, true, this)) {
                // The tag is the fellow's id. The duplicate check above, getFigure and
                // getFellowIds all rely on it.
                fellow->setTag(id);
                // A newcomer joins whatever the running skills do to the others.
                if (state.isFellowSpeedSkillRunning())
                    fellow->scheduleAttack(fellow->getAttackInterval() * 0.5f);
                if (state.isFellowPowerSkillRunning() || state.isFellowSpeedSkillRunning())
                    fellow->setColor(engine::Color3B::RED);
                fellowsNode->addChild(fellow);
                lastCreated = id;
            }
        }
        // Runs for every row, including fellows already present and those not due yet.
        state.rules().addFellowInfo(row);
    }
    // The menu is rebuilt only when someone joined, so repeated calls without a newcomer cost no
    // refresh.
    if (lastCreated != 0 && underMenu) {
        underMenu->initStrengthening();
        underMenu->setStrengthBtn();
        underMenu->setFellowPowerLabel();
        // The first fellow makes a full gauge's special attack possible at once.
        underMenu->setSpAttack();
    }
    return lastCreated;
}

// Returns null for an id that is not on the field; the caller does not own the figure.
CharacterArmature* MainGame::getFigure(int id) const {
    if (id == common::BattleRules::kHeroId) return hero.get();
    return fellowsNode ? dynamic_cast<FellowCharacter*>(fellowsNode->getChildByTag(id)) : nullptr;
}

// Reads back the tags set by createFellows, so the hero is not among the ids. Power and income are
// both worked out from this list, which is empty before the fellows' node exists.
std::vector<int> MainGame::getFellowIds() const {
    std::vector<int> ids;
    if (fellowsNode)
        for (const auto& child : fellowsNode->getChildren()) ids.push_back(child->getTag());
    return ids;
}

double MainGame::getFellowsPower() const {
    return state.rules().getFellowsPower(getFellowIds());
}

void MainGame::addCoinFromFellows() {
    common::BattleRules::FellowIncome income;
    {
        // Settling the income and paying it belong to one write; saved apart, a game ending in
        // between could lose the coins or pay them twice.
        common::DataManager::Transaction transaction;
        income = state.rules().settleFellowIncome(getFellowIds());
        if (income.kills >= 1) addCoin(income.coins);
    }
    if (!income.showCoinGetDialog) return;
    const std::string text = common::CommFunc::numberFormatMeisu(income.coins, "コイン");
    // The text is captured by value because the callback runs after this method has returned. The
    // fixed key means that a second income within the delay replaces the first message.
    scheduleOnce([this, text](float) { showBattleMessage("coin_get", text); }, 0.2f, "MainGame::coinGet");
}

void MainGame::showCommonDialog(float) {
    showBattleMessage("unity_ads_receive_callback");
}

// No dialog may interrupt a boss fight: the message is queued then and shown by
// showWaitingMessages, which runs when a battle hold is released.
void MainGame::showBattleMessage(const std::string& key, const std::string& argument) {
    if (state.isBossFight()) {
        waitingMessages.emplace_back(key, argument);
        return;
    }
    CommonDialogCreator::show(*this, key, argument);
}

void MainGame::showWaitingMessages() {
    if (state.isBossFight() || isBattlePaused() || tearingDown) return;
    // The list is emptied before the first dialog opens, so a message queued in the meantime lands
    // in the fresh list and does not disturb this loop. The dialogs open in the order their
    // messages came.
    for (const auto& [key, argument] : std::exchange(waitingMessages, {}))
        CommonDialogCreator::show(*this, key, argument);
}

// ---- wallets -----------------------------------------------------------------------------------

void MainGame::addCoin(unsigned long long coins) {
    common::BattleState::payCoins(coins);
    refreshCoins();
}

void MainGame::refreshCoins() {
    if (topMenu) topMenu->setCoinLabel();
}

void MainGame::refreshDia() {
    if (topMenu) topMenu->setDiaLabel();
}

void MainGame::showDiaReceivedMessage(float delay) {
    // A key of its own for each, so a second reward never cancels the first one's message.
    scheduleOnce([this](float dt) { showCommonDialog(dt); }, delay,
                 "MainGame::diaReceived" + std::to_string(++diaMessageCount));
}

// ---- background and quests -----------------------------------------------------------------------

void MainGame::setBgImage() {
    // Indexed by chapter minus 1; the file numbers do not follow the chapters. Chapter 7 uses
    // stage05.png, and chapters 5 and 10 share stage10.png. A chapter outside 1 to 10 falls back
    // to stage01.png.
    static constexpr const char* kByChapter[] = {"stage01.png", "stage02.png", "stage03.png", "stage04.png",
                                                 "stage10.png", "stage06.png", "stage05.png", "stage07.png",
                                                 "stage09.png", "stage10.png"};
    const int chapter = state.rules().getChapterNo(data().getStage());
    const char* file = chapter >= 1 && chapter <= 10 ? kByChapter[chapter - 1] : "stage01.png";
    showBackground(std::string("ccbResources/MainGame/bg/") + file);
}

void MainGame::showBackground(const std::string& file) {
    if (!bgImage) return;
    bgImage->setTexture(file);
    // The mirror belongs to the previous picture; left in place, it would pile up under each new
    // one.
    if (bgMirror) bgMirror->removeFromParent();
    bgMirror = engine::Sprite::create(file);
    if (!bgMirror) return;
    // Flipped and hung by its top centre from the picture's bottom edge, the copy continues the
    // background downwards without a visible seam.
    bgMirror->setFlippedY(true);
    bgMirror->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    bgMirror->setPosition(bgImage->getContentSize().width * 0.5f, 0);
    bgImage->addChild(bgMirror);
}

bool MainGame::checkClearQuest() {
    // Checks each condition of each quest on its own: with 60 kills, conditions of 10 and 50 are
    // marked cleared and one of 100 is not. Marks are only ever set here, and true means that some
    // condition is met now, even if it was marked before.
    const engine::ValueVector quests =
        engine::FileUtils::getInstance()->getValueVectorFromFile(common::BattleRules::kQuestFile);
    bool cleared = false;
    for (const engine::Value& value : quests) {
        const engine::ValueMap& row = value.asValueMap();
        const std::string key = engine::valueAt(row, "key").asString();
        for (const engine::Value& condition : engine::valueAt(row, "conditions").asValueVector()) {
            const engine::Value& n = engine::valueAt(condition.asValueMap(), "condition");
            if (clearedQuest(key.c_str(), n.asInt())) {
                data().setQuestCleared(key, n.asString(), true);
                cleared = true;
            }
        }
    }
    return cleared;
}

// All counters are met from n upwards, while snsShare works the other way round: with n at 100, a
// share 99 ago counts and one 100 ago does not. A null or unknown key is never met.
bool MainGame::clearedQuest(const char* key, int n) {
    const std::string name = key ? key : "";
    auto& store = data();
    // Met strictly inside the period: the quest page opens the quest again once the period is reached.
    if (name == "snsShare") return common::CommFunc::getNowTime() - store.getSnsShareLastTime() < n;
    if (name == "killCount") return store.getTotalKillCount() >= n;
    if (name == "skillCount") return store.getTotalSkillCount() >= n;
    if (name == "bossKillCount") return store.getTotalBossKillCount() >= n;
    if (name == "evolutionCount") return store.getTotalEvolutionCount() >= n;
    if (name == "heroSkillCount") return store.getSkillCount(common::BattleRules::kHeroId) >= n;
    if (name == "appLaunchCount") return store.getTotalAppLaunch() >= n;
    return false;
}

// ---- notifications -----------------------------------------------------------------------------

void MainGame::startSkillCallback(const SkillEvent& event) {
    // Must be read before startSkill registers the new skill, otherwise the count could not tell
    // the first running skill from a later one.
    const bool firstRunning = state.getActiveSkillCount() == 0;
    state.startSkill(event.effect);
    const double param = event.param;
    auto* director = engine::Director::getInstance();
    const float x = director->getVisibleSize().width * 0.5f;
    const float y = getContentSize().height * 0.5f;
    switch (event.effect) {
        case SkillEffect::HeroStrike: {
            const engine::ValueMap row = state.rules().getCharaInfo(common::BattleRules::kHeroId);
            const double power =
                data().getPower(common::BattleRules::kHeroId, engine::valueAt(row, "defaultPower").asInt());
            // The skill's param is a multiplier of the hero's power. The hit goes through the
            // label method, so it can still turn critical.
            showDamageSpLabel(static_cast<long double>(param) * power, y, x, 3.0f);
            break;
        }
        case SkillEffect::FellowPower:
            tintFellows();
            break;
        case SkillEffect::FellowSpeed:
            tintFellows();
            scheduleFellowAttacks(0.5f);
            break;
        case SkillEffect::EnemyHpStrike:
            // Here param is a percentage of the enemy's current HP: 10 against 5000 HP deals 500
            // before a possible critical.
            showDamageSpLabel(static_cast<long double>(data().getEnemyHp()) * param / 100, y, x, 3.0f);
            break;
        case SkillEffect::HeroPower:
            if (hero) hero->setColor(engine::Color3B::RED);
            break;
        case SkillEffect::TapCoin:
            if (topMenu) {
                // Starts the display at zero; onTouchBegan raises it with each tap while the skill
                // runs.
                topMenu->setSkillCoinLabel("+0");
                topMenu->setSkillCoinLabelVisible(true);
            }
            break;
        default:
            break;
    }
    // All running skills share one pulsing effect line, growing to 1.5 and back. Only the first
    // starts it, so a later skill does not make it jump.
    if (firstRunning && effectLine) {
        effectLine->stopAllActions();
        effectLine->setVisible(true);
        effectLine->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.8f, 1.5f), engine::ScaleTo::create(0.5f, 1.0f))));
    }
}

void MainGame::finishSkillCallback(const SkillEvent& event) {
    // Comes before the switch because tintFellows reads the running skills from the state.
    state.finishSkill(event.effect);
    switch (event.effect) {
        case SkillEffect::FellowPower:
            // Not simply set to white: if the speed skill still runs when the power skill ends,
            // the fellows stay red.
            tintFellows();
            break;
        case SkillEffect::FellowSpeed:
            tintFellows();
            scheduleFellowAttacks(1.0f);
            break;
        case SkillEffect::HeroPower:
            if (hero) hero->setColor(engine::Color3B::WHITE);
            break;
        case SkillEffect::TapCoin:
            if (topMenu) {
                topMenu->setSkillCoinLabelVisible(false);
                topMenu->setSkillCoinLabel("0");
            }
            refreshCoins();
            break;
        default:
            break;
    }
    // Only the last skill to end stops the line. The scale is set back by hand because the pulse
    // may be cut off at any size.
    if (state.getActiveSkillCount() == 0 && effectLine) {
        effectLine->stopAllActions();
        effectLine->setScale(1.0f);
        effectLine->setVisible(false);
    }
}

void MainGame::payTapCoins() {
    state.payTapCoins();
    refreshCoins();
}

void MainGame::tintFellows() {
    if (!fellowsNode) return;
    const engine::Color3B color = state.isFellowPowerSkillRunning() || state.isFellowSpeedSkillRunning()
                                      ? engine::Color3B::RED
                                      : engine::Color3B::WHITE;
    for (const auto& fellow : fellowsNode->getChildren()) fellow->setColor(color);
}

// The factor applies to the fellow's full interval, not to the present schedule, so it never
// accumulates: an interval of 2 becomes 1 at 0.5 and is 2 again at 1.0.
void MainGame::scheduleFellowAttacks(float intervalFactor) {
    if (!fellowsNode) return;
    for (const auto& child : fellowsNode->getChildren())
        if (auto* fellow = dynamic_cast<FellowCharacter*>(child.get()))
            fellow->scheduleAttack(fellow->getAttackInterval() * intervalFactor);
}

void MainGame::unityAdsCallBack(engine::Ref*) {
    if (!Ads::AdManager::payVideoReward()) return;  // a stray or repeated report pays nothing
    if (topMenu) topMenu->setDiaLabel(nullptr);
    // Goes through showBattleMessage in the end, so during a boss fight the reward's message waits
    // although the reward is already paid.
    scheduleOnce([this](float dt) { showCommonDialog(dt); }, 0.3f, "MainGame::videoReward");
}

float MainGame::screenHeight() const {
    return engine::Director::getInstance()->getWinSize().height;
}
