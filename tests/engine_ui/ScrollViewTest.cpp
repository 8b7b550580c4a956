// The scroll view: children in the inner container, taps versus drags on the buttons inside,
// coasting, bouncing at the ends, clipping of touches and drawing, and living inside a dialog.
#include <map>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

using namespace uitest;
using Type = Button::TouchEventType;

namespace {

class ScrollViewTest : public UiTest {
protected:
    // Like a menu page: a 600 × 400 window hanging from (20, 700), so it covers x 20–620 and
    // y 300–700, onto ten rows of 100 points. Row i is a 400 × 90 button whose top is at
    // 1000 − 100 (i − 1) in the container; at first rows 1–4 show (row 1 at y 610–700).
    RefPtr<ScrollView> makeList(Node* parent) {
        RefPtr<ScrollView> list = ScrollView::create(Size(600, 400));
        list->setAnchorPoint(Vec2(0, 1));
        list->setPosition(20, 700);
        list->setName("scrollView");
        list->setInnerContainerSize(Size(600, 1000));
        for (int i = 1; i <= 10; ++i) {
            RefPtr<Button> row = Button::create("row.png", "", "", Button::TextureResType::Plist);
            row->setAnchorPoint(Vec2(0, 1));
            row->setPosition(0, 1000 - 100.f * (i - 1));
            row->setTag(i);
            row->addTouchEventListener([this, i](Ref*, Type type) {
                if (type == Type::Ended) pressed_.push_back(i);
                if (type == Type::Canceled) cancelled_.push_back(i);
            });
            list->addChild(row, 0, "row-" + std::to_string(i));
        }
        parent->addChild(list);
        return list;
    }
    float offset(const ScrollView& list) const { return list.getInnerContainerPosition().y; }
    void settle() { frames(600); }

    std::vector<int> pressed_, cancelled_;
};

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainerAndTheTopShowsFirst) {
    RefPtr<ScrollView> list = makeList(scene_);
    Node* row3 = list->getChildByName("row-3");
    ASSERT_NE(row3, nullptr);
    EXPECT_EQ(row3->getParent(), list->getInnerContainer());
    EXPECT_EQ(list->getChildByTag<Button>(3), row3);
    EXPECT_EQ(list->getChildrenCount(), 10u);
    EXPECT_EQ(scene_->getChildByName<ScrollView>("scrollView")->getChildByName("row-10"),
              list->getChildByName("row-10"));

    EXPECT_EQ(offset(*list), -600);
    list->jumpToBottom();
    EXPECT_EQ(offset(*list), 0);
    list->setInnerContainerPosition(Vec2(0, 250));
    EXPECT_EQ(offset(*list), 0) << "positions are held between the ends";
    list->jumpToTop();
    EXPECT_EQ(offset(*list), -600);

    // Less content than window: it hangs from the top and does not scroll.
    list->setInnerContainerSize(Size(600, 150));
    EXPECT_EQ(offset(*list), 250);
    drag(Vec2(300, 500), Vec2(300, 650), 5);
    settle();
    EXPECT_EQ(offset(*list), 250);

    list->removeAllChildren();
    EXPECT_EQ(list->getChildrenCount(), 0u);
    EXPECT_EQ(list->getInnerContainer()->getParent(), list.get());
}

TEST_F(ScrollViewTest, TapFiresTheButtonUnderTheFingerAndADragDoesNot) {
    RefPtr<ScrollView> list = makeList(scene_);

    tap(Vec2(100, 650));
    EXPECT_EQ(pressed_, std::vector<int>{1});

    // A wobble shorter than the drag threshold is still a tap.
    pressed_.clear();
    drag(Vec2(100, 450), Vec2(100, 458), 2);
    EXPECT_EQ(pressed_, std::vector<int>{3});
    EXPECT_EQ(offset(*list), -600);

    // A drag: the content follows the finger and the row under it hears a cancel.
    pressed_.clear();
    drag(Vec2(100, 450), Vec2(100, 650), 4);
    EXPECT_TRUE(pressed_.empty());
    EXPECT_EQ(cancelled_, std::vector<int>{3});
    EXPECT_FLOAT_EQ(offset(*list), -400);
    EXPECT_FALSE(list->isDragging());
}

TEST_F(ScrollViewTest, FlickCoastsToRestBetweenTheEnds) {
    RefPtr<ScrollView> list = makeList(scene_);
    drag(Vec2(100, 350), Vec2(100, 450), 4);  // 100 points in 4 frames
    float released = offset(*list);
    EXPECT_FLOAT_EQ(released, -500);
    frames(1);
    EXPECT_GT(offset(*list), released);
    EXPECT_TRUE(list->isAutoScrolling());
    settle();
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_GT(offset(*list), released + 20);
    EXPECT_LE(offset(*list), 0);

    // Without inertia the content stops where the finger left it.
    list->jumpToTop();
    list->setInertiaScrollEnabled(false);
    drag(Vec2(100, 350), Vec2(100, 450), 4);
    settle();
    EXPECT_FLOAT_EQ(offset(*list), -500);

    // Lifting after the finger has rested carries no speed.
    list->setInertiaScrollEnabled(true);
    list->jumpToTop();
    drag(Vec2(100, 350), Vec2(100, 450), 4);
    dispatcher().dispatchTouchBegan(1, Vec2(100, 450));  // catch it...
    frames(1);
    dispatcher().dispatchTouchMoved(1, Vec2(100, 470));
    frames(30);  // ...drag a little and hold still
    dispatcher().dispatchTouchEnded(1, Vec2(100, 470));
    float held = offset(*list);
    settle();
    EXPECT_FLOAT_EQ(offset(*list), held);
}

TEST_F(ScrollViewTest, PullingPastAnEndResistsAndSpringsBackWithBounce) {
    struct Case {
        bool bounce;
        float whileHeld;
    };
    for (const Case c : {Case{true, -650}, Case{false, -600}}) {
        SCOPED_TRACE(c.bounce ? "bounce" : "no bounce");
        RefPtr<ScrollView> list = makeList(scene_);
        list->setBounceEnabled(c.bounce);
        // Pull the top edge down by 100: with bounce the content comes half as far.
        dispatcher().dispatchTouchBegan(1, Vec2(100, 600));
        for (int i = 1; i <= 4; ++i) {
            frames(1);
            dispatcher().dispatchTouchMoved(1, Vec2(100, 600 - 25.f * i));
        }
        EXPECT_FLOAT_EQ(offset(*list), c.whileHeld);
        dispatcher().dispatchTouchEnded(1, Vec2(100, 500));
        settle();
        EXPECT_EQ(offset(*list), -600);
        EXPECT_FALSE(list->isAutoScrolling());

        // A hard flick toward the bottom end: with bounce it overshoots, then settles on the end.
        float furthest = offset(*list);
        dispatcher().dispatchTouchBegan(1, Vec2(100, 310));
        frames(1);
        dispatcher().dispatchTouchMoved(1, Vec2(100, 500));
        frames(1);
        dispatcher().dispatchTouchMoved(1, Vec2(100, 690));
        dispatcher().dispatchTouchEnded(1, Vec2(100, 690));
        for (int i = 0; i < 600; ++i) {
            frames(1);
            furthest = std::max(furthest, offset(*list));
        }
        EXPECT_EQ(offset(*list), 0);
        if (c.bounce)
            EXPECT_GT(furthest, 0);
        else
            EXPECT_EQ(furthest, 0);
        list->removeFromParent();
    }
}

TEST_F(ScrollViewTest, RowsOutsideTheWindowAreNeitherPressedNorDrawnOutsideIt) {
    RefPtr<ScrollView> list = makeList(scene_);
    std::vector<std::string> below;
    RefPtr<TouchListener> underneath = TouchListener::create();
    underneath->onTouchBegan = [&](Touch*) {
        below.push_back("began");
        return false;
    };
    dispatcher().addListenerWithFixedPriority(underneath, 1);

    tap(Vec2(100, 250));  // row 5 lies here, clipped away
    EXPECT_TRUE(pressed_.empty());
    EXPECT_EQ(below.size(), 1u) << "outside the window the touch goes on";

    tap(Vec2(550, 650));  // in the window, beside the rows
    EXPECT_TRUE(pressed_.empty());
    EXPECT_EQ(below.size(), 1u) << "the window keeps its touches from what lies below";

    renderer_->setRecording(true);
    director_->drawScene();
    const Texture* rowTexture = SpriteFrameCache::getInstance()->findSpriteFrame("row.png")->getTexture();
    size_t rowBatches = 0;
    for (const auto& batch : renderer_->getBatches()) {
        if (batch.texture != rowTexture) continue;
        ++rowBatches;
        ASSERT_TRUE(batch.clip.has_value());
        EXPECT_EQ(*batch.clip, Rect(20, 300, 600, 400));
    }
    EXPECT_GT(rowBatches, 0u);
}

TEST_F(ScrollViewTest, ListInsideADialogScrollsAndTapsWhileTheDialogSwallowsTheRest) {
    RefPtr<Node> dialog = Node::create();
    dialog->setContentSize(Size(640, 1136));
    scene_->addChild(dialog, 10000);
    int backdrop = 0, field = 0;
    RefPtr<TouchListener> modal = TouchListener::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [&](Touch*) { return ++backdrop, true; };
    dispatcher().addListener(modal, dialog.get());
    dispatcher().setPriority(modal.get(), -129);
    RefPtr<TouchListener> battle = TouchListener::create();
    battle->onTouchBegan = [&](Touch*) { return ++field, true; };
    dispatcher().addListenerWithFixedPriority(battle, -126);
    RefPtr<ScrollView> list = makeList(dialog.get());

    tap(Vec2(100, 650));
    EXPECT_EQ(pressed_, std::vector<int>{1});
    drag(Vec2(100, 450), Vec2(100, 650), 4);
    EXPECT_FLOAT_EQ(offset(*list), -400);
    tap(Vec2(100, 900));  // outside the list
    EXPECT_EQ(backdrop, 1);
    EXPECT_EQ(field, 0);
}

}  // namespace
