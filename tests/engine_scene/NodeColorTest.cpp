// Opacity and colour: a node's own values, and what it shows once cascading parents multiply in.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"

using namespace engine;
using NodeColor = scenetest::SceneTest;

TEST_F(NodeColor, CascadeMultipliesOpacityAndColourDownTheTree) {
    auto root = Node::create();
    auto middle = Node::create();
    auto leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    leaf->setOpacity(128);
    leaf->setColor({255, 128, 0});

    // Without cascading every node shows its own values.
    root->setOpacity(51);
    root->setColor({0, 255, 255});
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);

    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    middle->setCascadeOpacityEnabled(true);
    middle->setCascadeColorEnabled(true);
    EXPECT_EQ(middle->getDisplayedOpacity(), 51);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128 * 51 / 255);
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{0, 128, 0}));
    EXPECT_EQ(leaf->getOpacity(), 128);  // its own value is untouched

    // A fade of the root reaches the leaf at once; a newcomer starts with the cascade applied.
    root->setOpacity(255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    root->setOpacity(0);
    auto late = Node::create();
    middle->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 0);

    // Switching the cascade off gives the children their own values back.
    middle->setCascadeOpacityEnabled(false);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
}

TEST_F(NodeColor, LeavingACascadingParentDropsItsTint) {
    auto parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 0});
    auto child = Node::create();
    parent->addChild(child);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 0}));
    parent->removeChild(child, false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
}
