// The push button: when touch-up-inside fires, its looks per state, and closing its own dialog
// from the callback.
#include <vector>

#include "UiFixture.h"
#include "engine/scene/TouchListener.h"
#include "engine/ui/ControlButton.h"

using namespace uitest;

namespace {

// Each test gets a new fixture, so fired_ starts at 0 and counts the callbacks of all buttons made
// by makeButton() in that test. The callback captures the fixture, which therefore has to outlive
// the buttons.
class ControlButtonTest : public UiTest {
protected:
    // A 200 × 80 button centred at (320, 600): x 220–420, y 560–640.
    RefPtr<ControlButton> makeButton() {
        RefPtr<ControlButton> button =
            ControlButton::create("OK", Sprite::createWithSpriteFrameName("button/bottan_on.png"));
        button->setPosition(320, 600);
        button->setTouchUpInsideCallback([this](Ref*) { ++fired_; });
        scene_->addChild(button);
        return button;
    }
    int fired_ = 0;
};

TEST_F(ControlButtonTest, TouchUpInsideFiresOnlyForATouchThatBeganAndEndedOnTheButton) {
    struct Case {
        const char* what;
        // The finger goes down at the first point, then moves to and lifts at the second.
        Vec2 down, up;
        bool enabled;
        int fired;
    };
    // The corner case stays one unit inside the edges: 221 and 561 against 220 and 560, 419 and
    // 639 against 420 and 640. Sliding to y 700 leaves the button, whose top edge is at 640.
    const Case cases[] = {
        {"inside to inside", {320, 600}, {330, 610}, true, 1},
        {"near the corner", {221, 561}, {419, 639}, true, 1},
        {"slides off before lifting", {320, 600}, {320, 700}, true, 0},
        {"begins outside, ends inside", {320, 700}, {320, 600}, true, 0},
        {"disabled", {320, 600}, {320, 600}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<ControlButton> button = makeButton();
        button->setEnabled(c.enabled);
        fired_ = 0;
        dispatcher().dispatchTouchBegan(1, c.down);
        // The move comes before the lift, so in the case that begins outside the finger does
        // travel onto the button, and that still must not fire.
        dispatcher().dispatchTouchMoved(1, c.up);
        dispatcher().dispatchTouchEnded(1, c.up);
        EXPECT_EQ(fired_, c.fired);
        EXPECT_FALSE(button->isHighlighted());
        // All the buttons sit at the same place and share fired_, so one left in the scene could
        // take the next case's touch.
        button->removeFromParent();
    }
}

TEST_F(ControlButtonTest, HighlightFollowsTheFingerAndTheLookFollowsTheState) {
    RefPtr<ControlButton> button = makeButton();
    EXPECT_EQ(button->getContentSize(), Size(200, 80));
    // Kept for the whole test: the later checks follow this one sprite through being darkened,
    // hidden, tinted and stretched.
    Sprite* normal = button->getBackgroundSpriteForState(ControlButton::State::Normal);
    button->setTitleColor(Color3B::YELLOW, ControlButton::State::Highlighted);

    dispatcher().dispatchTouchBegan(1, Vec2(320, 600));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getState(), ControlButton::State::Highlighted);
    EXPECT_NE(normal->getColor(), Color3B::WHITE) << "no highlighted picture: the normal one darkens";
    EXPECT_EQ(button->getTitleLabel()->getColor(), Color3B::YELLOW);
    dispatcher().dispatchTouchMoved(1, Vec2(320, 900));
    EXPECT_FALSE(button->isHighlighted());
    // Leaving the button does not end the touch: y 610 is back within 560–640, and the highlight
    // returns without a new press.
    dispatcher().dispatchTouchMoved(1, Vec2(320, 610));
    EXPECT_TRUE(button->isHighlighted());
    // Cancelled while the finger is on the button, so the missing callback is due to the cancel
    // and not to the position.
    dispatcher().dispatchTouchCancelled(1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(fired_, 0);
    EXPECT_EQ(normal->getColor(), Color3B::WHITE);

    // A picture of its own for a state replaces the normal one while in that state.
    ASSERT_TRUE(button->setBackgroundForState("pressed.png", ControlButton::State::Highlighted));
    dispatcher().dispatchTouchBegan(1, Vec2(320, 600));
    // With a picture of its own the state swaps sprites, so the normal one is hidden here instead
    // of darkened as it was above.
    EXPECT_EQ(button->getBackgroundSprite(),
              button->getBackgroundSpriteForState(ControlButton::State::Highlighted));
    EXPECT_FALSE(normal->isVisible());
    dispatcher().dispatchTouchEnded(1, Vec2(320, 600));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(fired_, 1);

    // Disabled without a disabled picture: the normal one in the disabled colour, the title grey.
    button->setDisabledColor(Color3B{90, 90, 90});
    button->setEnabled(false);
    EXPECT_EQ(button->getBackgroundSprite(), normal);
    EXPECT_EQ(normal->getColor(), (Color3B{90, 90, 90}));
    EXPECT_EQ(button->getTitleLabel()->getColor(), Color3B::GRAY);
    // A picture that cannot be found is reported by the return value.
    EXPECT_FALSE(button->setBackgroundForState("no-such-picture.png", ControlButton::State::Disabled));

    // A preferred size stretches the backgrounds and sizes the button.
    button->setPreferredSize(Size(300, 100));
    EXPECT_EQ(button->getContentSize(), Size(300, 100));
    // The stretch is the preferred size over the picture's own: 300 / 200 = 1.5 across and 100 /
    // 80 = 1.25 up. The sprite is centred again at half the new size, (150, 50).
    EXPECT_FLOAT_EQ(normal->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(normal->getScaleY(), 1.25f);
    EXPECT_EQ(normal->getPosition(), Vec2(150, 50));
}

TEST_F(ControlButtonTest, CallbackMayRemoveTheButtonsOwnDialog) {
    RefPtr<Node> dialog = Node::create();
    dialog->setContentSize(Size(640, 1136));
    RefPtr<TouchListener> backdrop = TouchListener::create();
    backdrop->setSwallowTouches(true);
    // The backdrop claims and swallows touches wherever they land, so the close button can fire
    // only if the touch is offered to it first.
    backdrop->onTouchBegan = [](Touch*) { return true; };
    dispatcher().addListenerWithFixedPriority(backdrop, -129, dialog.get());
    RefPtr<ControlButton> close =
        ControlButton::create(Sprite::createWithSpriteFrameName("button/bottan_on.png"));
    close->setPosition(320, 600);
    // A plain pointer copied into the callback. A RefPtr held there would make the dialog own
    // itself through its button, and capturing dialog by reference would find it null, since it is
    // cleared before the tap.
    Node* dialogNode = dialog.get();
    close->setTouchUpInsideCallback([&, dialogNode](Ref*) {
        ++fired_;
        dialogNode->removeFromParent();  // the last reference to the dialog and its button
    });
    dialog->addChild(close);
    scene_->addChild(dialog);
    // Once both references are dropped the scene alone keeps the dialog alive, so the removal
    // destroys the button while its own callback is still running.
    close = nullptr;
    dialog = nullptr;

    tap(Vec2(320, 600));
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // The test still holds the backdrop, so it can be asked after the dialog is gone. Its
    // registration was tied to the dialog node and must end with it.
    EXPECT_FALSE(backdrop->isRegistered());
    // The next touch finds nobody.
    tap(Vec2(320, 600));
    EXPECT_EQ(fired_, 1);
}

}  // namespace
