// The shop's confirmation: the item, its price in dia and the balance; the battle makes the purchase.
#include "Dialog/ShopUseDialog.h"

#include "bridge/Ext.h"
#include "common/Battle.h"
#include "common/BattleRules.h"
#include "common/PointManager.h"
#include "common/Sounds.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Shows one shop item with its price and the player's balance, and passes a yes on to the battle.
// createLayer stores the item id, onEnter looks up the item and price by it and fills the labels,
// and onYes hands over the id alone. The price shown here is for display and for the button's
// look; the battle's answer decides whether anything was bought.
RefPtr<ShopUseDialog> ShopUseDialog::create() {
    RefPtr<ShopUseDialog> dialog = makeRef<ShopUseDialog>();
    return dialog->init() ? dialog : nullptr;
}

std::vector<common::SceneMember> ShopUseDialog::sceneMembers() {
    return {{"yesBtn", &yesBtn}, {"diaLabel", &diaLabel},           {"label1", &label1},
            {"label2", &label2}, {"itemNameLabel", &itemNameLabel}, {"itemThumb", &itemThumb}};
}

SceneCallback ShopUseDialog::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onYes") return [this](Ref* sender) { onYes(sender); };
    if (name == "onNo") return [this](Ref* sender) { onNo(sender); };
    return {};
}

void ShopUseDialog::onEnter() {
    ModalLayer::onEnter();
    // Without a battle the item stays empty and the price 0; onYes then just closes the dialog.
    const common::BattleRules* rules = getBattle() ? &getBattle()->getRules() : nullptr;
    itemInfo = rules ? rules->getItemInfo(itemId) : ValueMap();
    needDia = rules ? rules->getItemNeedDia(itemId) : 0;

    if (itemThumb) {
        // Entering again would otherwise stack a second picture on the first.
        itemThumb->removeAllChildren();
        RefPtr<Sprite> thumb =
            Sprite::createWithSpriteFrameName(engine::valueAt(itemInfo, "thumbPath").asString());
        thumb->setAnchorPoint(Vec2(0, 0));
        itemThumb->addChild(thumb);
    }
    if (itemNameLabel) {
        itemNameLabel->setString(engine::valueAt(itemInfo, "name").asString());
        itemNameLabel->setColor(Color3B::BLACK);
    }
    if (label1) {
        label1->setString(std::to_string(needDia) + "を使って");
        label1->setColor(Color3B::BLACK);
    }
    if (label2) {
        label2->setString("アイテムを購入しますか？");
        label2->setColor(Color3B::BLACK);
    }
    const int balance = common::PointManager::getPointCount();
    if (diaLabel) diaLabel->setString(std::to_string(balance));
    // A balance equal to the price is enough: at a price of 5, a balance of 4 disables the
    // button's look and 5 leaves it alone.
    if (balance < needDia) showDisabled(yesBtn.get());
}

void ShopUseDialog::onEnterTransitionDidFinish() {
    ModalLayer::onEnterTransitionDidFinish();
    if (diaLabel) diaLabel->setScale(0.55f);
    if (label1) label1->setScale(0.625f);
    if (label2) label2->setScale(0.625f);
    if (itemNameLabel) itemNameLabel->setScale(0.675f);
}

void ShopUseDialog::onYes(Ref*) {
    common::Sounds::playEffect("enter");
    Battle* game = getBattle();
    if (!game) {
        hide();
        return;
    }
    // The purchase is judged at this moment by the battle, not by the balance read in onEnter.
    const common::BattleState::ShopResult result = game->buyShopItem(itemId);
    if (result.purchase == common::BattleState::ShopPurchase::Bought) {
        // Reported only once the dia is spent: a refused purchase is no use.
        const ValueMap item = game->getRules().getItemInfo(itemId);
        Ext::GoogleAnalytics::trackEvent("Shop", "use", engine::valueAt(item, "name").asString().c_str(), 0);
        game->refreshPage(MenuPage::Shop);
    }
    // Closes after a refused purchase too, but then with no report and no page refresh.
    hide();
}

void ShopUseDialog::onNo(Ref*) {
    common::Sounds::playEffect("cancel");
    hide();
}

RefPtr<ShopUseDialog> ShopUseDialogCreator::createLayer(int id) {
    RefPtr<ShopUseDialog> dialog =
        common::readSceneFile<ShopUseDialog>(ShopUseDialog::kName, "ccbi/ShopUseDialog.ccbi");
    if (!dialog) {
        log("ShopUseDialog: the dialog could not be made from ccbi/ShopUseDialog.ccbi");
        return nullptr;
    }
    // Must be set before the dialog is shown, since onEnter reads it; until then it is 0.
    dialog->itemId = id;
    return dialog;
}
