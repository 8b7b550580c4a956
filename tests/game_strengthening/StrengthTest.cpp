// The strengthening page on the real battle: level-ups and evolutions bought with coins or dia,
// what each costs, what the buttons offer, and the rows as the party grows.
#include <limits>
#include <string>

#include "Dialog/CharacterDetailDialog.h"
#include "Dialog/CommonDialog.h"
#include "Dialog/DiaUseEvolAskDialog.h"
#include "Dialog/DiaUseLevelUpAskDialog.h"
#include "Dialog/ModalLayer.h"
#include "StrengthFixture.h"
#include "common/CommFunc.h"
#include "common/PointManager.h"

namespace strengthtest {
namespace {

// Powers are saved with six decimals.
constexpr double kStored = 1e-5;

// Expected label texts go through the game's own formatter, so the tests pin the number and the
// suffix, not the way the formatter writes them.
std::string meisu(unsigned long long value, const char* suffix = "") {
    return common::CommFunc::numberFormatMeisu(value, suffix);
}

// A test first writes the save (coins, power, level, cached price, dia) and then calls start(), so
// that the rows are drawn from those values. Values changed afterwards need a redraw before a
// button's state can be judged.
class StrengthTest : public BattleTest {
protected:
    // The battle must run first, since the page and its rows belong to the running scene.
    void start() {
        runBattle();
        openPage();
    }
    // The price is stored as decimal text under a key made of character and level, so a price
    // cached for level 1 says nothing about level 2.
    void cachePrice(int id, int level, unsigned long long price) {
        data().writeText(common::BattleRules::powerUpNeedCoinKey(id, level), std::to_string(price));
    }
    bool showsFrame(Button* button, const std::string& frame) {
        return button->getNormalRenderer()->isFrameDisplayed(
            SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // The common dialogs open now with that text.
    size_t commonDialogs(const std::string& key) {
        size_t count = 0;
        // The comparison adds 1 for a matching dialog and 0 for another, so an open dialog with a
        // different text does not count.
        for (CommonDialog* dialog : openDialogs<CommonDialog>()) count += dialog->textKey == key;
        return count;
    }
    // Lets a dialog finish opening, so its buttons answer.
    void settle() { advance(ModalLayer::kOpenTime + 0.1f); }
    // The effect is recognised by its local z-order of 99 among the figure's direct children. If
    // the game draws it at another order or nests it deeper, this answers false.
    bool hasEffect(Node* figure) {
        for (const auto& child : figure->getChildren())
            if (child->getLocalZOrder() == 99) return true;
        return false;
    }
};

// With a power of 140 the gain is 1 + 140 / 14 = 11, so the power becomes 151, and a price of 40
// leaves 960 of 1000 coins. The checks cover the save first, then the labels and the effect,
// because a right save with a stale page would still be wrong.
TEST_F(StrengthTest, CoinLevelUpAddsTheIncrementAndPaysTheCachedPrice) {
    data().setCoin(1000);
    data().setPower(1, 140);
    cachePrice(1, 1, 40);
    start();
    EXPECT_EQ(buttonLabel(1, "coinLabel")->getString(), meisu(40));
    EXPECT_TRUE(strengthBtn(1)->isEnabled());
    EXPECT_FALSE(dialogBtn(1)->isEnabled());
    EXPECT_EQ(dialogBtn(1)->getNormalRenderer()->getDisplayedOpacity(), 0) << "the dia button is unseen";

    tapNode(strengthBtn(1));

    // The gain is the hero's starting power of 1 plus a fourteenth of the current power. The
    // tolerance allows for the digits lost when the power is saved as text.
    EXPECT_NEAR(data().getPower(1, 1), 140 + 1 + 140.0 / 14, kStored);
    EXPECT_DOUBLE_EQ(data().getPrevPower(1, 1), 140);
    // The price just paid is kept because the next price is worked out from it.
    EXPECT_EQ(data().getPrevCoin(1, 0), 40u);
    EXPECT_EQ(data().getCoin(), 960u);
    EXPECT_EQ(data().getLevel(1), 2);
    EXPECT_TRUE(hasEffect(game_->getHero()));
    EXPECT_EQ(rowLabel("level-1")->getString(), "2");
    EXPECT_EQ(rowLabel("attack-1")->getString(), meisu(151, "/TAP"));
    EXPECT_EQ(under().getHeroPowerLabel()->getString(), meisu(151, "/TAP"));
    EXPECT_EQ(top().getCoinLabel()->getString(), meisu(960, "個"));
    // The next level: its price from the paid one and the new power, its gain from the old power.
    EXPECT_EQ(buttonLabel(1, "coinLabel")->getString(), meisu(40 + (40 + 151) / 7));
    EXPECT_EQ(buttonLabel(1, "attackUpLabel")->getString(), "+ " + meisu(11));
    EXPECT_TRUE(logged("UnderMenu::onStrength id:1"));
}

TEST_F(StrengthTest, ButtonOffersWhatTheCoinsAfford) {
    struct Case {
        unsigned long long coins;
        unsigned long long cachedPrice;  // 0: none cached yet (level 1 then costs "defaultCoin", 5)
        bool affordable;
    };
    // The pairs sit on both sides of the limit: 4 coins against the default price of 5 fail and 5
    // pass, 99 against 100 fail and 100 pass. Coins equal to the price are enough.
    const Case cases[] = {{0, 0, false}, {4, 0, false},    {5, 0, true},
                          {10, 9, true}, {99, 100, false}, {100, 100, true}};
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        data().setCoin(c.coins);
        // All cases share one save, so the price of the case before must be overwritten. A stored
        // "0" has to count as no price, which is why 5 coins are needed in the third case and 4
        // fail in the second.
        data().writeText(common::BattleRules::powerUpNeedCoinKey(1, 1),
                         c.cachedPrice ? std::to_string(c.cachedPrice) : "0");
        // Setting the coins in the save does not redraw the row, so the buttons are refreshed by
        // hand before they are read.
        under().setStrengthBtn();
        EXPECT_EQ(strengthBtn(1)->isEnabled(), c.affordable);
        // Exactly one of the two buttons answers in these cases: coins when they cover the price,
        // otherwise dia.
        EXPECT_EQ(dialogBtn(1)->isEnabled(), !c.affordable);
        EXPECT_TRUE(showsFrame(strengthBtn(1), c.affordable ? "button/bottan_on.png" : "button/bottan.png"));
    }

    // Coins earned in battle reach the buttons through the top HUD.
    data().setCoin(99);
    under().setStrengthBtn();
    ASSERT_FALSE(strengthBtn(1)->isEnabled());
    // The last case left a cached price of 100, so one coin on top of 99 just reaches it. No
    // refresh is called here: addCoin itself must bring the button up to date.
    top().addCoin(1);
    EXPECT_TRUE(strengthBtn(1)->isEnabled());
}

// The same tap is tried with 1 dia and with 2. The first must show the shortage dialog and take
// nothing; the second must ask, and pay only after yes.
TEST_F(StrengthTest, DiaLevelUpNeedsTwoDiaAndLeavesTheCoins) {
    data().setCoin(3);  // level 1 costs 5
    common::PointManager::setAddPoint(1);
    start();
    ASSERT_TRUE(dialogBtn(1)->isEnabled());

    tapNode(dialogBtn(1));
    EXPECT_EQ(commonDialogs("dia_shortage"), 1u);
    EXPECT_TRUE(openDialogs<DiaUseLevelUpAskDialog>().empty());
    EXPECT_EQ(data().getLevel(1), 1);
    EXPECT_EQ(common::PointManager::getPointCount(), 1);
    EXPECT_TRUE(logged("強化用のダイアログを表示"));
    closeDialogs();

    // Points add up, so this second one makes 2, exactly the price, and the purchase must leave 0.
    common::PointManager::setAddPoint(1);
    tapNode(dialogBtn(1));
    ASSERT_EQ(openDialogs<DiaUseLevelUpAskDialog>().size(), 1u);
    DiaUseLevelUpAskDialog* ask = openDialogs<DiaUseLevelUpAskDialog>().front();
    settle();
    EXPECT_NE(ask->getAskLabel()->getString().find("2"), std::string::npos);
    // The question is a text with a place for the number; a remaining "%d" would mean it was shown
    // unfilled.
    EXPECT_EQ(ask->getAskLabel()->getString().find("%d"), std::string::npos);
    EXPECT_EQ(ask->getDiaLabel()->getString(), "2");

    press(ask, "onYes");
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    EXPECT_EQ(data().getLevel(1), 2);
    // No power was saved, so the level-up starts from the hero's 1 and gives 1 + 1 + 1 / 14, about
    // 2.07.
    EXPECT_NEAR(data().getPower(1, 1), 1 + 1 + 1.0 / 14, kStored);
    EXPECT_EQ(data().getCoin(), 3u);
    // readText gives back its second argument when the key has no value. A dia level-up must not
    // record a coin price, because the next coin price builds on the last one paid.
    EXPECT_EQ(data().readText("chara_1_prev_coin", "unwritten"), "unwritten");
    EXPECT_TRUE(openDialogs<DiaUseLevelUpAskDialog>().empty());
    EXPECT_TRUE(logged("UnderMenu::diaStrength id:1"));
}

TEST_F(StrengthTest, CoinEvolutionAtItsLevelMultipliesThePowerAndRedressesTheHero) {
    data().setLevel(1, 25);  // the first evolution row: "evoLevel" 25, "evoRemuneration" 2.0
    data().setPower(1, 100);
    data().setCoin(5000);
    cachePrice(1, 25, 1000);
    start();
    Button* button = strengthBtn(1);
    EXPECT_TRUE(button->getChildByName("evolution")->isVisible());
    EXPECT_FALSE(button->getChildByName("attackUpIcon")->isVisible());
    EXPECT_FALSE(buttonLabel(1, "attackUpLabel")->isVisible());
    EXPECT_EQ(buttonLabel(1, "coinLabel")->getString(), meisu(2000));
    EXPECT_TRUE(button->isEnabled());

    tapNode(button);
    EXPECT_EQ(data().getEvolutionNo(1), 2);
    EXPECT_NEAR(data().getPower(1, 1), 200, kStored);
    EXPECT_EQ(data().getCoin(), 3000u);
    EXPECT_EQ(data().getLevel(1), 25);
    EXPECT_EQ(data().getTotalEvolutionCount(), 1);
    // The save and the figure are checked separately: the hero already standing in the scene must
    // take on the new evolution without a restart.
    EXPECT_EQ(game_->getHero()->getCurrentEvoInfo().at("evoNo").asInt(), 2);
    EXPECT_EQ(openDialogs<CharacterDetailDialog>().size(), 1u);
    EXPECT_EQ(rowLabel("attack-1")->getString(), meisu(200, "/TAP"));
    // The next evolution comes at level 50: back to buying levels.
    EXPECT_FALSE(strengthBtn(1)->getChildByName("evolution")->isVisible());
    EXPECT_TRUE(buttonLabel(1, "attackUpLabel")->isVisible());
}

// The dia evolution is tried with 4 dia, one too few, and then with exactly 5. Ten coins are too
// few for the evolution, so the dia button is the one that answers.
TEST_F(StrengthTest, DiaEvolutionTakesFiveDiaAndNoCoins) {
    data().setLevel(1, 25);
    data().setPower(1, 100);
    data().setCoin(10);
    common::PointManager::setAddPoint(4);
    start();
    ASSERT_FALSE(strengthBtn(1)->isEnabled());

    tapNode(dialogBtn(1));
    EXPECT_EQ(commonDialogs("dia_shortage"), 1u);
    EXPECT_TRUE(openDialogs<DiaUseEvolAskDialog>().empty());
    EXPECT_TRUE(logged("進化用のダイアログを表示"));
    closeDialogs();

    common::PointManager::setAddPoint(1);
    tapNode(dialogBtn(1));
    ASSERT_EQ(openDialogs<DiaUseEvolAskDialog>().size(), 1u);
    DiaUseEvolAskDialog* ask = openDialogs<DiaUseEvolAskDialog>().front();
    settle();
    EXPECT_NE(ask->getAskLabel()->getString().find("5"), std::string::npos);
    press(ask, "onYes");
    EXPECT_EQ(common::PointManager::getPointCount(), 0);
    EXPECT_EQ(data().getEvolutionNo(1), 2);
    EXPECT_NEAR(data().getPower(1, 1), 200, kStored);
    EXPECT_EQ(data().getCoin(), 10u);
    // The total count rises with an evolution paid in coins, where it becomes 1, but not with one
    // paid in dia.
    EXPECT_EQ(data().getTotalEvolutionCount(), 0);
    EXPECT_EQ(openDialogs<CharacterDetailDialog>().size(), 1u);
}

TEST_F(StrengthTest, DiaSpentWhileTheQuestionIsOpenBuysNothing) {
    // The question opens with enough dia; before yes the dia go elsewhere (another dialog's purchase).
    const struct Case {
        const char* question;
        int level, price;
    } cases[] = {{"level-up", 1, 2}, {"evolution", 25, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // Each case needs an untouched save and scene, which the framework provides once per test,
        // so the fixture is torn down and set up by hand. Nodes from the case before are gone
        // after this.
        TearDown();
        SetUp();
        data().setLevel(1, c.level);
        data().setPower(1, 100);
        common::PointManager::setAddPoint(c.price);
        start();
        tapNode(dialogBtn(1));
        // The sum must be 1: exactly one of the two questions is open, whichever the level calls
        // for. This also guarantees that the front() calls below have an element.
        ASSERT_EQ(openDialogs<DiaUseLevelUpAskDialog>().size() + openDialogs<DiaUseEvolAskDialog>().size(),
                  1u);
        // Both branches of the conditional need a common type, so one is cast to the shared base
        // and the other converts by itself.
        DiaUseAskDialog* ask = openDialogs<DiaUseLevelUpAskDialog>().empty()
                                   ? static_cast<DiaUseAskDialog*>(openDialogs<DiaUseEvolAskDialog>().front())
                                   : openDialogs<DiaUseLevelUpAskDialog>().front();
        settle();
        // One dia goes while the question stays open, leaving 1 of 2 or 4 of 5. Yes must therefore
        // count the dia again and not rely on the count made when the question opened.
        ASSERT_TRUE(common::PointManager::setUsePoint(1));
        press(ask, "onYes");
        EXPECT_EQ(commonDialogs("dia_shortage"), 1u);
        EXPECT_EQ(common::PointManager::getPointCount(), c.price - 1);
        EXPECT_EQ(data().getLevel(1), c.level);
        EXPECT_EQ(data().getEvolutionNo(1), 1);
        EXPECT_NEAR(data().getPower(1, 1), 100, kStored) << "nothing bought";
    }
}

TEST_F(StrengthTest, AStalePressWithTooFewCoinsBuysNothing) {
    // The row was drawn when the coins covered the price; by the press they no longer do.
    const struct Case {
        const char* what;
        int level;
        unsigned long long cachedPrice, coinsAtPress;
    } cases[] = {{"level-up", 1, 40, 39}, {"evolution", 25, 1000, 1999}};  // an evolution costs twice
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        data().setLevel(1, c.level);
        data().setPower(1, 100);
        data().setCoin(5000);
        cachePrice(1, c.level, c.cachedPrice);
        start();
        ASSERT_TRUE(strengthBtn(1)->isEnabled());
        // The coins drop without a redraw, so the button stays enabled and the tap gets through.
        // At 39 against 40, and 1999 against 2 * 1000, they are one coin short, and the purchase
        // itself has to notice.
        data().setCoin(c.coinsAtPress);

        tapNode(strengthBtn(1));
        EXPECT_EQ(data().getCoin(), c.coinsAtPress);
        EXPECT_EQ(data().getLevel(1), c.level);
        EXPECT_EQ(data().getEvolutionNo(1), 1);
        EXPECT_NEAR(data().getPower(1, 1), 100, kStored) << "nothing bought";
        EXPECT_EQ(data().getTotalEvolutionCount(), 0);
        EXPECT_TRUE(openDialogs<CharacterDetailDialog>().empty());
        EXPECT_FALSE(strengthBtn(1)->isEnabled()) << "the row now says what the coins afford";
    }
}

TEST_F(StrengthTest, NoAnswerTakesNothing) {
    data().setLevel(1, 25);
    // Five dia are exactly enough for the evolution, so nothing but the answer no keeps it from
    // happening.
    common::PointManager::setAddPoint(5);
    start();
    tapNode(dialogBtn(1));
    ASSERT_EQ(openDialogs<DiaUseEvolAskDialog>().size(), 1u);
    settle();
    press(openDialogs<DiaUseEvolAskDialog>().front(), "onNo");
    EXPECT_TRUE(openDialogs<DiaUseEvolAskDialog>().empty());
    EXPECT_EQ(common::PointManager::getPointCount(), 5);
    EXPECT_EQ(data().getEvolutionNo(1), 1);
}

TEST_F(StrengthTest, LastEvolutionShowsMaxAndOffersNothing) {
    data().setEvolutionNo(1, 5);
    data().setLevel(1, 1000);
    // Coins and dia are both plentiful, so the disabled buttons come from the last evolution being
    // complete and not from a shortage.
    data().setCoin(1000000);
    common::PointManager::setAddPoint(10);
    start();
    EXPECT_EQ(buttonLabel(1, "attackUpLabel")->getString(), "M A X");
    EXPECT_EQ(buttonLabel(1, "coinLabel")->getString(), "M A X");
    EXPECT_FALSE(strengthBtn(1)->isEnabled());
    EXPECT_FALSE(dialogBtn(1)->isEnabled());
    tapNode(strengthBtn(1));
    EXPECT_EQ(data().getLevel(1), 1000);
    EXPECT_EQ(data().getCoin(), 1000000u);
    EXPECT_TRUE(game_->getOverlayLayer()->getChildren().empty());
}

// Reaching level 300 first adds the usual gain and then multiplies by the evolution's own 5.0:
// (1400 + 1 + 100) * 5 = 7505. The dia level-up to 301 multiplies again, and both open the
// character detail.
TEST_F(StrengthTest, LevelCapMultipliesByTheOwnRemunerationAndLeavesOnlyDia) {
    data().setEvolutionNo(1, 5);  // "evoLevel" 1000, "evoRemuneration" 5.0
    data().setLevel(1, 299);
    data().setPower(1, 1400);
    data().setCoin(1000000);
    cachePrice(1, 299, 100);
    start();
    tapNode(strengthBtn(1));
    EXPECT_EQ(data().getLevel(1), 300);
    EXPECT_NEAR(data().getPower(1, 1), (1400 + 1 + 1400.0 / 14) * 5.0, kStored);
    EXPECT_EQ(data().getCoin(), 1000000u - 100);
    EXPECT_EQ(openDialogs<CharacterDetailDialog>().size(), 1u);
    EXPECT_FALSE(strengthBtn(1)->isEnabled()) << "coins buy no level from 300 on";
    EXPECT_TRUE(dialogBtn(1)->isEnabled());
    // No lone sword and no coin price: what two dia buy.
    EXPECT_FALSE(strengthBtn(1)->getChildByName("attackUpIcon")->isVisible());
    // From 7505 the next level gives (7505 + 1 + 7505 / 14) * 5, about 40210.36. Less the 7505
    // already there, that is a gain of about 32705.36, shown as 32705.
    EXPECT_EQ(buttonLabel(1, "attackUpLabel")->getString(), "+ " + meisu(32705));
    EXPECT_EQ(buttonLabel(1, "coinLabel")->getString(), "×2");
    Node* pill = strengthBtn(1)->getChildByName("coinBase");
    ASSERT_NE(pill->getChildByName("dia"), nullptr);
    ASSERT_NE(pill->getChildByName("coin"), nullptr);
    EXPECT_TRUE(pill->getChildByName("dia")->isVisible());
    EXPECT_FALSE(pill->getChildByName("coin")->isVisible());
    closeDialogs();

    // The power is read before the purchase, since the expected value is built on it.
    const double before = data().getPower(1, 1);
    common::PointManager::setAddPoint(2);
    tapNode(dialogBtn(1));
    ASSERT_EQ(openDialogs<DiaUseLevelUpAskDialog>().size(), 1u);
    settle();
    press(openDialogs<DiaUseLevelUpAskDialog>().front(), "onYes");
    EXPECT_EQ(data().getLevel(1), 301);
    EXPECT_NEAR(data().getPower(1, 1), (before + 1 + before / 14) * 5.0, kStored);
    EXPECT_EQ(openDialogs<CharacterDetailDialog>().size(), 1u);
}

TEST_F(StrengthTest, NoLevelIsSoldOnceThePowerCannotRise) {
    data().setEvolutionNo(1, 5);  // "evoLevel" 1000, "evoRemuneration" 5.0
    data().setLevel(1, 400);
    // The first level-up gives about 5.36e307. The second would give about 2.87e308, beyond the
    // largest double of about 1.80e308, so it must stop at that largest value and not become
    // infinite.
    data().setPower(1, 1e307);
    // Two level-ups take 4 dia and leave 2, enough for a third, so its refusal cannot come from a
    // shortage.
    common::PointManager::setAddPoint(6);
    start();
    // The first two dia level-ups raise the power, the second to the largest there is.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(dialogBtn(1)->isEnabled());
        tapNode(dialogBtn(1));
        ASSERT_EQ(openDialogs<DiaUseLevelUpAskDialog>().size(), 1u);
        settle();
        press(openDialogs<DiaUseLevelUpAskDialog>().front(), "onYes");
        closeDialogs();
    }
    EXPECT_EQ(data().getLevel(1), 402);
    EXPECT_EQ(common::PointManager::getPointCount(), 2);
    const std::string stored = data().readText("chara_1_power", "");
    EXPECT_EQ(stored.find("inf"), std::string::npos) << stored;
    // The comparison is exact: the saved text must read back as the very largest double, with
    // nothing lost, because that is the value at which selling stops.
    EXPECT_EQ(data().getPower(1, 1), std::numeric_limits<double>::max());

    // Nothing more to buy: the row says so and neither button answers.
    EXPECT_EQ(buttonLabel(1, "attackUpLabel")->getString(), "M A X");
    EXPECT_EQ(buttonLabel(1, "coinLabel")->getString(), "M A X");
    EXPECT_FALSE(strengthBtn(1)->isEnabled());
    EXPECT_FALSE(dialogBtn(1)->isEnabled());
    tapNode(dialogBtn(1));
    EXPECT_TRUE(game_->getOverlayLayer()->getChildren().empty());
    EXPECT_EQ(common::PointManager::getPointCount(), 2);
    EXPECT_EQ(data().getLevel(1), 402);

    // Nor for coins, below the cap, once the power is the largest.
    data().setEvolutionNo(1, 4);
    data().setLevel(1, 120);
    data().setCoin(1000000);
    // A price of 10 against a million coins leaves the power as the reason for the refusal.
    cachePrice(1, 120, 10);
    under().setStrengthBtn();
    EXPECT_FALSE(strengthBtn(1)->isEnabled());
    EXPECT_EQ(buttonLabel(1, "coinLabel")->getString(), "M A X");
    tapNode(strengthBtn(1));
    EXPECT_EQ(data().getCoin(), 1000000u);
    EXPECT_EQ(data().getLevel(1), 120);
}

// A node's box on the screen.
Rect screenBox(Node* node) {
    // The bounding box is in the parent's coordinates. Converting two opposite corners, and not
    // just the origin, brings the scale of the nodes above into the width and height. This holds
    // for nodes that are neither rotated nor mirrored.
    const Rect box = node->getBoundingBox();
    const Vec2 low = node->getParent()->convertToWorldSpace(box.origin);
    const Vec2 high =
        node->getParent()->convertToWorldSpace(box.origin + Vec2(box.size.width, box.size.height));
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

TEST_F(StrengthTest, ALevelOfAnyLengthKeepsClearOfTheAttackIcon) {
    struct Case {
        int evolution;
        int level;
        double power;
    };
    // Levels run from one digit to six and powers from 1 to 1.2e19, which is above the largest
    // signed 64-bit number, about 9.2e18, but still fits an unsigned one.
    const Case cases[] = {{1, 7, 1},    {2, 49, 98765},    {5, 300, 2.5e8},
                          {5, 1000, 1}, {5, 1000, 9.9e15}, {5, 123456, 1.2e19}};
    data().setCoin(10);
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        data().setEvolutionNo(1, c.evolution);
        data().setLevel(1, c.level);
        data().setPower(1, c.power);
        // The rows are drawn anew for the changed save, so the nodes are looked up after this call
        // in every round.
        under().initStrengthening();
        Node* levelLabel = rowLabel("level-1");
        // The icon and the power label share the name "attack-1": the icon is found directly among
        // the rows, the label through rowLabel.
        Node* attackIcon = rows()->getChildByName("attack-1");
        Node* powerLabel = rowLabel("attack-1");
        ASSERT_EQ(rowLabel("level-1")->getString(), std::to_string(c.level));
        EXPECT_FALSE(screenBox(levelLabel).intersectsRect(screenBox(attackIcon)));
        EXPECT_FALSE(screenBox(powerLabel).intersectsRect(screenBox(strengthBtn(1))));
        // A long level may be shrunk to fit, but not below three tenths of its size.
        EXPECT_GE(levelLabel->getScale(), 0.3f) << "still legible";
    }
}

TEST_F(StrengthTest, FellowRowAppearsWhenTheFellowJoins) {
    data().nextStage();
    data().nextStage();
    data().nextStage();
    data().nextStage();  // stage 5: the hero alone
    data().setCoin(1000);
    start();
    EXPECT_EQ(strengthBtn(2), nullptr);
    const float loneHeight = rows()->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(strengthBtn(1)->getPositionY(), loneHeight) << "the top row starts at the top";

    // The stage moves on first, so that createFellows finds the stage at which the second
    // character belongs to the party.
    game_->nextStage();
    game_->createFellows();
    closeDialogs();
    ASSERT_NE(strengthBtn(2), nullptr);
    EXPECT_FLOAT_EQ(strengthBtn(1)->getPositionY(), rows()->getInnerContainerSize().height);
    EXPECT_FLOAT_EQ(strengthBtn(1)->getPositionY() - strengthBtn(2)->getPositionY(), 100);
    // Below the rows the same room is left for the tab bar: two rows of 100 against one of 120.
    EXPECT_FLOAT_EQ(rows()->getInnerContainerSize().height - loneHeight, 2 * 100 - 120);
    EXPECT_EQ(rowLabel("attack-2")->getString(), meisu(5, "/秒"));
    EXPECT_TRUE(strengthBtn(2)->isEnabled());

    tapNode(strengthBtn(2));
    EXPECT_EQ(data().getLevel(2), 2);
    // The fellow starts at 5, so the gain is 5 + 5 / 14 and the power about 10.36, which the label
    // shows as 10. With no cached price the first level costs 50 here.
    EXPECT_NEAR(data().getPower(2, 5), 5 + 5 + 5.0 / 14, kStored);
    EXPECT_EQ(data().getCoin(), 1000u - 50);
    EXPECT_TRUE(hasEffect(game_->getFellowsNode()->getChildByTag(2)));
    EXPECT_EQ(under().getFelloPowerLabel()->getString(), meisu(10, "/秒"));
    // Buying for the fellow must leave the hero's level alone.
    EXPECT_EQ(data().getLevel(1), 1);
}

TEST_F(StrengthTest, RowPictureOpensTheCharacterDetail) {
    start();
    // The picture carries the character's id as its tag, while the other parts of a row are found
    // by name.
    Node* picture = rows()->getChildByTag(1);
    ASSERT_NE(picture, nullptr);
    tapNode(picture);
    EXPECT_EQ(openDialogs<CharacterDetailDialog>().size(), 1u);
    EXPECT_TRUE(logged("UnderMenu::onStrengthCharacter id:1"));
}

}  // namespace
}  // namespace strengthtest
