// The node tree: drawing order, lookup, removal, and the lifecycle calls as nodes join and leave
// a running scene, including handlers that change the tree while it is being walked.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/base/Log.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/scene/IntervalActions.h"

using namespace engine;
using scenetest::JournalNode;
using NodeTree = scenetest::SceneTest;

namespace {

// Reads the tags in the order getChildren gives, which the tests below expect to be the sorted z
// order.
std::vector<int> tagsOf(const Node& parent) {
    std::vector<int> tags;
    for (auto& child : parent.getChildren()) tags.push_back(child->getTag());
    return tags;
}

// Draw order as the renderer sees it, recorded by tag.
class OrderNode : public Node {
public:
    static RefPtr<OrderNode> create(int tag, std::vector<int>* drawn) {
        auto node = makeRef<OrderNode>();
        node->setTag(tag);
        node->drawn = drawn;
        return node;
    }
    // Records the tag instead of drawing, so the vector shows when visit reached this node
    // relative to its children. The vector is borrowed and must outlive the visit.
    void draw(Renderer&, const AffineTransform&) override { drawn->push_back(getTag()); }
    std::vector<int>* drawn = nullptr;
};

}  // namespace

TEST_F(NodeTree, ChildrenOrderByZThenInsertion) {
    auto parent = Node::create();
    parent->addChild(Node::create(), 5, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 5, 3);
    parent->addChild(Node::create(), 0, 4);
    parent->addChild(Node::create(), -1, 5);
    // Z -1 holds tags 2 and 5, z 0 holds 4 and z 5 holds 1 and 3, with equal values kept in the
    // order they were added.
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 5, 4, 1, 3}));

    // A new z moves the child among its new peers by its original insertion.
    parent->getChildByTag(1)->setLocalZOrder(-1);
    // Tag 1 was added before 2 and 5, so at z -1 it goes in front of them rather than to the end
    // of the group.
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{1, 2, 5, 4, 3}));
}

TEST_F(NodeTree, VisitDrawsNegativeZFirstThenSelfAndSkipsHidden) {
    std::vector<int> drawn;
    auto root = OrderNode::create(0, &drawn);
    root->addChild(OrderNode::create(1, &drawn), 1);
    root->addChild(OrderNode::create(2, &drawn), -2);
    root->addChild(OrderNode::create(3, &drawn), 0);
    auto hidden = OrderNode::create(4, &drawn);
    hidden->addChild(OrderNode::create(5, &drawn));
    hidden->setVisible(false);
    root->addChild(hidden, -1);

    NullRenderer renderer;
    root->visit(renderer, AffineTransform::identity());
    // Tag 2 has a negative z and comes before the root, tag 0. Tag 3 at z 0 comes after the root,
    // then tag 1. The hidden node takes its visible child 5 out of the drawing with it.
    EXPECT_EQ(drawn, (std::vector<int>{2, 0, 3, 1}));
}

TEST_F(NodeTree, FindsChildrenByTagAndNameAndRefusesASecondParent) {
    auto parent = Node::create();
    auto other = Node::create();
    auto child = Node::create();
    parent->addChild(child, 0, "scrollView");
    child->setTag(88);
    EXPECT_EQ(parent->getChildByName("scrollView"), child.get());
    EXPECT_EQ(parent->getChildByTag(88), child.get());
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    EXPECT_EQ(parent->getChildByTag<Scene>(88), nullptr);  // wrong type reads as absent

    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    other->addChild(child);
    // The sink holds a reference to the local vector, so it must be removed before the test ends,
    // or a later log line would write to a destroyed object.
    setLogSink(nullptr);
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("already has a parent"), std::string::npos);
}

TEST_F(NodeTree, EnterAndExitReachTheWholeSubtreeInOrder) {
    auto a = JournalNode::create("a", &journal);
    auto b = JournalNode::create("b", &journal);
    a->addChild(b);
    EXPECT_FALSE(a->isRunning());

    scene->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    // Nothing was journalled while a and b were outside a running scene. Entering then makes two
    // passes over the subtree, and children write first because JournalNode logs after its base
    // call.
    EXPECT_EQ(journal, (std::vector<std::string>{"b:enter", "a:enter", "b:shown", "a:shown"}));

    journal.clear();
    a->removeFromParent();
    EXPECT_FALSE(b->isRunning());
    // Leaving, exit and cleanup are three separate passes, each finished for the whole subtree
    // before the next begins. No destruction follows, because the local references still hold both
    // nodes.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:leaving", "b:leaving", "a:exit", "b:exit", "a:cleanup",
                                                 "b:cleanup"}));
}

TEST_F(NodeTree, RemovalWithoutCleanupKeepsActionsForTheNextParent) {
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    node->removeFromParent(false);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 0);  // paused while out of the scene
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    scene->addChild(node);
    frames(30);
    // Half of the one-second move gives 30 of 60. Had the action kept counting during the 30
    // frames off stage, the node would already be at 60.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);

    node->removeFromParent(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTree, HandlersThatChangeTheTreeDuringEnterAreSafe) {
    // During the first child's enter, it adds a sibling and removes the second child.
    struct Meddler : JournalNode {
        void onEnter() override {
            JournalNode::onEnter();
            Node* parent = getParent();
            // The parent is in the middle of entering its children here, so both calls change the
            // list being walked. The walk must skip the removed child and enter the added one
            // exactly once.
            parent->removeChildByTag(2);
            parent->addChild(JournalNode::create("late", journal), 0, 3);
        }
    };
    auto holder = Node::create();
    // Built with makeRef because the inherited create would return a plain JournalNode, so the
    // name and journal are filled in by hand.
    auto meddler = makeRef<Meddler>();
    meddler->name = "meddler";
    meddler->journal = &journal;
    holder->addChild(meddler, 0, 1);
    holder->addChild(JournalNode::create("doomed", &journal), 0, 2);

    scene->addChild(holder);
    // The doomed child gets cleanup but no leave or exit, since it never entered. It is destroyed
    // only after "late:enter", so something still holds it beyond its removal.
    EXPECT_EQ(tagsOf(*holder), (std::vector<int>{1, 3}));
    // The removed child never entered; the late one entered once, and both survivors were shown.
    EXPECT_EQ(journal, (std::vector<std::string>{"meddler:enter", "doomed:cleanup", "late:enter",
                                                 "doomed:destroyed", "meddler:shown", "late:shown"}));
}

TEST_F(NodeTree, RemoveAllChildrenReleasesEveryChild) {
    size_t before = Node::getLiveNodeCount();
    // The scene is the only lasting owner of these nodes, so removing them must bring the live
    // count back to its starting value.
    for (int i = 0; i < 5; ++i) scene->addChild(JournalNode::create("n" + std::to_string(i), &journal));
    EXPECT_EQ(Node::getLiveNodeCount(), before + 5);
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Node::getLiveNodeCount(), before);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "n3:exit"), 1);
}

TEST_F(NodeTree, ParentDestroyedBeforeAHeldChildLeavesItOrphaned) {
    RefPtr<Node> child = Node::create();
    {
        auto parent = Node::create();
        parent->addChild(child);
    }
    // The child outlives its parent, so the dying parent has to clear the back pointer. Otherwise
    // it would dangle, and the next addChild would refuse the child as already having a parent.
    EXPECT_EQ(child->getParent(), nullptr);
    auto next = Node::create();
    next->addChild(child);
    EXPECT_EQ(child->getParent(), next.get());
}
