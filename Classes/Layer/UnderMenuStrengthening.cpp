// The strengthening page of the under menu: a row per character on the field, level-ups and
// evolutions bought with coins, and the dia offer when the coins fall short.
#include <algorithm>
#include <limits>
#include <string>

#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/DiaUseEvolAskDialog.h"
#include "Dialog/DiaUseLevelUpAskDialog.h"
#include "Layer/UnderMenu.h"
#include "character/FellowCharacter.h"
#include "character/HeroCharacter.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/PointManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

using engine::Button;
using engine::Label;
using engine::Node;
using engine::Sprite;
using engine::ValueMap;
using engine::Vec2;

namespace {

constexpr const char* kScrollViewName = "scrollView";
// The character's id is appended, as in "strength-btn-3". The rows' parts are direct children of
// one scroll view, so the id in the name is what tells one row's button from another's.
constexpr const char* kStrengthBtnPrefix = "strength-btn-";
constexpr const char* kDialogBtnPrefix = "strength-dialog-btn-";
constexpr const char* kMaxText = "M A X";

// onStrengthDialog holds the player's dia against these before it opens an offer; a count equal to
// the price is enough. The level-up price is also printed on the button.
constexpr int kEvolutionDiaPrice = 5;
constexpr int kLevelUpDiaPrice = 2;

constexpr float kRowPitch = 100.0f;
constexpr float kLoneRowPitch = 120.0f;
constexpr float kLabelScale = 0.55f;
constexpr float kAttackUpScale = 0.625f;
constexpr float kPriceY = 24.0f;
// The attack icon's place right of the level icon's left edge, when the level leaves it room.
constexpr float kAttackIconOffset = 90.0f;
// The names sit left of the strength button; a long one wraps instead of running under it.
constexpr float kNameWidth = 290.0f;

common::DataManager& data() {
    return *common::DataManager::getInstance();
}

// A sender that is no node gives 0, an id that no row has, since initStrengthening numbers them
// from 1.
int senderId(engine::Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getTag() : 0;
}

// A row without a default power counts as 1. The value goes through a clamp because casting a
// double beyond the range of long long is undefined.
long long defaultPowerOf(const ValueMap& row) {
    auto it = row.find("defaultPower");
    return it == row.end() ? 1 : common::CommFunc::clampToInteger<long long>(it->second.asDouble());
}

// The hero's power is shown per tap and a fellow's per second, so the id picks the unit.
std::string powerText(int id, double power) {
    return common::CommFunc::numberFormatMeisu(common::CommFunc::toUnsigned64(power),
                                               id == common::BattleRules::kHeroId ? "/TAP" : "/秒");
}

std::string amountText(unsigned long long amount) {
    return common::CommFunc::numberFormatMeisu(amount, "");
}

// The evolution row the figure is dressed in; the rules' reading when it is not on the field.
ValueMap currentEvoOf(const Battle& game, int id) {
    // dynamic_cast of a null figure gives null, so a character who is not on the field drops
    // through to the rules without a check of its own.
    CharacterArmature* figure = game.getFigure(id);
    if (auto* hero = dynamic_cast<HeroCharacter*>(figure)) return hero->getCurrentEvoInfo();
    if (auto* fellow = dynamic_cast<FellowCharacter*>(figure)) return fellow->getCurrentEvoInfo();
    return game.getRules().getCurrentEvoInfo(id);
}

// Does nothing for a null figure, which strengthenCharacter relies on when it passes the figure on
// unchecked.
void redress(CharacterArmature* figure) {
    if (auto* hero = dynamic_cast<HeroCharacter*>(figure)) hero->setCurrentEvo();
    if (auto* fellow = dynamic_cast<FellowCharacter*>(figure)) fellow->setCurrentEvo();
}

void showDetail(Battle* battle, int id) {
    if (!battle) return;
    if (auto dialog = CharacterDetailDialogCreator::createLayer(id, false)) dialog->show(*battle);
}

Label* childLabel(Node* parent, const char* name) {
    return parent ? parent->getChildByName<Label>(name) : nullptr;
}

// The price fills the pill right of the coin; a very long one is made smaller, not cut.
constexpr float kPriceRoom = 96.0f;
// The text is set first because the width is measured from it. A label 200 wide would take 200 *
// 0.55 = 110, more than the room of 96, so it is scaled to 96 / 200 = 0.48. The scale is set on
// each call, so a short price after a long one returns to 0.55.
void setPriceText(Label* label, const std::string& text) {
    if (!label) return;
    label->setString(text);
    const float width = label->getContentSize().width;
    label->setScale(width * kLabelScale > kPriceRoom ? kPriceRoom / width : kLabelScale);
}

// A level of any length keeps clear of the attack icon: the icon moves right of a long level, and
// the power read-out shrinks to the room left before the strength button.
constexpr float kLevelRoom = 64.0f;
constexpr float kIconGap = 6.0f;
// Takes a level icon at x 110 whose label starts 50 further right. A label 20 wide ends at 180, so
// the attack icon stays at 110 + 90 = 200; one 64 wide ends at 224 and pushes the icon to 230.
// Call it again whenever the level or power text changes, as both widths enter the result.
void layoutRowLabels(engine::ScrollView& rows, int id) {
    Node* levelIcon = rows.getChildByName("level-" + std::to_string(id));
    Node* attackIcon = rows.getChildByName("attack-" + std::to_string(id));
    Node* button = rows.getChildByName(kStrengthBtnPrefix + std::to_string(id));
    Label* level = levelIcon ? levelIcon->getChildByName<Label>("label") : nullptr;
    Label* power = attackIcon ? attackIcon->getChildByName<Label>("label") : nullptr;
    if (!level || !power || !button) return;
    // The level is fitted first: its scaled width decides where the icon goes, and the icon's
    // place decides how much room the power has left.
    level->setScaleToFit(kLabelScale, kLevelRoom);
    const float levelRight =
        levelIcon->getPositionX() + level->getPositionX() + level->getContentSize().width * level->getScale();
    const float iconX = std::max(levelIcon->getPositionX() + kAttackIconOffset, levelRight + kIconGap);
    attackIcon->setPositionX(iconX);
    // The strength button is anchored at its right edge, so its left edge is its position less its
    // width. Another anchor in initStrengthening would break this.
    const float buttonLeft = button->getPositionX() - button->getContentSize().width;
    // The icon is anchored at its left edge, so the label's own offset can simply be added to the
    // icon's x. What remains up to the button, less a gap, is the power's room.
    power->setScaleToFit(kLabelScale, buttonLeft - kIconGap - (iconX + power->getPositionX()));
}

engine::RefPtr<Label> makeLabel(const std::string& text, float scale, Vec2 anchor) {
    engine::RefPtr<Label> label = Label::createWithBMFont(resources::kMainFont, text);
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    return label;
}

engine::RefPtr<Button> makeFrameButton(const std::string& frame) {
    return Button::create(frame, "", "", Button::TextureResType::Plist);
}

}  // namespace

// ---- the page --------------------------------------------------------------------------------------

void UnderMenu::initStrengthening() {
    // Builds the page anew on each call, unlike initStory, which keeps what it built. The button
    // texts set here are placeholders; setStrengthBtn at the end writes prices, gains and states.
    if (!strengthening) return;
    // Clearing comes before the battle check, so without a battle the page is left empty instead
    // of keeping old rows, and a second call does not stack a second list on the first.
    if (!strengthening->getChildren().empty()) strengthening->removeAllChildren(true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kMenusPlist);
    Battle* game = battle;
    if (!game) return;

    // Used as the row count and as the highest id: the loop below takes the ids to run from 1 up
    // to this number.
    const int rows = game->getRules().getApperHerosCount();
    const float pitch = rows == 1 ? kLoneRowPitch : kRowPitch;
    // Without a panel to measure, a size of 640 by 540 stands in. After the margins are taken off,
    // that leaves a window of 600 by 495.
    engine::Size view = underLayerBase ? underLayerBase->getContentSize() : engine::Size(640, 540);
    view.width -= 40;
    view.height -= 45;
    engine::RefPtr<engine::ScrollView> scrollView = engine::ScrollView::create(view);
    scrollView->setName(kScrollViewName);
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setBounceEnabled(true);
    // Hangs from the page's origin by its top left corner, as pageWindowUnderTabs expects of a
    // list window.
    scrollView->setAnchorPoint(Vec2(0, 1));
    scrollView->setPosition(Vec2(0, 0));
    // The open panel's lower part lies behind the tab bar: room below the last row, beyond the
    // spare row, lets it scroll clear of the tabs.
    const float below = std::max(0.0f, pageWindowUnderTabs(strengthening.get(), view.height) - pitch);
    // Tall enough for the lone hero's wider pitch too, so its row is never cut at the top.
    const float innerWidth = view.width;
    // Holds one pitch more than the rows need. Three rows with nothing below give 4 * 100 = 400; a
    // lone hero gives 2 * 120 = 240.
    scrollView->setInnerContainerSize(engine::Size(innerWidth, below + pitch * static_cast<float>(rows + 1)));
    strengthening->addChild(scrollView);

    for (int id = 1; id <= rows; ++id) {
        const ValueMap row = game->getRules().getCharaInfo(id);
        // The height below is worked out from the id and not from a running count, so a character
        // without data leaves a gap and the other rows keep their places.
        if (row.empty()) continue;
        // The row's top edge. With three rows and nothing below, id 1 is at (3 + 2 - 1) * 100 =
        // 400, the top of the container, and id 3 at 200, which leaves the spare row under it.
        const float y = below + pitch * static_cast<float>(rows + 2 - id);
        auto text = [&row](const char* key) {
            auto it = row.find(key);
            return it == row.end() ? std::string() : it->second.asString();
        };

        engine::RefPtr<Button> picture = makeFrameButton(text("strengtheningPath"));
        picture->setAnchorPoint(Vec2(0, 1));
        picture->setPosition(Vec2(0, y));
        // The tag carries the id to the tap handlers, which read it through senderId. The strength
        // button and its overlay are tagged in the same way.
        picture->setTag(id);
        picture->setCallbackName("onStrengthCharacter");
        picture->addTouchEventListener(
            [this](engine::Ref* sender, Button::TouchEventType type) { onStrengthCharacter(sender, type); });
        scrollView->addChild(picture);
        const float pictureWidth = picture->getContentSize().width;

        engine::RefPtr<Button> strengthBtn = makeFrameButton("button/bottan_on.png");
        strengthBtn->setName(kStrengthBtnPrefix + std::to_string(id));
        // Anchored by the top right corner, so the button keeps its margin of 20 to the right edge
        // whatever its picture's width. layoutRowLabels counts on this anchor.
        strengthBtn->setAnchorPoint(Vec2(1, 1));
        strengthBtn->setPosition(Vec2(innerWidth - 20, y));
        strengthBtn->setTag(id);
        strengthBtn->setCallbackName("onStrength");
        strengthBtn->addTouchEventListener(
            [this](engine::Ref* sender, Button::TouchEventType type) { onStrength(sender, type); });
        const engine::Size button = strengthBtn->getContentSize();

        engine::RefPtr<Sprite> coinBase = Sprite::createWithSpriteFrameName("button/bottan_coin_waku.png");
        coinBase->setName("coinBase");
        // The price in the lower half, under the power gain or the evolution mark.
        coinBase->setPosition(Vec2(button.width / 2, kPriceY));
        engine::RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName("coin.png");
        coin->setName("coin");
        coin->setPosition(Vec2(37, 23));
        coinBase->addChild(coin);
        // In the coin's place while only dia buy the next level.
        engine::RefPtr<Sprite> dia = Sprite::createWithSpriteFrameName("dia.png");
        // The names "coin" and "dia" are how payIn in setStrengthBtn finds the two pictures to
        // show one and hide the other. They share one position, so both must not be visible
        // together.
        dia->setName("dia");
        dia->setPosition(coin->getPosition());
        dia->setVisible(false);
        coinBase->addChild(dia);
        engine::RefPtr<Label> coinLabel = makeLabel("100", kLabelScale, Vec2(0.5f, 0.5f));
        coinLabel->setName("coinLabel");
        coinLabel->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        // Centred in the pill's room right of the coin, so a long price never runs over it.
        const float coinRight = coin->getPositionX() + coin->getContentSize().width / 2;
        // With the coin's right edge at 57 and a pill 160 wide, the label is centred at 108.5. The
        // height comes from the placeholder text and is not worked out again when the price
        // changes.
        coinLabel->setPosition(
            Vec2((coinRight + coinBase->getContentSize().width) / 2, coinLabel->getContentSize().height / 2));
        coinBase->addChild(coinLabel);
        strengthBtn->addChild(coinBase);

        engine::RefPtr<Sprite> attackUpIcon =
            Sprite::createWithSpriteFrameName("strengthening/attack_icon.png");
        attackUpIcon->setName("attackUpIcon");
        attackUpIcon->setPosition(Vec2(35, 60));
        strengthBtn->addChild(attackUpIcon);
        // Anchored at its left edge to grow away from the sword. setStrengthBtn moves the anchor
        // to the middle when the gain stands alone.
        engine::RefPtr<Label> attackUpLabel = makeLabel("+ 100", kAttackUpScale, Vec2(0, 0.5f));
        attackUpLabel->setName("attackUpLabel");
        attackUpLabel->setPosition(Vec2(60, 60));
        strengthBtn->addChild(attackUpLabel);

        engine::RefPtr<Sprite> evolution = Sprite::createWithSpriteFrameName("button/bottan_sinka_text.png");
        evolution->setName("evolution");
        evolution->setPosition(Vec2(button.width / 2, button.height / 2));
        evolution->setVisible(false);
        strengthBtn->addChild(evolution);
        scrollView->addChild(strengthBtn);

        // Invisible, over the strength button: enabled only when dia should be offered instead.
        engine::RefPtr<Button> dialogBtn = makeFrameButton("button/bottan_on.png");
        // Added to the list after the strength button and at the same place, so it lies on top.
        // setStrengthBtn enables one of the two or neither, and that decides which handler a tap
        // reaches.
        dialogBtn->setName(kDialogBtnPrefix + std::to_string(id));
        dialogBtn->setCascadeOpacityEnabled(true);
        // Hidden by opacity and not by setVisible(false), so it stays a visible node that can
        // still take taps.
        dialogBtn->setOpacity(0);
        dialogBtn->setAnchorPoint(Vec2(1, 1));
        dialogBtn->setPosition(strengthBtn->getPosition());
        dialogBtn->setTag(id);
        dialogBtn->setCallbackName("onStrengthDialog");
        dialogBtn->addTouchEventListener(
            [this](engine::Ref* sender, Button::TouchEventType type) { onStrengthDialog(sender, type); });
        scrollView->addChild(dialogBtn);

        engine::RefPtr<Label> name = makeLabel(text("name"), kLabelScale, Vec2(0, 1));
        // The limit applies to the text before scaling, so the width on screen is divided by the
        // scale: 290 / 0.55 is about 527.
        name->setMaxLineWidth(kNameWidth / kLabelScale);
        name->setPosition(Vec2(pictureWidth + 10, y - 10));
        scrollView->addChild(name);

        engine::RefPtr<Sprite> levelIcon = Sprite::createWithSpriteFrameName("strengthening/lv_icon.png");
        // The id in the name lets layoutRowLabels and strengthenCharacter find this icon, and its
        // text by the child name "label". The attack icon below follows the same pattern.
        levelIcon->setName("level-" + std::to_string(id));
        levelIcon->setAnchorPoint(Vec2(0, 1));
        levelIcon->setPosition(Vec2(pictureWidth + 10, y - 40));
        const engine::Size levelSize = levelIcon->getContentSize();
        engine::RefPtr<Label> levelLabel =
            makeLabel(std::to_string(data().getLevel(id)), kLabelScale, Vec2(0, 0.5f));
        levelLabel->setName("label");
        // Beside the badge, not over its rounded end.
        levelLabel->setPosition(Vec2(levelSize.width + 4, levelSize.height / 2));
        levelIcon->addChild(levelLabel);
        scrollView->addChild(levelIcon);

        engine::RefPtr<Sprite> attackIcon =
            Sprite::createWithSpriteFrameName("strengthening/attack_icon.png");
        attackIcon->setName("attack-" + std::to_string(id));
        attackIcon->setAnchorPoint(Vec2(0, 1));
        attackIcon->setPosition(Vec2(pictureWidth + 10 + kAttackIconOffset, y - 40));
        engine::RefPtr<Label> powerLabel =
            makeLabel(powerText(id, data().getPower(id, defaultPowerOf(row))), kLabelScale, Vec2(0, 0.5f));
        powerLabel->setName("label");
        powerLabel->setPosition(Vec2(attackIcon->getContentSize().width + 10, levelSize.height / 2));
        attackIcon->addChild(powerLabel);
        scrollView->addChild(attackIcon);
        // Has to come after the button and both icons are in the list, because it looks them up by
        // name and gives up if one is missing.
        layoutRowLabels(*scrollView, id);
    }
    setStrengthBtn();
}

// Gives null until the page has been built, which strengthenCharacter uses as its test that there
// is a row to update.
engine::Button* UnderMenu::getStrengthBtn(int id) {
    auto* scrollView =
        strengthening ? strengthening->getChildByName<engine::ScrollView>(kScrollViewName) : nullptr;
    return scrollView ? scrollView->getChildByName<Button>(kStrengthBtnPrefix + std::to_string(id)) : nullptr;
}

// ---- button states ---------------------------------------------------------------------------------

void UnderMenu::setStrengthBtn() {
    // The purse is read once, so the rows refreshed in one call are judged by the same amount.
    // Call this after anything that changes the coins, a level or an evolution, since the buttons
    // do not follow by themselves.
    const unsigned long long coins = data().getCoin();
    const int coinDigits = data().getCoinLength();
    engine::log("コインの数:%llu 桁数：%d", coins, coinDigits);
    Battle* game = battle;
    auto* scrollView =
        strengthening ? strengthening->getChildByName<engine::ScrollView>(kScrollViewName) : nullptr;
    if (!game || !scrollView) return;

    // Captures the locals above by reference, so it must not be kept beyond this call.
    auto refresh = [&](int id) {
        auto* button = scrollView->getChildByName<Button>(kStrengthBtnPrefix + std::to_string(id));
        auto* overlay = scrollView->getChildByName<Button>(kDialogBtnPrefix + std::to_string(id));
        if (!button) return;
        Node* evolution = button->getChildByName("evolution");
        Node* attackUpIcon = button->getChildByName("attackUpIcon");
        Label* attackUpLabel = childLabel(button, "attackUpLabel");
        Node* coinBase = button->getChildByName("coinBase");
        Label* coinLabel = childLabel(coinBase, "coinLabel");
        auto setVisible = [](Node* node, bool visible) {
            if (node) node->setVisible(visible);
        };
        // One of the pair is switched on and the other off: with enough coins a tap reaches
        // onStrength, otherwise it reaches the overlay and onStrengthDialog.
        auto offer = [&](bool coinsCover) {
            setBtnEnable(button, coinsCover);
            if (overlay) overlay->setEnabled(!coinsCover);
        };
        // The top half: the sword and the gain beside it, or the gain alone, centred.
        auto showGain = [&](bool withSword) {
            setVisible(evolution, false);
            setVisible(attackUpIcon, withSword);
            if (!attackUpLabel) return;
            attackUpLabel->setVisible(true);
            // Anchor and position change together and are set in both cases, because a row can
            // pass from the centred layout back to the one with the sword.
            attackUpLabel->setAnchorPoint(withSword ? Vec2(0, 0.5f) : Vec2(0.5f, 0.5f));
            attackUpLabel->setPosition(withSword ? Vec2(60, 60)
                                                 : Vec2(button->getContentSize().width / 2, 60));
        };
        // The pill's picture: what the price is paid in.
        auto payIn = [&](bool dia) {
            if (!coinBase) return;
            setVisible(coinBase->getChildByName("coin"), !dia);
            setVisible(coinBase->getChildByName("dia"), dia);
        };
        // With nothing left to buy, both buttons are switched off, so a tap neither strengthens
        // nor offers dia.
        auto showNothingToBuy = [&] {
            showGain(true);
            if (attackUpLabel) attackUpLabel->setString(kMaxText);
            payIn(false);
            setPriceText(coinLabel, kMaxText);
            setBtnEnable(button, false);
            if (overlay) overlay->setEnabled(false);
        };

        const common::BattleState& state = game->getState();
        const ValueMap evo = currentEvoOf(*game, id);
        // Each case sets the mark, the sword, the gain, the pill's picture, the price and both
        // buttons, as the row may come from a different offer. A case that left one out would show
        // the last offer's leftovers.
        switch (state.getStrengthOffer(id, evo)) {
            case common::BattleState::StrengthOffer::Nothing:
                showNothingToBuy();
                return;
            case common::BattleState::StrengthOffer::Evolution: {
                engine::log("進化できるレベルに到達しています。");
                // The evolution mark takes the place of the sword and the gain, so those are
                // hidden. The price is compared in full, without the digit shortcut of the
                // level-up.
                const unsigned long long price = state.evolutionPrice(id, evo);
                setVisible(evolution, true);
                setVisible(attackUpIcon, false);
                setVisible(attackUpLabel, false);
                payIn(false);
                setPriceText(coinLabel, amountText(price));
                offer(coins >= price);
                return;
            }
            case common::BattleState::StrengthOffer::LevelUp: {
                showGain(true);
                payIn(false);
                // A length of 0 rules the shortcut out. A purse of 12345 has 5 digits, so a price
                // of 4 digits is covered at once; with equal lengths, or a purse of fewer digits,
                // the full price is compared.
                const int priceDigits = game->getRules().getPowerUpNeedCoinLength(id);
                // More digits in the purse than in the cached price: affordable without reading it.
                const bool affordable = (priceDigits != 0 && priceDigits < coinDigits) ||
                                        coins >= game->getRules().getPowerUpNeedCoin(id);
                offer(affordable);
                setStrengthBtnLabel(id, button);
                return;
            }
            case common::BattleState::StrengthOffer::DiaLevelUp: {
                // Coins buy no level from the cap on: the button shows what the dia buy, and for how many.
                const double power = data().getPower(id, defaultPowerOf(game->getRules().getCharaInfo(id)));
                // The power the next level would give; the gain shown is the difference to the
                // present power, so 1500 after 1200 reads as a gain of 300.
                const double raised = state.levelUpPower(id, power, data().getLevel(id) + 1, evo);
                showGain(false);
                if (attackUpLabel)
                    attackUpLabel->setString(common::CommFunc::fillFormat(
                        "+ %s", "%s", amountText(common::CommFunc::toUnsigned64(raised - power))));
                payIn(true);
                setPriceText(coinLabel,
                             common::CommFunc::fillFormat("×%d", "%d", std::to_string(kLevelUpDiaPrice)));
                // False however many coins there are: the strength button stays off and a tap goes
                // through the overlay to the dia dialog.
                offer(false);
                return;
            }
        }
    };

    // The hero is refreshed without asking for a figure; the check for being on the field applies
    // to the fellows below.
    refresh(common::BattleRules::kHeroId);
    for (const engine::Value& value : game->getRules().fellowInfos) {
        const ValueMap& row = value.asValueMap();
        auto it = row.find("id");
        if (it == row.end()) continue;
        const int id = it->second.asInt();
        // A row whose fellow is not on the field keeps its last state.
        if (!game->getFigure(id)) continue;
        refresh(id);
    }
}

// Writes just the gain and the price of a level-up bought with coins. What is visible and what is
// enabled stays with setStrengthBtn, which calls this for that one offer.
void UnderMenu::setStrengthBtnLabel(int id, engine::Button* button) {
    Battle* game = battle;
    if (!button || !game) return;
    if (Label* attackUpLabel = childLabel(button, "attackUpLabel")) {
        const unsigned long long increment =
            common::CommFunc::toUnsigned64(game->getRules().getPowerUpIncrement(id));
        attackUpLabel->setString(common::CommFunc::fillFormat("+ %s", "%s", amountText(increment)));
    }
    if (Label* coinLabel = childLabel(button->getChildByName("coinBase"), "coinLabel"))
        setPriceText(coinLabel, amountText(game->getRules().getPowerUpNeedCoin(id)));
}

// ---- taps --------------------------------------------------------------------------------------------

void UnderMenu::onStrengthCharacter(engine::Ref* sender, engine::Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    const int id = senderId(sender);
    common::Sounds::playEffect("button");
    engine::log("UnderMenu::onStrengthCharacter id:%d", id);
    showDetail(battle, id);
}

void UnderMenu::onStrength(engine::Ref* sender, engine::Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    const int id = senderId(sender);
    common::Sounds::playEffect("button");
    engine::log("UnderMenu::onStrength id:%d", id);
    // False means paid with coins. Whether they suffice is not checked here: strengthenCharacter
    // learns it from the result of the purchase.
    strengthenCharacter(id, false);
}

void UnderMenu::onStrengthDialog(engine::Ref* sender, engine::Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended) return;
    const int id = senderId(sender);
    common::Sounds::playEffect("cancel");
    // Read at the tap, so dia gained or spent since the buttons were last refreshed count.
    const int dia = common::PointManager::getPointCount();
    if (!battle) return;
    const ValueMap evo = currentEvoOf(*battle, id);
    // The offer is asked for again and not remembered from the last refresh. Anything but an
    // evolution is handled as a level-up, both the one short of coins and the one that dia alone
    // can buy.
    if (battle->getState().getStrengthOffer(id, evo) == common::BattleState::StrengthOffer::Evolution) {
        engine::log("進化用のダイアログを表示");
        if (dia < kEvolutionDiaPrice) {
            if (battle) CommonDialogCreator::show(*battle, "dia_shortage");
        } else if (auto dialog = DiaUseEvolAskDialogCreator::createLayer(id)) {
            showDialog(*dialog);
        }
    } else {
        engine::log("強化用のダイアログを表示");
        if (dia < kLevelUpDiaPrice) {
            if (battle) CommonDialogCreator::show(*battle, "dia_shortage");
        } else if (auto dialog = DiaUseLevelUpAskDialogCreator::createLayer(id)) {
            showDialog(*dialog);
        }
    }
    engine::log("UnderMenu::onStrengthDialog id:%d", id);
}

// The counterpart of onStrength for a purchase paid with dia: the same path with the flag set. It
// does not look at the dia count itself.
void UnderMenu::diaStrength(int id) {
    engine::log("UnderMenu::diaStrength id:%d", id);
    strengthenCharacter(id, true);
}

// ---- one level-up or evolution ---------------------------------------------------------------------

void UnderMenu::strengthenCharacter(int id, bool paidWithDia) {
    Battle* game = battle;
    // The button check also proves that the strengthening node exists, which is why the scroll
    // view lookup further down uses it without a null check.
    if (!game || !getStrengthBtn(id)) return;
    const ValueMap row = game->getRules().getCharaInfo(id);
    if (row.empty()) return;
    const long long defaultPower = defaultPowerOf(row);
    // Null when the character is not on the field, so it is checked before use. It is fetched
    // before the purchase and used after it, so strengthen must not replace the figure.
    CharacterArmature* figure = game->getFigure(id);
    // The evolution row is read before the purchase, so it is the one the figure still wears, and
    // it tells strengthen what is on offer.
    const common::BattleState::StrengthResult result =
        game->strengthen(id, currentEvoOf(*game, id), paidWithDia);
    // A refused purchase means the button may have shown an outdated state, so the buttons are
    // refreshed and nothing else is touched.
    if (!result.bought) {
        setStrengthBtn();
        return;
    }
    const bool evolving = result.evolved;
    bool openDetail = result.reachedLevelCap;
    // A level-up is animated at once. An evolution waits until redress has changed the figure, so
    // that the new look is what gets animated.
    if (!evolving && figure) figure->strengthAnime();

    // The save is complete; now the screen follows it.
    auto* scrollView = strengthening->getChildByName<engine::ScrollView>(kScrollViewName);
    if (scrollView) {
        // The power is written again after both kinds of purchase; the level text below is left
        // alone on an evolution.
        if (Label* power = childLabel(scrollView->getChildByName("attack-" + std::to_string(id)), "label"))
            power->setString(powerText(id, data().getPower(id, defaultPower)));
        if (!evolving)
            if (Label* level = childLabel(scrollView->getChildByName("level-" + std::to_string(id)), "label"))
                level->setString(std::to_string(data().getLevel(id)));
        // Comes after the texts: going from level 99 to 100, for example, widens the label and may
        // move the attack icon and shrink the power's room.
        layoutRowLabels(*scrollView, id);
    }
    if (evolving) {
        redress(figure);
        if (figure) figure->strengthAnime();
        // An evolution opens the detail dialog in any case, a level-up only when it has reached
        // the level cap.
        openDetail = true;
    }
    if (openDetail) showDetail(battle, id);

    // Refreshes the other rows as well as this one, because coins spent here may leave another
    // character's price out of reach. The hero's and fellows' power labels follow, as they lie
    // outside this page's list.
    setStrengthBtn();
    setHeroPowerLabel();
    setFellowPowerLabel();
}
