// The shop page of the under menu: one row per shop item with its price in dia, the buttons that
// open the purchase dialog, and the read-outs of the two lasting items for the settings page.
#include <algorithm>
#include <string>

#include "Dialog/ShopUseDialog.h"
#include "Layer/UnderMenu.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/CommFunc.h"
#include "common/DataManager.h"
#include "common/ResourcePaths.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

// Builds the shop list in two passes and reads owned levels back out of the item tables. initShop
// makes a row per item with placeholder texts, using the list and row builders it shares with the
// quest page, and setShopUseBtn then finds the parts by name and fills in descriptions, prices and
// button states. The second pass can be repeated at will, as onMenu does whenever the tab is
// opened, but it does nothing until the first has run. Items are numbered from 1, and that number
// ties together the item table, the node names, the button tag and the purchase dialog.
constexpr int kCriticalItemId = 4;
// Like the id above, a position in the item table as getItemInfo counts it, so reordering the
// table would make the settings page show another item's level.
constexpr int kCoinItemId = 5;
// Compared with an item's key in setShopUseBtn to pick out the one consumable whose button can be
// disabled.
constexpr const char* kSkillRecoveryKey = "skillRecovery";
// Used for the row positions in initShop as well as the list height in addRowList; the two must
// agree or rows fall outside the scrolled area.
constexpr float kRowPitch = 100.0f;
// The label wraps before it is scaled, so the width below is divided by this: 250 / 0.35 is about
// 714 unscaled points.
constexpr float kDescriptionScale = 0.35f;
// The description wraps at 250 points on the screen, between the picture and the button.
constexpr float kDescriptionWidth = 250.0f / kDescriptionScale;

std::string priceText(int dia) {
    return "×" + std::to_string(dia);
}

// The level dictionary of a lasting item that the player owns now; empty before the first level.
engine::ValueMap ownedLevel(const engine::ValueMap& item) {
    // The saved status is the enableStatus of the level the player has reached, which is what the
    // loop looks for.
    const int status =
        common::DataManager::getInstance()->getShopItemStatus(engine::valueAt(item, "key").asString());
    for (const engine::Value& level : engine::valueAt(item, "non_consumable").asValueVector()) {
        const engine::ValueMap& row = level.asValueMap();
        // An empty row is passed over before its enableStatus is read. The match is returned as a
        // copy, so it stays valid after the caller's temporary item is gone.
        if (!row.empty() && engine::valueAt(row, "enableStatus").asInt() == status) return row;
    }
    return {};
}

// Null both without a page and before the list is built, which callers take as nothing to do. The
// name must stay the one addRowList gives.
engine::ScrollView* shopScrollView(engine::Node* page) {
    return page ? page->getChildByName<engine::ScrollView>("scrollView") : nullptr;
}

}  // namespace

// Needs the battle for its rules, so a menu entered without one keeps an empty shop page.
void UnderMenu::initShop() {
    Battle* game = battle;
    if (!shop || !game) return;
    // A second activation builds the page afresh instead of stacking a second list.
    shop->removeAllChildren();
    // The rows are made from frame names, so the atlas is loaded before the first of them.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(resources::kMenusPlist);

    const int count = static_cast<int>(game->getRules().itemInfos.size());
    // Filled in by addRowList, so the list has to be created before any row position is worked
    // out.
    float below = 0;
    engine::ScrollView* scrollView = addRowList(shop.get(), count, below);

    for (int i = 1; i <= count; ++i) {
        const engine::ValueMap item = game->getRules().getItemInfo(i);
        // The top edge of the row, counted upwards from the foot of the container. With five items
        // and below at 0 the container is 600 high: row 1 starts at 600 and row 5 at 200, reaching
        // down to 100 and leaving one spare row. A larger below lifts all rows equally.
        const float y = below + kRowPitch * (count + 2 - i);
        const ListRow listRow = addListRow(
            scrollView, item, i, y, "shop-btn-", "onShopUse",
            [this](engine::Ref* sender, engine::Button::TouchEventType type) { onShopUse(sender, type); },
            "説明サンプル");
        const engine::Size buttonSize = listRow.button->getContentSize();

        const engine::Size diaSize = listRow.diaBase->getContentSize();
        // A placeholder, like the description passed above; setShopUseBtn overwrites both.
        auto needDiaLabel = engine::Label::createWithBMFont(resources::kMainFont, "必要な数");
        needDiaLabel->setName("needDiaLabel");
        needDiaLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        needDiaLabel->setPosition(diaSize.width / 2 + 20, diaSize.height / 2);
        needDiaLabel->setScale(0.6f);
        needDiaLabel->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
        // Hung on the dia picture rather than on the button, and setShopUseBtn follows the same
        // path, diaBase then needDiaLabel, to set the price.
        listRow.diaBase->addChild(needDiaLabel);

        auto diaUseLabel = engine::Label::createWithBMFont(resources::kMainFont, "ダイヤを使う",
                                                           engine::TextHAlignment::Center);
        // The name lets setShopUseBtn replace this caption once the top level is owned.
        diaUseLabel->setName("diaUseLabel");
        diaUseLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
        // Hangs down from 40% of the button's height while the dia picture stands on 60%: on a
        // button 80 high the caption starts at 32 and the picture at 48, so they do not overlap.
        diaUseLabel->setPosition(buttonSize.width / 2, buttonSize.height * 0.4f);
        diaUseLabel->setScale(0.45f);
        listRow.button->addChild(diaUseLabel);
    }
}

// The page's size comes from the sliding panel. The caller gets the list and, through below, the
// amount by which it must raise its rows.
engine::ScrollView* UnderMenu::addRowList(engine::Node* page, int count, float& below) {
    const engine::Size base = underLayerBase ? underLayerBase->getContentSize() : engine::Size();
    auto scrollView = engine::ScrollView::create(engine::Size(base.width - 40, base.height - 45));
    scrollView->setName("scrollView");
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setBounceEnabled(true);
    // With the anchor at the top left, the window hangs down from the page's origin, which is the
    // placement pageWindowUnderTabs reckons with.
    scrollView->setAnchorPoint(engine::Vec2(0, 1));
    scrollView->setPosition(0, 0);
    const float width = scrollView->getViewSize().width;
    // The spare row below the last one already gives a row's height.
    below = std::max(0.0f, pageWindowUnderTabs(page, scrollView->getViewSize().height) - kRowPitch);
    // If the tabs cover 130 of the window, the spare row takes 100 of it and below is 30, so five
    // rows need 30 + 600 = 630. If they cover 60, below is 0 and the height 600.
    scrollView->setInnerContainerSize(engine::Size(width, below + kRowPitch * (count + 1)));
    page->addChild(scrollView);
    // The plain pointer stays valid because the page took hold of the list in addChild.
    return scrollView.get();
}

// Thumbnail, button and texts are all anchored at their top edge and placed from y, so moving a
// row means changing y alone.
UnderMenu::ListRow UnderMenu::addListRow(engine::ScrollView* list, const engine::ValueMap& row, int index,
                                         float y, const std::string& buttonPrefix,
                                         const std::string& callbackName,
                                         engine::Button::TouchEventCallback onTouch,
                                         const std::string& description) {
    // thumbPath is used as a frame name, so its atlas must already be loaded by the caller.
    auto thumb = engine::Sprite::createWithSpriteFrameName(engine::valueAt(row, "thumbPath").asString());
    thumb->setAnchorPoint(engine::Vec2(0, 1));
    thumb->setPosition(0, y);
    list->addChild(thumb);
    const float thumbWidth = thumb->getContentSize().width;

    auto button =
        engine::Button::create("button/bottan_on.png", "", "", engine::Button::TextureResType::Plist);
    // The name, such as shop-btn-3, is for finding the button again; the tag carries the same
    // number to the touch handler, which gets only the sender.
    button->setName(buttonPrefix + std::to_string(index));
    button->setTag(index);
    button->setAnchorPoint(engine::Vec2(1, 1));
    // The right edge sits 20 inside the visible width, whatever the button's own width.
    button->setPosition(list->getViewSize().width - 20, y);
    button->setCallbackName(callbackName);
    button->addTouchEventListener(std::move(onTouch));
    const engine::Size buttonSize = button->getContentSize();

    auto diaBase = engine::Sprite::createWithSpriteFrameName("dia.png");
    diaBase->setName("diaBase");
    diaBase->setAnchorPoint(engine::Vec2(0.5f, 0));
    diaBase->setPosition(buttonSize.width * 0.4f, buttonSize.height * 0.6f);
    // As a child of the button the picture is placed in the button's coordinates and moves with
    // it.
    button->addChild(diaBase);
    list->addChild(button);

    auto name =
        engine::Label::createWithBMFont(resources::kMainFont, engine::valueAt(row, "name").asString());
    name->setAnchorPoint(engine::Vec2(0, 1));
    name->setPosition(thumbWidth + 10, y - 5);
    name->setScale(0.55f);
    list->addChild(name);

    auto text = engine::Label::createWithBMFont(resources::kMainFont, description,
                                                engine::TextHAlignment::Left, kDescriptionWidth);
    // The description belongs to the list and not to the button, so it needs the index in its name
    // to be told apart from those of the other rows.
    text->setName("description-" + std::to_string(index));
    text->setAnchorPoint(engine::Vec2(0, 1));
    text->setPosition(thumbWidth + 10, y - 35);
    text->setScale(kDescriptionScale);
    text->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    list->addChild(text);
    // Both nodes are held by the list by now, so these pointers last until the row is removed.
    return {button.get(), diaBase.get()};
}

// Brings each row in line with the save and the skills' state. Safe to repeat, since it creates no
// nodes and only changes existing ones.
void UnderMenu::setShopUseBtn() {
    Battle* game = battle;
    engine::ScrollView* scrollView = shopScrollView(shop.get());
    if (!game || !scrollView) return;
    const int count = static_cast<int>(game->getRules().itemInfos.size());
    for (int i = 1; i <= count; ++i) {
        engine::log("setShopUseBtn::だよね::%d", i);
        auto* button = scrollView->getChildByName<engine::Button>("shop-btn-" + std::to_string(i));
        if (!button) continue;
        const engine::ValueMap item = game->getRules().getItemInfo(i);
        // The item's own text has a %s where the description of the consumable or of the level
        // goes.
        const std::string format = engine::valueAt(item, "description").asString();
        std::string description;
        std::string price;

        // A consumable has one fixed text and price, while any other item has a list of levels and
        // shows the one that matters now.
        if (common::CommFunc::mapKeyExists(item, "consumable")) {
            const engine::ValueMap& part = engine::valueAt(item, "consumable").asValueMap();
            description =
                common::CommFunc::fillFormat(format, "%s", engine::valueAt(part, "descText").asString());
            price = priceText(engine::valueAt(part, "requiredPoint").asInt());
            // With every skill ready the recovery item would take dia for nothing.
            if (engine::valueAt(item, "key").asString() == kSkillRecoveryKey)
                setBtnEnable(button, hasSkillToRecover());
        } else {
            const int status = common::DataManager::getInstance()->getShopItemStatus(
                engine::valueAt(item, "key").asString());
            const engine::ValueVector& levels = engine::valueAt(item, "non_consumable").asValueVector();
            // Looks for the first level no more than one step above the owned one. As the levels
            // run from the highest down, that is the next to buy, or the top one when it is
            // already owned.
            for (size_t index = 0; index < levels.size(); ++index) {
                const engine::ValueMap& level = levels[index].asValueMap();
                const int enableStatus = engine::valueAt(level, "enableStatus").asInt();
                // With levels 3, 2, 1 and status 1, level 3 is skipped because 3 > 2 and level 2
                // is shown; with status 0 it is level 1.
                if (enableStatus > status + 1) continue;
                description =
                    common::CommFunc::fillFormat(format, "%s", engine::valueAt(level, "descText").asString());
                price = priceText(engine::valueAt(level, "requiredPoint").asInt());
                // The top level, listed first, is owned: nothing is left to buy.
                if (enableStatus == status && index == 0) {
                    // With status 3 of 3 the first entry passes the check and equals the status.
                    // With status 2 the first entry is 3, which differs, so the button stays
                    // usable.
                    setBtnEnable(button, false);
                    if (auto* useLabel = button->getChildByName<engine::Label>("diaUseLabel"))
                        useLabel->setString("購入済みです");
                }
                // Without this, the lower levels that follow would also pass the check and
                // overwrite the text and price.
                break;
            }
        }

        // If no level was chosen, both texts are still empty and clear the placeholders.
        if (auto* label = scrollView->getChildByName<engine::Label>("description-" + std::to_string(i)))
            label->setString(description);
        if (engine::Node* diaBase = button->getChildByName("diaBase"))
            if (auto* label = diaBase->getChildByName<engine::Label>("needDiaLabel")) label->setString(price);
    }
}

// A touch reports several stages; acting on Ended alone gives one sound and one dialog per tap.
void UnderMenu::onShopUse(engine::Ref* sender, engine::Button::TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (type != engine::Button::TouchEventType::Ended || !node) return;
    common::Sounds::playEffect("button");
    engine::log("UnderMenu::onShopUse id:%d", node->getTag());
    // The tag is the item number set in addListRow. The dialog is held here while it is being
    // shown, and a null one is simply not opened.
    if (engine::RefPtr<ShopUseDialog> dialog = ShopUseDialogCreator::createLayer(node->getTag()))
        showDialog(*dialog);
}

// The level's param as a whole number, to which setSetting adds the percent sign. No battle and no
// owned level both give 0.
int UnderMenu::getCriticalBonus() {
    Battle* game = battle;
    if (!game) return 0;
    const engine::ValueMap level = ownedLevel(game->getRules().getItemInfo(kCriticalItemId));
    if (level.empty()) return 0;
    // param is read as a double and clamped, so a value beyond the range of int ends at its limit
    // instead of overflowing.
    return common::CommFunc::clampToInteger<int>(engine::valueAt(level, "param").asDouble());
}

// Unlike the critical bonus this is the level's finished text, unit included, so setSetting prints
// it as it is; the two fallbacks carry their own percent sign for the same reason.
std::string UnderMenu::getCoinBonus() {
    Battle* game = battle;
    if (!game) return "0%";
    const engine::ValueMap level = ownedLevel(game->getRules().getItemInfo(kCoinItemId));
    if (level.empty()) return "0%";
    return engine::valueAt(level, "descText").asString();
}
