// Menus: the item under the finger is selected and the one under it at the end fires; images
// swap with the state, and the normal image can be replaced (tab pictures).
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

using namespace uitest;

namespace {

// Holds one menu with two tabs, and fired_ collects the tab number of each callback in order. The
// tests send touches through the dispatcher instead of calling the items, so the menu's own choice
// of item is what gets tested.
class MenuTest : public UiTest {
protected:
    void SetUp() override {
        // The base goes first: it registers the tab pictures as frames and creates scene_, both
        // needed below.
        UiTest::SetUp();
        menu_ = Menu::create();
        scene_->addChild(menu_);
        // Two tabs of 110 × 90, centred at (100, 100) and (300, 100).
        for (int tab = 1; tab <= 2; ++tab) {
            // tab is captured by value, since the callback outlives the loop variable.
            RefPtr<MenuItemImage> item = MenuItemImage::create("tab_off.png", "tab_on.png", "",
                                                               [this, tab](Ref*) { fired_.push_back(tab); });
            item->setTag(tab);
            item->setPosition(-100 + 200.f * tab, 100);
            menu_->addChild(item);
            items_.push_back(item);
        }
    }
    RefPtr<Menu> menu_;
    std::vector<RefPtr<MenuItemImage>> items_;
    std::vector<int> fired_;
};

// The last point picks the item, but the first must lie on an item too. The tabs cover x 45–155
// and 245–355, so a touch that begins at x 200 is in the gap and fires nothing, though it lifts
// over the second tab at x 300.
TEST_F(MenuTest, TheItemUnderTheFingerWhenItLiftsFires) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down, moves..., up
        std::vector<int> fired;
    };
    const Case cases[] = {
        {"tap on the first", {{100, 100}, {100, 100}}, {1}},
        {"slide from the first onto the second", {{100, 100}, {200, 100}, {300, 110}}, {2}},
        {"slide off every item", {{100, 100}, {100, 300}}, {}},
        {"slide off and back", {{300, 100}, {300, 300}, {300, 90}}, {2}},
        {"between the items", {{200, 100}, {300, 100}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired_.clear();
        dispatcher().dispatchTouchBegan(1, c.path.front());
        // Only the points between the first and the last are moves. A two-point path sends none,
        // so the end at (100, 300) must itself notice that the finger has left the item.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) dispatcher().dispatchTouchMoved(1, c.path[i]);
        dispatcher().dispatchTouchEnded(1, c.path.back());
        EXPECT_EQ(fired_, c.fired);
        EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTest, HiddenOrDisabledItemsAndMenusDoNotFire) {
    items_[0]->setVisible(false);
    items_[1]->setEnabled(false);
    tap(Vec2(100, 100));
    tap(Vec2(300, 100));
    EXPECT_TRUE(fired_.empty());

    items_[0]->setVisible(true);
    menu_->setEnabled(false);
    tap(Vec2(100, 100));
    EXPECT_TRUE(fired_.empty());
    menu_->setEnabled(true);
    tap(Vec2(100, 100));
    EXPECT_EQ(fired_, std::vector<int>{1});
}

TEST_F(MenuTest, SelectedImageShowsWhilePressedAndTheNormalImageCanBeReplaced) {
    MenuItemImage* item = items_[0].get();
    Node* normal = item->getNormalImage();
    Node* selected = item->getSelectedImage();
    EXPECT_EQ(item->getContentSize(), Size(110, 90));

    dispatcher().dispatchTouchBegan(1, Vec2(100, 100));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    dispatcher().dispatchTouchEnded(1, Vec2(100, 100));
    EXPECT_FALSE(selected->isVisible());
    EXPECT_TRUE(normal->isVisible());

    // The under menu gives an open tab a new sprite of its open picture.
    size_t children = item->getChildrenCount();
    // The new sprite exists before the old image is let go, so their addresses differ. From here
    // on normal may point to a destroyed node and is fit only for comparing.
    item->setNormalImage(Sprite::createWithSpriteFrameName("tab_on.png"));
    EXPECT_NE(item->getNormalImage(), normal);
    EXPECT_EQ(item->getChildrenCount(), children) << "the old image leaves the item";
    EXPECT_EQ(item->getContentSize(), Size(120, 100));
    EXPECT_EQ(item->getNormalImage()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(item->getNormalImage()->isVisible());

    item->setNormalSpriteFrame(SpriteFrameCache::getInstance()->findSpriteFrame("tab_off.png"));
    EXPECT_EQ(item->getContentSize(), Size(110, 90));
    tap(Vec2(100, 100));
    // One 1 comes from the press and release above, the other from the tap after both swaps.
    EXPECT_EQ(fired_, (std::vector<int>{1, 1}));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    Menu* menu = menu_.get();
    // The menu is captured as a plain pointer, because a RefPtr held by its own item's callback
    // would keep it alive. The push comes before the removal, which may destroy the item and this
    // closure with it.
    items_[0]->setCallback([this, menu](Ref*) {
        fired_.push_back(1);
        menu->removeFromParent();
    });
    menu_ = nullptr;
    items_.clear();  // the scene holds the menu, the menu its items

    tap(Vec2(100, 100));
    tap(Vec2(100, 100));
    EXPECT_EQ(fired_, std::vector<int>{1});
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

}  // namespace
