// The shop page on the real battle: rows and prices from the shipped items, the purchase dialog
// reached by touches, dia taken before anything applies, each consumable's effect and its end, and
// the lasting items' levels with the read-outs the settings page shows.
#include <functional>

#include "Dialog/ShopUseDialog.h"
#include "ShopFixture.h"
#include "common/CommFunc.h"

namespace shoptest {
namespace {

// Item ids as the rows and the rules use them: the row's button is named "shop-btn-" plus the id.
// They run from 1 to 5 without a gap, which the loop over ids and the row spacing check below rely
// on.
constexpr int kCriticalTime = 1, kCoinBag = 2, kSkillRecovery = 3, kCriticalUp = 4, kDowsing = 5;

class ShopPageTest : public ShopTest {
protected:
    // The base set-up comes first because the battle needs its world and host. Running the battle
    // also empties the overlay, so a dialog found later is one the test opened.
    void SetUp() override {
        ShopTest::SetUp();
        runBattle();
    }
    Button* row(int id) { return rowButton(2, id); }
    void openTab(int tab) {
        under().onMenu(under().getMenus()->getChildByTag(tab));
        // Gives the panel time to open before a test touches a row.
        advance(0.4f);
    }

    // The purchase dialog for the item, opened the way the row's button opens it.
    ShopUseDialog* openShopDialog(int id) {
        // The handler is called directly, so a disabled button does not stop it. That is how the
        // tests below reach the dialog of an item that is sold out or has nothing to do.
        under().onShopUse(row(id), Button::TouchEventType::Ended);
        return openDialog<ShopUseDialog>();
    }
    // Opens the dialog for the item and answers yes at once.
    void buy(int id) {
        ShopUseDialog* dialog = openShopDialog(id);
        // A failed assertion here leaves only this helper, not the test that called it; the
        // calling test goes on and its own checks fail after it.
        ASSERT_NE(dialog, nullptr);
        // Yes takes the dialog off the overlay, and nothing here holds a reference to it, so the
        // pointer is not used after this call.
        dialog->onYes(nullptr);
        EXPECT_EQ(openDialog<ShopUseDialog>(), nullptr) << "yes closes the dialog";
    }
};

TEST_F(ShopPageTest, RowsListEveryItemWithItsTextAndPrice) {
    ASSERT_EQ(game_->getRules().itemInfos.size(), 5u);
    ScrollView* list = pageList(2);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->getInnerContainerSize().height, 600);
    struct Row {
        int id;
        const char* description;
        const char* price;
    };
    const Row rows[] = {
        {kCriticalTime, "15秒間、どのタップもクリティカルヒット！", "×3"},
        {kCoinBag, "今すぐコインがもらえる！（タップ攻撃力×300）", "×5"},
        {kSkillRecovery, "今すぐ、すべてのスキルが使えるよ！", "×2"},
        {kCriticalUp, "クリティカル率がずっと3%に！", "×5"},
        {kDowsing, "ギアノイドのコインがずっと20%アップ！", "×5"},
    };
    for (const Row& expected : rows) {
        Button* button = row(expected.id);
        ASSERT_NE(button, nullptr) << expected.id;
        EXPECT_EQ(button->getTag(), expected.id);
        // Rows are 100 apart and y grows upwards, so positions are measured from the last row:
        // item 1 sits 100 × (5 - 1) = 400 above item 5.
        EXPECT_FLOAT_EQ(button->getPositionY() - row(kDowsing)->getPositionY(), 100.0f * (5 - expected.id));
        EXPECT_EQ(rowDescription(2, expected.id), expected.description);
        EXPECT_EQ(buttonText(button, "needDiaLabel"), expected.price);
        EXPECT_EQ(buttonText(button, "diaUseLabel"), "ダイヤを使う");
        EXPECT_EQ(button->isEnabled(), expected.id != kSkillRecovery) << "every skill is ready yet";
    }
}

TEST_F(ShopPageTest, LastingItemOffersItsNextLevelUntilTheTopIsOwned) {
    struct Case {
        // Levels already owned. The row describes and prices the next one, so owning 4 offers the
        // fifth at 30. With 5 owned there is no next level: text and price stay as they were, and
        // only the button and its label change.
        int owned;
        const char* description;
        const char* price;
        int needDia;
        bool soldOut;
    };
    const Case cases[] = {
        {0, "クリティカル率がずっと3%に！", "×5", 5, false},
        {1, "クリティカル率がずっと5%に！", "×10", 10, false},
        {2, "クリティカル率がずっと8%に！", "×15", 15, false},
        {4, "クリティカル率がずっと15%に！", "×30", 30, false},
        {5, "クリティカル率がずっと15%に！", "×30", 30, true},
    };
    for (const Case& c : cases) {
        // The level goes straight into the save, past the purchase, so the page has to be rebuilt
        // and its buttons refreshed by hand before the row is read.
        data().setShopItemStatus("criticalHitProbabilityUp", c.owned);
        // A fresh page: a row's button is never enabled again once the item is sold out.
        under().initShop();
        under().setShopUseBtn();
        Button* button = row(kCriticalUp);
        EXPECT_EQ(rowDescription(2, kCriticalUp), c.description) << c.owned;
        EXPECT_EQ(buttonText(button, "needDiaLabel"), c.price) << c.owned;
        EXPECT_EQ(game_->getRules().getItemNeedDia(kCriticalUp), c.needDia) << c.owned;
        EXPECT_EQ(button->isEnabled(), !c.soldOut) << c.owned;
        EXPECT_EQ(buttonText(button, "diaUseLabel"), c.soldOut ? "購入済みです" : "ダイヤを使う") << c.owned;
        EXPECT_TRUE(showsFrame(button, c.soldOut ? "button/bottan.png" : "button/bottan_on.png")) << c.owned;
    }
}

TEST_F(ShopPageTest, TooFewDiaChangesNothing) {
    // With this power the coin bag would pay 100 × 300 coins, so a bag given away by mistake shows
    // in the balance.
    data().setPower(1, 100);
    // Skill 1 is marked as just used. Otherwise the recovery would have nothing to do, and its
    // refusal would say nothing about the dia.
    data().writeInt("skill_recovery_1", static_cast<int>(kNow));
    const auto coins = data().getCoin();
    for (int id = kCriticalTime; id <= kDowsing; ++id) {
        const int price = game_->getRules().getItemNeedDia(id);
        // One short of the price, the closest amount that must still be refused: 2 dia for the
        // item that costs 3.
        setDia(price - 1);
        ShopUseDialog* dialog = openShopDialog(id);
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_EQ(dialog->getDiaLabel()->getString(), std::to_string(price - 1));
        EXPECT_FALSE(dialog->getYesBtn()->isEnabled()) << id;
        // Called although the button is disabled, so the dialog itself has to refuse: it closes
        // and the dia stay.
        dialog->onYes(nullptr);
        EXPECT_EQ(openDialog<ShopUseDialog>(), nullptr) << id;
        EXPECT_EQ(dia(), price - 1) << id;
    }
    // Runs some frames so that an effect applied a little after the answer would be seen too.
    advance(0.1f);
    EXPECT_FALSE(game_->getRules().allCritical);
    EXPECT_EQ(data().getCoin(), coins);
    EXPECT_EQ(data().readInt("skill_recovery_1", 0), static_cast<int>(kNow));
    EXPECT_EQ(data().getShopItemStatus("criticalHitProbabilityUp"), 0);
    EXPECT_EQ(data().getShopItemStatus("pointDowsing"), 0);
    EXPECT_TRUE(hostEvents("Shop").empty()) << "a refused purchase is no use to report";
}

TEST_F(ShopPageTest, SkillRecoveryWithEverySkillReadyTakesNoDia) {
    // More than the price of 2, so a refusal here comes from the skills being ready and not from a
    // lack of dia.
    setDia(10);
    openTab(2);
    EXPECT_FALSE(row(kSkillRecovery)->isEnabled()) << "nothing to recover";
    // Even reached, its yes takes nothing.
    ShopUseDialog* dialog = openShopDialog(kSkillRecovery);
    ASSERT_NE(dialog, nullptr);
    dialog->onYes(nullptr);
    EXPECT_EQ(dia(), 10);
    EXPECT_TRUE(hostEvents("Shop").empty());

    data().writeInt("skill_recovery_1", static_cast<int>(kNow));  // skill 1 used a moment ago
    // The save was written behind the page's back; opening the tab again brings the row's button
    // up to date.
    openTab(2);
    EXPECT_TRUE(row(kSkillRecovery)->isEnabled());
    buy(kSkillRecovery);
    EXPECT_EQ(dia(), 8);
    // The default of -1 tells a stored 0, which means ready, from a value that is not there at
    // all.
    EXPECT_EQ(data().readInt("skill_recovery_1", -1), 0);
}

TEST_F(ShopPageTest, YesThatTheDiaCannotPayIsDrawnDisabled) {
    struct Case {
        int dia;
        bool enabled;
        const char* picture;
    };
    // The critical amulet's first level costs 5.
    const Case cases[] = {{4, false, "dialog/btn_gray.png"}, {5, true, "dialog/btn_orange.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dia);
        setDia(c.dia);
        ShopUseDialog* dialog = openShopDialog(kCriticalUp);
        ASSERT_NE(dialog, nullptr);
        // Lets the dialog finish opening, so the colour and opacity read below are the settled
        // ones.
        advance(1);
        ControlButton* yes = dialog->getYesBtn();
        EXPECT_EQ(yes->isEnabled(), c.enabled);
        Sprite* shown = yes->getBackgroundSprite();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(
            shown->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(c.picture)));
        EXPECT_EQ(shown->getDisplayedColor(), Color3B::WHITE) << "the picture itself, never a tint of it";
        // Checks both directions: the title must be below full opacity when disabled and exactly
        // 255 when enabled.
        EXPECT_EQ(yes->getTitleLabel()->getDisplayedOpacity() < 255, !c.enabled) << "the word 買う faded";
        // Closed before the next round, because openDialog returns the first match on the overlay
        // and would find this one again.
        dialog->onNo(nullptr);
    }
}

TEST_F(ShopPageTest, EachConsumableTakesEffectOnceAndEnds) {
    struct Case {
        int id;
        const char* name;
        // Runs before the purchase. The recovery needs a used skill here, since with all skills
        // ready its yes takes nothing.
        std::function<void()> prepare;
        std::function<void()> inEffect;  // right after the purchase
        std::function<void()> afterEnd;  // 16 seconds later
    };
    // Read once before any purchase. The bag must add 12.5 × 300 = 3750 to it, and the same sum is
    // expected 16 seconds later, so a second payment would show.
    const unsigned long long coins = data().getCoin();
    const Case cases[] = {
        {kCriticalTime, "クリティカルタイム", [] {},
         [this] {
             EXPECT_TRUE(game_->getRules().allCritical);
             EXPECT_FLOAT_EQ(game_->getRules().getCriticalProbability(), 100);
         },
         [this] {
             EXPECT_FALSE(game_->getRules().allCritical);
             EXPECT_TRUE(logged("クリティカルおわり"));
         }},
        {kCoinBag, "コインぶくろ", [] { data().setPower(1, 12.5); },
         [&] { EXPECT_EQ(data().getCoin(), coins + 3750) << "hero power 12.5 × 300"; },
         [&] { EXPECT_EQ(data().getCoin(), coins + 3750); }},
        {kSkillRecovery, "スキル全回復", [] { data().writeInt("skill_recovery_1", static_cast<int>(kNow)); },
         [] { EXPECT_EQ(data().readInt("skill_recovery_1", -1), 0) << "the skill is ready"; },
         [] { EXPECT_EQ(data().readInt("skill_recovery_1", -1), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        setDia(game_->getRules().getItemNeedDia(c.id));  // exactly the price
        buy(c.id);
        // Starting from exactly the price, 0 left means that the whole price was taken.
        EXPECT_EQ(dia(), 0);
        EXPECT_EQ(top().getDiaLabel()->getString(), "0個");
        c.inEffect();
        // One second longer than the critical spell lasts, so its end has passed when afterEnd
        // looks.
        advance(16);
        c.afterEnd();
        // A consumable can be bought again; the recovery once a skill needs it.
        EXPECT_EQ(row(c.id)->isEnabled(), c.id != kSkillRecovery);
    }
    // The whole list is compared: one event for each purchase, in the order of buying, labelled
    // with the item's name.
    EXPECT_EQ(hostEvents("Shop"), (std::vector<Event>{{"Shop", "use", "クリティカルタイム"},
                                                      {"Shop", "use", "コインぶくろ"},
                                                      {"Shop", "use", "スキル全回復"}}));
}

TEST_F(ShopPageTest, ASecondCriticalSpellGetsAllItsFifteenSeconds) {
    setDia(100);
    buy(kCriticalTime);
    advance(5);
    // Bought at 5 seconds, so the effect must now last until 20 instead of 15.
    buy(kCriticalTime);  // 3 dia for 15 more seconds from now
    EXPECT_TRUE(game_->getRules().allCritical);
    // Now at 15.2 seconds, just past the first spell's end.
    advance(10.2f);
    EXPECT_TRUE(game_->getRules().allCritical) << "the first spell's end does not cut the second short";
    // At 19.8 seconds, just before the second spell's end; the next step reaches 20.2, just after
    // it.
    advance(4.6f);
    EXPECT_TRUE(game_->getRules().allCritical);
    advance(0.4f);
    EXPECT_FALSE(game_->getRules().allCritical) << "over 15 seconds after the second purchase";
    EXPECT_EQ(dia(), 94);

    // A spell bought while a longer one has more left changes nothing of its end.
    game_->startAllCritical(30);
    advance(1);
    buy(kCriticalTime);
    // The long spell ends at 30 and the one bought at 1 second would end at 16. At 28 the effect
    // must still be on, and at 30.2 it must be over.
    advance(27);
    EXPECT_TRUE(game_->getRules().allCritical);
    advance(2.2f);
    EXPECT_FALSE(game_->getRules().allCritical);
}

TEST_F(ShopPageTest, LevelsAreBoughtByTouchAndRaiseTheBattleRules) {
    EXPECT_EQ(under().getCriticalBonus(), 0);
    EXPECT_EQ(under().getCoinBonus(), "0%");
    // Kept from before the purchase, to show afterwards that the amulet really changed the
    // probability.
    const float baseProbability = game_->getRules().getCriticalProbability();
    setDia(100);

    // The player opens the shop tab, taps the row's button, then yes.
    under().onMenu(under().getMenus()->getChildByTag(2));
    advance(0.4f);
    // A real touch at the button's centre, unlike openShopDialog, so the tab must be open and the
    // button enabled for it to land.
    tap(row(kCriticalUp));
    ShopUseDialog* dialog = openDialog<ShopUseDialog>();
    ASSERT_NE(dialog, nullptr);
    advance(1);
    EXPECT_EQ(dialog->getItemNameLabel()->getString(), "会心のお守り");
    EXPECT_EQ(dialog->getLabel1()->getString(), "5を使って");
    EXPECT_EQ(dialog->getLabel2()->getString(), "アイテムを購入しますか？");
    EXPECT_EQ(dialog->getDiaLabel()->getString(), "100");
    EXPECT_TRUE(dialog->getYesBtn()->isEnabled());
    tap(dialog->getYesBtn());
    EXPECT_EQ(openDialog<ShopUseDialog>(), nullptr);

    EXPECT_EQ(dia(), 95);
    EXPECT_EQ(data().getShopItemStatus("criticalHitProbabilityUp"), 1);
    EXPECT_EQ(under().getCriticalBonus(), 3);
    // The bonus is in percent, and the rules hold the probability scaled by criticalRate, so 3% is
    // compared as 3 × criticalRate.
    EXPECT_FLOAT_EQ(game_->getRules().getCriticalProbability(),
                    3.0f * static_cast<float>(game_->getRules().criticalRate));
    EXPECT_NE(game_->getRules().getCriticalProbability(), baseProbability);
    // No refresh is called here: the purchase itself must move the row on to the second level's
    // price and text.
    EXPECT_EQ(buttonText(row(kCriticalUp), "needDiaLabel"), "×10");
    EXPECT_EQ(rowDescription(2, kCriticalUp), "クリティカル率がずっと5%に！");

    // Two levels in a row at 5 and then 10 dia, which brings 95 down to 80. The bonus goes to 50%,
    // the second level's own value.
    buy(kDowsing);
    buy(kDowsing);
    EXPECT_EQ(data().getShopItemStatus("pointDowsing"), 2);
    EXPECT_EQ(under().getCoinBonus(), "50%");
    EXPECT_EQ(dia(), 80);
    EXPECT_EQ(hostEvents("Shop"), (std::vector<Event>{{"Shop", "use", "会心のお守り"},
                                                      {"Shop", "use", "コインダウジング"},
                                                      {"Shop", "use", "コインダウジング"}}));
}

TEST_F(ShopPageTest, NoClosesWithoutSpending) {
    setDia(100);
    ShopUseDialog* dialog = openShopDialog(kCriticalUp);
    ASSERT_NE(dialog, nullptr);
    dialog->onNo(nullptr);
    EXPECT_EQ(openDialog<ShopUseDialog>(), nullptr);
    // The 100 dia would have paid for the item, so only the answer no keeps them.
    EXPECT_EQ(dia(), 100);
    EXPECT_EQ(data().getShopItemStatus("criticalHitProbabilityUp"), 0);
    EXPECT_TRUE(hostEvents("Shop").empty());
}

TEST_F(ShopPageTest, TopLevelOwnedTakesNoMoreDia) {
    data().setShopItemStatus("pointDowsing", 5);
    // The level was written past the purchase, so the button learns that the item is sold out only
    // from this refresh.
    under().setShopUseBtn();
    EXPECT_FALSE(row(kDowsing)->isEnabled());
    // Plenty of dia, so that owning the top level is the only reason left to refuse.
    setDia(100);
    // Only a disabled button leads here; the dialog still sells nothing.
    ShopUseDialog* dialog = openShopDialog(kDowsing);
    ASSERT_NE(dialog, nullptr);
    dialog->onYes(nullptr);
    EXPECT_EQ(dia(), 100);
    // The level must not climb past 5, and the bonus stays at that level's 200%.
    EXPECT_EQ(data().getShopItemStatus("pointDowsing"), 5);
    EXPECT_EQ(under().getCoinBonus(), "200%");
}

}  // namespace
}  // namespace shoptest
