// The top HUD: the labels and gauges it draws, the enemy HP every hit passes through, the coins
// every payment passes through, the boss timer, and its four buttons.
#include "Layer/TopMenu.h"

#include <cstdio>

#include "Dialog/HowToDialog.h"
#include "common/Battle.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/IntervalActions.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/HitTest.h"

namespace {
// The counters' sizes, and the room their frames leave for the text (frame points): a ten-digit
// value shrinks to fit instead of running into the next frame or off the screen.
constexpr float kCounterScale = 0.55f, kStageScale = 0.6f;
constexpr float kCoinRoom = 188, kDiaRoom = 130, kStageRoom = 128;
}  // namespace

namespace {

// A horizontal bar that empties towards its left end: the change rate (1, 0) lets only the width
// vary, and the midpoint's x of 0 pins the left edge. The caller has to place it and add it to a
// parent.
engine::RefPtr<engine::ProgressTimer> makeBar(const char* frame) {
    auto bar = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName(frame));
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setPercentage(100);
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setMidpoint(engine::Vec2(0, 1));
    bar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return bar;
}

// One decimal, rounded: 9.96 reads "10.0" and 0.04 reads "0.0".
std::string timeText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

}  // namespace

engine::RefPtr<TopMenu> TopMenuCreator::createUi(Battle& battle) {
    engine::RefPtr<TopMenu> menu = common::readSceneFile<TopMenu>("TopMenu", "ccbi/TopMenu.ccbi");
    // The bare menu has none of the scene file's nodes, which is why the methods below check each
    // bound member before using it.
    if (!menu) menu = TopMenu::create();
    // The battle is set before the menu can enter a scene, since onEnter already reaches it
    // through setCoinLabel. The pointer is not owned, so the battle has to outlive its use here.
    menu->setBattle(&battle);
    return menu;
}

engine::RefPtr<TopMenu> TopMenu::create() {
    return engine::makeRef<TopMenu>();
}

// Ties the scene file's nodes to the members by name. hpGauge, hpLabel and bossTimeGauge are not
// in the table because onEnter builds them in code.
bool TopMenu::onAssignMember(engine::Ref*, const std::string& name, engine::Node* node) {
    return bindMember(name, node,
                      {{"revenge", &revenge},
                       {"escape", &escape},
                       {"howToBtn", &howToBtn},
                       {"rankingBtn", &rankingBtn},
                       {"coinLabel", &coinLabel},
                       {"skillCoinLabel", &skillCoinLabel},
                       {"diaLabel", &diaLabel},
                       {"stageLabel", &stageLabel},
                       {"enemyNameLabel", &enemyNameLabel},
                       {"enemyGauge", &enemyGauge},
                       {"enemyCountLabel", &enemyCountLabel},
                       {"enemyHpFrame", &enemyHpFrame},
                       {"bossHpFrame", &bossHpFrame},
                       {"bossTimeLabel", &bossTimeLabel}});
}

// An unknown name gives an empty callback.
engine::SceneCallback TopMenu::onResolveControlSelector(engine::Ref*, const std::string& name) {
    if (name == "onRanking") return [this](engine::Ref* sender) { onRanking(sender); };
    if (name == "onHowTo") return [this](engine::Ref* sender) { onHowTo(sender); };
    if (name == "onRevenge") return [this](engine::Ref* sender) { onRevenge(sender); };
    if (name == "onEscape") return [this](engine::Ref* sender) { onEscape(sender); };
    return {};
}

// Menu items and control buttons share one table of names, so a button works as either kind in the
// scene file.
engine::SceneCallback TopMenu::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    return onResolveControlSelector(target, name);
}

// ---- lifecycle ---------------------------------------------------------------------------------

void TopMenu::onEnter() {
    Layer::onEnter();
    // The frames have to be in the cache before makeBar asks for its sprites by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kCommonsPlist,
                                                                     resources::kCommonsTexture);

    // The gauge and its label are built on the first entry only; entering again reuses them
    // instead of stacking a second pair on the frame.
    if (!hpGauge) {
        hpGauge = makeBar("enemy_gauge.png");
        // The scene file's enemyGauge only marks the place: the drawn bar takes its position, and
        // the node itself is hidden below.
        if (enemyGauge) hpGauge->setPosition(enemyGauge->getPosition());
        if (enemyHpFrame) enemyHpFrame->addChild(hpGauge);
        hpGauge->setPercentage(90);

        hpLabel = engine::Label::createWithBMFont(resources::kMainFont, "");
        hpLabel->setScale(0.42f);  // as tall as the bar lets it be: at 0.3 the figure was hard to read
        hpLabel->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
        // Anchored at its right edge, the figure ends 10 points short of the bar's right end and
        // grows leftwards as digits are added: on a bar 200 wide it ends at 190.
        hpLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
        const engine::Size bar = hpGauge->getContentSize();
        hpLabel->setPosition(bar.width - 10, bar.height * 0.5f);
        hpGauge->addChild(hpLabel);
    }
    if (enemyGauge) enemyGauge->setVisible(false);

    setEnemyKillCountLabel();
    if (enemyNameLabel) enemyNameLabel->setScale(0.64f);
    setCoinLabel();
    setDiaLabel(nullptr);
    // From 9 kills on, which is when the counter reads "10 / 10", the revenge button is offered
    // again on entering.
    if (common::DataManager::getInstance()->getStageEnemyKillCount() > 8) setRevengeVisible(true);
    setStageLabel();

    // Built once, like the HP gauge, and centred in the boss frame. The frame stays hidden until
    // setBossClock finds that the clock is to be shown.
    if (!bossTimeGauge) {
        bossTimeGauge = makeBar("time_gauge.png");
        if (bossHpFrame) {
            const engine::Size frame = bossHpFrame->getContentSize();
            bossTimeGauge->setPosition(frame.width * 0.5f, frame.height * 0.5f);
            bossHpFrame->addChild(bossTimeGauge);
        }
        bossTimeGauge->setPercentage(90);
    }
    if (bossHpFrame) bossHpFrame->setVisible(false);
}

void TopMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (coinLabel) coinLabel->setScaleToFit(kCounterScale, kCoinRoom);
    if (diaLabel) diaLabel->setScaleToFit(kCounterScale, kDiaRoom);
    if (stageLabel) stageLabel->setScaleToFit(kCounterScale, kStageRoom);
    if (skillCoinLabel) {
        skillCoinLabel->setScale(0.75f);
        skillCoinLabel->setString("+0");
    }
    // This 0.45 replaces the 0.64 that onEnter gave the enemy's name.
    for (engine::Label* label : {enemyNameLabel.get(), enemyCountLabel.get()})
        if (label) label->setScale(0.45f);
    if (rankingBtn) rankingBtn->setVisible(false);
    if (howToBtn) howToBtn->setPositionX(howToBtn->getPositionX() - 45);
}

// ---- enemy HP ----------------------------------------------------------------------------------

void TopMenu::setEnemyHp() {
    // Draws what the battle state holds and keeps no HP of its own, so it has to be called again
    // after the HP changes.
    if (!battle) return;
    const common::BattleState& state = battle->getState();
    const double hp = state.getEnemyHp();
    const double maxHp = state.getEnemyMaxHp();
    // 50 HP of 200 gives 25. A maximum of 0 gives an empty bar instead of a division by zero.
    const float percent = maxHp > 0 ? static_cast<float>(hp / maxHp * 100.0) : 0.0f;
    // A full bar is drawn at 99.9, so the gauge is never set to 100 here.
    if (hpGauge) hpGauge->setPercentage(percent < 100.0f ? percent : 99.9f);
    if (hpLabel)
        hpLabel->setString(common::CommFunc::numberFormatMeisu(common::CommFunc::toUnsigned64(hp), ""));
}

void TopMenu::minusEnemyHp(long double damage) {
    // No figure on the HUD changes here: the battle applies the hit, and the bar follows when
    // setEnemyHp next reads the state. Without a battle the hit is dropped.
    if (battle) battle->hitEnemies(damage);
}

void TopMenu::setEnemyName(const std::string& name) {
    if (enemyNameLabel) enemyNameLabel->setString(name);
}

// ---- counters and wallets ------------------------------------------------------------------------

void TopMenu::setEnemyKillCountLabel() {
    const int count = common::DataManager::getInstance()->getStageEnemyKillCount();
    char text[32];
    // Shows the enemy being fought, not the number beaten: 0 kills read "1 / 10", 8 read "9 / 10",
    // and from 9 on it stays at "10 / 10".
    std::snprintf(text, sizeof text, "%d / %d", std::min(count + 1, 10), 10);
    if (enemyCountLabel) enemyCountLabel->setString(text);
}

void TopMenu::setCoinLabel() {
    if (coinLabel) {
        coinLabel->setString(
            common::CommFunc::numberFormatMeisu(common::DataManager::getInstance()->getCoin(), "個"));
        // A pulse still running would go on changing the scale, so it is stopped before the label
        // is fitted and its resting size read.
        coinLabel->stopAllActions();
        coinLabel->setScaleToFit(kCounterScale, kCoinRoom);
        // The resting size is read back after fitting because a long amount may have shrunk below
        // 0.55. The pulse grows by the same ratio either way: 0.55 swells to 0.85, and 0.33 to
        // 0.51, then each returns in another 0.2 s.
        const float rest = coinLabel->getScale();
        coinLabel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, rest * 0.85f / 0.55f),
                                                      engine::ScaleTo::create(0.2f, rest)));
    }
    // Refreshed even when there is no label, so the Strengthening page keeps up with the coins.
    if (battle) battle->refreshPage(MenuPage::Strengthening);
}

void TopMenu::addCoin(unsigned long long n) {
    // The menu adds nothing to the wallet itself, and without a battle the coins are not paid.
    if (battle) battle->addCoin(n);
}

// The sender is not read; onEnter passes nullptr. The text is fitted again after each change,
// since a longer number needs a smaller scale.
void TopMenu::setDiaLabel(engine::Ref*) {
    if (!diaLabel) return;
    diaLabel->setString(std::to_string(common::PointManager::getPointCount()) + "個");
    diaLabel->setScaleToFit(kCounterScale, kDiaRoom);
}

void TopMenu::setStageLabel() {
    if (!stageLabel) return;
    char text[32];
    std::snprintf(text, sizeof text, "STG %d", common::DataManager::getInstance()->getStage());
    stageLabel->setString(text);
    stageLabel->setScaleToFit(kStageScale, kStageRoom);
}

void TopMenu::setSkillCoinLabel(const std::string& text) {
    if (skillCoinLabel) skillCoinLabel->setString(text);
}

void TopMenu::setSkillCoinLabelVisible(bool visible) {
    if (skillCoinLabel) skillCoinLabel->setVisible(visible);
}

// ---- boss timer ----------------------------------------------------------------------------------

void TopMenu::setBossClock(const common::BattleState& state) {
    // Whether the frame shows is decided by the state on every call, so this both opens and closes
    // the boss display.
    if (bossHpFrame) bossHpFrame->setVisible(state.isBossClockShown());
    const float left = state.getBossTimeLeft();
    if (bossTimeLabel) {
        bossTimeLabel->setSystemFontSize(20);
        bossTimeLabel->setString(timeText(left));
    }
    const float limit = state.getBossTimeLimit();
    // 15 s left of 30 gives 50. A limit of 0 gives an empty bar instead of a division by zero.
    const float percent = limit > 0 ? left / limit * 100.0f : 0.0f;
    // A full clock is drawn at 99, much as the HP bar stops short of 100.
    if (bossTimeGauge) bossTimeGauge->setPercentage(percent >= 100.0f ? 99 : percent);
}

bool TopMenu::isBossTimerRunning() const {
    return battle && battle->getState().isBossClockRunning();
}

float TopMenu::getBossTimeLimit() const {
    // With no battle, the limit and the time left both give the default limit, so the clock reads
    // as full and, by isBossTimerRunning, as stopped.
    return battle ? battle->getState().getBossTimeLimit() : common::BattleState::kBossTimeLimit;
}

float TopMenu::getBossTimeLeft() const {
    return battle ? battle->getState().getBossTimeLeft() : common::BattleState::kBossTimeLimit;
}

// ---- buttons -------------------------------------------------------------------------------------

void TopMenu::setRevengeVisible(bool visible) {
    if (revenge) revenge->setVisible(visible);
}

void TopMenu::setEscapeVisible(bool visible) {
    if (escape) escape->setVisible(visible);
}

void TopMenu::onRanking(engine::Ref*) {
    // The sound is all this button does.
    common::Sounds::playEffect("button");
}

void TopMenu::onHowTo(engine::Ref*) {
    common::Sounds::playEffect("button");
    if (!battle) return;
    // The dialog may fail to load, in which case the press only makes its sound.
    if (auto dialog = HowToDialogCreator::createLayer()) dialog->show(*battle);
}

void TopMenu::onRevenge(engine::Ref*) {
    // The battle decides whether the boss can be challenged. On a refusal there is no sound and
    // the button stays, so the player can press it again later.
    if (!battle || !battle->challengeBoss()) return;
    common::Sounds::playEffect("enter");
    setRevengeVisible(false);
}

bool TopMenu::hasButtonAt(engine::Vec2 point) const {
    for (const engine::Node* node : {revenge.get(), escape.get(), howToBtn.get(), rankingBtn.get()}) {
        // A node that was not bound, or is not a ControlButton, comes out of the cast as null and
        // is passed over.
        auto* button = dynamic_cast<const engine::ControlButton*>(node);
        if (!button || !button->isEnabled() || !engine::hitTest(*button, point)) continue;
        bool shown = true;
        // A button can be marked visible inside a hidden parent, so the walk goes up to the root
        // and stops at the first hidden node. A button hidden this way leaves the touch to the
        // field.
        for (const engine::Node* n = button; n && shown; n = n->getParent()) shown = n->isVisible();
        if (shown) return true;
    }
    return false;
}

void TopMenu::onEscape(engine::Ref*) {
    // The boss has fallen and its defeat is under way: escaping now would cancel what was won.
    if (!battle || battle->isEnemyDying()) return;
    common::Sounds::playEffect("cancel");
    // The menu does not hide the button or the boss clock itself; it only hands the retreat to the
    // battle.
    battle->retreatFromBoss();
}
