// The under menu's shell as the battle needs it: the panel opening over the field (which moves the
// line above which taps count), one page per tab, the tab pictures, the read-outs, the button look.
#include "BattleFixture.h"
#include "common/CommFunc.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItemSprite.h"

namespace battletest {
namespace {

// Opens and closes the under menu in a running battle, and checks its effect on the field's tap
// line, the pages, the tab pictures and the button backgrounds. SetUp starts the battle, so each
// test begins with a live menu. Tabs are found by their tag number, and pictures are judged by the
// frame they display. The panel slides, so a test advances time before it reads a position or
// taps.
class UnderMenuShellTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        runBattle();
    }
    UnderMenu& under() { return *game_->getUnderMenu(); }
    MenuItemSprite* tab(int number) {
        return dynamic_cast<MenuItemSprite*>(under().getMenus()->getChildByTag(number));
    }
    // Whether the tab shows the named frame.
    bool showsFrame(int number, const std::string& frame) {
        auto* image = dynamic_cast<Sprite*>(tab(number)->getNormalImage());
        // The cached frame is what gets compared. An image that is missing or is not a sprite
        // counts as not showing it.
        return image && image->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
};

TEST_F(UnderMenuShellTest, OpenPanelRaisesTheTapLineAndShowsOnePage) {
    under().onMenu(tab(1));
    // Long enough for the slide to finish; the position and the tap line are read only after that.
    advance(0.35f);
    EXPECT_EQ(under().getUnderLayerBase()->getTag(), 1);
    // The first figure comes to 551, so the cap of 500 decides the height.
    EXPECT_FLOAT_EQ(under().getUnderLayerBase()->getPositionY(), 500);  // min(1136 - 585, 500)
    for (int page = 1; page <= 5; ++page) EXPECT_EQ(under().getPage(page)->isVisible(), page == 1) << page;
    EXPECT_TRUE(showsFrame(1, "lvup_button_on.png"));
    EXPECT_TRUE(showsFrame(2, "shop_button_off.png"));

    const auto taps = data().getTotalTapCount();
    // A height of 480 lies above the closed menu's line at 360 but below the open panel's top at
    // 500, so only the open panel can refuse it.
    tapField(480);
    EXPECT_EQ(data().getTotalTapCount(), taps) << "the open panel covers the field up to its top";
    tapField(501);
    EXPECT_EQ(data().getTotalTapCount(), taps + 1);

    under().onUnderLayerToggle(nullptr);
    advance(0.35f);
    EXPECT_EQ(under().getUnderLayerBase()->getTag(), 0);
    EXPECT_FLOAT_EQ(under().getUnderLayerBase()->getPositionY(), UnderMenu::kClosedY);
    // Closing must not leave the lit picture of tab 1 on any tab, whichever tab opened the panel.
    for (int number = 1; number <= 5; ++number) EXPECT_FALSE(showsFrame(number, "lvup_button_on.png"));
    EXPECT_TRUE(showsFrame(1, "lvup_button_off.png"));
    // The line has dropped back to 360, so a tap at 361 counts again.
    tapField(361);
    EXPECT_EQ(data().getTotalTapCount(), taps + 2);
}

TEST_F(UnderMenuShellTest, ReadOutsAndButtonLook) {
    // The label cuts the fraction before formatting, so 12345.9 reads as 12345 and is shown as
    // 1.2万/TAP.
    data().setPower(1, 12345.9);
    under().setHeroPowerLabel();
    EXPECT_EQ(under().getHeroPowerLabel()->getString(), common::CommFunc::numberFormatMeisu(12345LL, "/TAP"));
    EXPECT_EQ(under().getFelloPowerLabel()->getString(), common::CommFunc::numberFormatMeisu(0LL, "/秒"));

    auto button = ControlButton::create(Sprite::create());
    UnderMenu::setBtnEnable(button.get(), false);
    EXPECT_FALSE(button->isEnabled());
    auto* frames = SpriteFrameCache::getInstance();
    // Disabling also replaces the background of the Normal state, so the look is tested there and
    // not under a disabled state.
    EXPECT_TRUE(button->getBackgroundSpriteForState(ControlButton::State::Normal)
                    ->isFrameDisplayed(frames->getSpriteFrameByName("button/bottan.png")));
    UnderMenu::setBtnEnable(button.get(), true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->getBackgroundSpriteForState(ControlButton::State::Normal)
                    ->isFrameDisplayed(frames->getSpriteFrameByName("button/bottan_on.png")));
}

}  // namespace
}  // namespace battletest
