// Node geometry: anchor, scale, clockwise rotation, ignore-anchor, nesting, conversions, bounds.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/Layer.h"

using namespace engine;
using NodeTransform = scenetest::SceneTest;

namespace {
// The text names the failing table row. The tolerance is absolute and leaves room for float
// rounding in the sines and cosines.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}
}  // namespace

TEST_F(NodeTransform, LocalTransformsPlaceTheAnchorOnThePosition) {
    struct Case {
        const char* what;
        Vec2 position, anchor;
        Size size;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
        Vec2 local, expected;  // a point in the node and where it lands in the parent
    };
    // The local point is taken relative to the anchor, scaled, turned and then moved to the
    // position. For "scale about anchor", (100, 50) - (50, 25) = (50, 25), scaled to (100, 75),
    // lands on (200, 175). A clockwise quarter turn maps (x, y) to (y, -x). Ignoring the anchor
    // changes only what the position refers to, since scaling still happens about it: (100, 100)
    // lies 50 from the centre, shrinks to 25 and lands on 75.
    const Case cases[] = {
        {"plain offset", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {5, 5}, {15, 25}},
        {"centre anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {50, 25}, {100, 100}},
        {"corner of centred", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {0, 0}, {50, 75}},
        {"scale about anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, false, {100, 50}, {200, 175}},
        {"clockwise quarter turn", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {0, 10}, {10, 0}},
        {"clockwise quarter turn x", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {10, 0}, {0, -10}},
        {"turn about centre", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 180, false, {20, 20}, {40, 40}},
        {"ignore anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, true, {0, 0}, {10, 20}},
        {"ignore anchor scaled", {0, 0}, {0.5f, 0.5f}, {100, 100}, 0.5f, 0.5f, 0, true, {100, 100}, {75, 75}},
    };
    for (const Case& c : cases) {
        auto node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.expected, c.what);
    }
}

TEST_F(NodeTransform, WorldTransformComposesParentsAndConvertsBothWays) {
    auto outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2);
    auto inner = Node::create();
    inner->setPosition(10, 0);
    inner->setRotation(90);
    outer->addChild(inner);
    scene->addChild(outer);

    // The inner node turns (0, 5) into (5, 0) and moves it to (15, 0). The outer one doubles that
    // to (30, 0) and adds (100, 200), giving (130, 200).
    expectNear(inner->convertToWorldSpace({0, 5}), {130, 200}, "to world");
    expectNear(inner->convertToNodeSpace({130, 200}), {0, 5}, "to node");

    // A change of the parent reaches the child's world transform without touching the child.
    outer->setPosition(0, 0);
    expectNear(inner->convertToWorldSpace({0, 5}), {30, 0}, "after parent moved");
}

TEST_F(NodeTransform, BoundingBoxCoversTheTransformedContent) {
    auto node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 300);
    node->setScale(0.5f);
    // The content shrinks to 50 by 25 around the anchor at (200, 300), so the box starts at 200 -
    // 25 = 175 and 300 - 12.5 = 287.5.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3);
    EXPECT_NEAR(box.origin.y, 287.5, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 25, 1e-3);

    // The box stays aligned with the parent's axes, so a quarter turn swaps its width and height.
    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.size.width, 25, 1e-3);
    EXPECT_NEAR(box.size.height, 50, 1e-3);
}

TEST_F(NodeTransform, ScenesAndLayersFillTheWindowFromTheirOrigin) {
    director->setFrameSize({1080, 1920});
    // The window size must be settled before the layer is created, because the layer takes its
    // size from it. FixedWidth gives a height of 1137.78 here, not the 1136 asked for, so the
    // check tells the window size from the design size.
    director->setDesignResolutionSize({640, 1136}, ResolutionPolicy::FixedWidth);
    auto layer = Layer::create();
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_NEAR(layer->getContentSize().height, 1920 * 640.0f / 1080, 1e-3);
    layer->setPosition(0, 0);
    expectNear(layer->getNodeToParentTransform().apply({0, 0}), {0, 0}, "layer origin");
}
