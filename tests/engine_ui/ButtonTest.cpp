// The picture button: the phases its listener hears, pictures per state, and a disabled button
// letting a tap through to the one under it.
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"

using namespace uitest;
using Type = Button::TouchEventType;

namespace {

class ButtonTest : public UiTest {
protected:
    // A 200 × 80 button centred at (320, 600).
    RefPtr<Button> makeButton(std::vector<Type>& heard) {
        RefPtr<Button> button = Button::create("button/bottan_on.png", "", "", Button::TextureResType::Plist);
        button->setPosition(320, 600);
        button->addTouchEventListener([&heard](Ref*, Type type) { heard.push_back(type); });
        scene_->addChild(button);
        return button;
    }
};

TEST_F(ButtonTest, ListenerHearsEveryPhaseAndAnEndOffTheButtonIsACancel) {
    std::vector<Type> heard;
    RefPtr<Button> button = makeButton(heard);

    tap(Vec2(320, 600));
    EXPECT_EQ(heard, (std::vector<Type>{Type::Began, Type::Ended}));

    heard.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(320, 600));
    EXPECT_TRUE(button->isHighlighted());
    dispatcher().dispatchTouchMoved(1, Vec2(320, 800));
    EXPECT_FALSE(button->isHighlighted());
    dispatcher().dispatchTouchEnded(1, Vec2(320, 800));
    EXPECT_EQ(heard, (std::vector<Type>{Type::Began, Type::Moved, Type::Canceled}));

    heard.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(320, 600));
    dispatcher().cancelAllTouches();
    EXPECT_EQ(heard, (std::vector<Type>{Type::Began, Type::Canceled}));

    heard.clear();
    tap(Vec2(100, 600));  // beside it
    button->setEnabled(false);
    tap(Vec2(320, 600));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ButtonTest, DisabledButtonOnTopLetsTheTapReachTheButtonBelow) {
    // The strengthening row: an invisible dia button laid over the coin button.
    std::vector<Type> coin, dia;
    RefPtr<Button> coinButton = makeButton(coin);
    RefPtr<Button> diaButton = makeButton(dia);
    diaButton->setOpacity(0);

    diaButton->setEnabled(false);
    tap(Vec2(320, 600));
    EXPECT_EQ(coin, (std::vector<Type>{Type::Began, Type::Ended}));
    EXPECT_TRUE(dia.empty());

    coin.clear();
    diaButton->setEnabled(true);
    tap(Vec2(320, 600));
    EXPECT_EQ(dia, (std::vector<Type>{Type::Began, Type::Ended}));
    EXPECT_TRUE(coin.empty()) << "an enabled button swallows its touch";
}

TEST_F(ButtonTest, PicturesFollowTheStateAndTheNormalOneCanBeReloaded) {
    std::vector<Type> heard;
    RefPtr<Button> button = makeButton(heard);
    Sprite* normal = button->getNormalRenderer();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(200, 80));

    // The page-button look: the disabled texture is loaded as the normal one.
    button->setEnabled(false);
    ASSERT_TRUE(button->loadTextureNormal("button/bottan.png", Button::TextureResType::Plist));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getNormalTextureName(), "button/bottan.png");
    EXPECT_EQ(button->getNormalRenderer()->getSpriteFrame(),
              SpriteFrameCache::getInstance()->findSpriteFrame("button/bottan.png"));
    EXPECT_EQ(button->getNormalRenderer(), normal) << "the same sprite, so its place and children stay";

    // A picture that is not there keeps the old one.
    EXPECT_FALSE(button->loadTextureNormal("missing.png", Button::TextureResType::Plist));
    EXPECT_EQ(button->getNormalTextureName(), "button/bottan.png");

    // The normal picture's size becomes the button's; the pictures stay centred.
    button->setEnabled(true);
    ASSERT_TRUE(button->loadTextureNormal("tab_on.png", Button::TextureResType::Plist));
    EXPECT_EQ(button->getContentSize(), Size(120, 100));
    EXPECT_EQ(normal->getPosition(), Vec2(60, 50));

    // A pressed picture shows while the finger is on the button.
    ASSERT_TRUE(button->loadTexturePressed("pressed.png", Button::TextureResType::Plist));
    dispatcher().dispatchTouchBegan(1, Vec2(320, 600));
    EXPECT_FALSE(normal->isVisible());
    dispatcher().dispatchTouchEnded(1, Vec2(320, 600));
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(ButtonTest, HandlerMayRemoveTheButton) {
    int ended = 0;
    RefPtr<Button> button = Button::create("button/bottan_on.png", "", "", Button::TextureResType::Plist);
    button->setPosition(320, 600);
    button->addTouchEventListener([&](Ref* sender, Type type) {
        if (type != Type::Ended) return;
        ++ended;
        static_cast<Node*>(sender)->removeFromParent();
    });
    scene_->addChild(button);
    button = nullptr;  // the scene holds the only reference

    tap(Vec2(320, 600));
    tap(Vec2(320, 600));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

}  // namespace
