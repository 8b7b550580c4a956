// Actions: end states, time carried through sequences and repeats, eases, tags, pausing, and
// callbacks that remove or destroy the node they run on.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EaseActions.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"

using namespace engine;
using Actions = scenetest::SceneTest;

namespace {

// The properties that the interval actions under test may change. The case table fills it by
// position, so the field order must stay in step with the table and with stateOf. Rotation is kept
// as the node reports it, not folded into 0 to 360.
struct State {
    Vec2 position;
    float scaleX, scaleY, rotation;
    uint8_t opacity;
    Color3B color;
};

State stateOf(const Node& node) {
    return {node.getPosition(), node.getScaleX(),  node.getScaleY(),
            node.getRotation(), node.getOpacity(), node.getColor()};
}

}  // namespace

TEST_F(Actions, IntervalActionsReachTheirEndAndHalfwayPoints) {
    struct Case {
        const char* what;
        RefPtr<Action> action;
        State half, end;
    };
    // Every node starts at (100, 100), scale 2, rotation 350, opacity 200, colour (200, 100, 0).
    const Color3B start{200, 100, 0};
    // The end values show the less obvious rules. Rotating from 350 to 10 takes the short way,
    // +20, and so ends at 370. Scaling by multiplies the present scale: 2 × 3 = 6. Fading in
    // starts from the present opacity, not from 0: halfway between 200 and 255 is 227.5, written
    // as 228.
    const Case cases[] = {
        {"move by",
         MoveBy::create(1, {50, -20}),
         {{125, 90}, 2, 2, 350, 200, start},
         {{150, 80}, 2, 2, 350, 200, start}},
        {"move to",
         MoveTo::create(1, {0, 0}),
         {{50, 50}, 2, 2, 350, 200, start},
         {{0, 0}, 2, 2, 350, 200, start}},
        {"scale to",
         ScaleTo::create(1, 1),
         {{100, 100}, 1.5f, 1.5f, 350, 200, start},
         {{100, 100}, 1, 1, 350, 200, start}},
        {"scale by",
         ScaleBy::create(1, 2, 3),
         {{100, 100}, 3, 4, 350, 200, start},
         {{100, 100}, 4, 6, 350, 200, start}},
        {"rotate to the short way",
         RotateTo::create(1, 10),
         {{100, 100}, 2, 2, 360, 200, start},
         {{100, 100}, 2, 2, 370, 200, start}},
        {"rotate by",
         RotateBy::create(1, -350),
         {{100, 100}, 2, 2, 175, 200, start},
         {{100, 100}, 2, 2, 0, 200, start}},
        {"fade to",
         FadeTo::create(1, 100),
         {{100, 100}, 2, 2, 350, 150, start},
         {{100, 100}, 2, 2, 350, 100, start}},
        {"fade in",
         FadeIn::create(1),
         {{100, 100}, 2, 2, 350, 228, start},
         {{100, 100}, 2, 2, 350, 255, start}},
        {"fade out",
         FadeOut::create(1),
         {{100, 100}, 2, 2, 350, 100, start},
         {{100, 100}, 2, 2, 350, 0, start}},
        {"tint to",
         TintTo::create(1, 0, 200, 255),
         {{100, 100}, 2, 2, 350, 200, {100, 150, 128}},
         {{100, 100}, 2, 2, 350, 200, {0, 200, 255}}},
    };
    for (const Case& c : cases) {
        auto node = Node::create();
        node->setPosition(100, 100);
        node->setScale(2);
        node->setRotation(350);
        node->setOpacity(200);
        node->setColor(start);
        scene->addChild(node);
        node->runAction(c.action);
        // The first pass checks the halfway state and the second the end, on the same running
        // action. All properties are compared each time, so an action that disturbs one it does
        // not own fails as well.
        for (int pass = 0; pass < 2; ++pass) {
            // Thirty frames at 60 a second are half of each action's one second.
            frames(30);
            const State& expected = pass == 0 ? c.half : c.end;
            State actual = stateOf(*node);
            SCOPED_TRACE(std::string(c.what) + (pass == 0 ? " halfway" : " at the end"));
            EXPECT_NEAR(actual.position.x, expected.position.x, 1e-2);
            EXPECT_NEAR(actual.position.y, expected.position.y, 1e-2);
            EXPECT_NEAR(actual.scaleX, expected.scaleX, 1e-4);
            EXPECT_NEAR(actual.scaleY, expected.scaleY, 1e-4);
            EXPECT_NEAR(actual.rotation, expected.rotation, 1e-2);
            // Opacity and colour are whole bytes, so a halfway value such as 127.5 may go either
            // way; a difference of 1 is allowed.
            EXPECT_NEAR(actual.opacity, expected.opacity, 1);
            EXPECT_NEAR(actual.color.r, expected.color.r, 1);
            EXPECT_NEAR(actual.color.g, expected.color.g, 1);
            EXPECT_NEAR(actual.color.b, expected.color.b, 1);
        }
        // A finished action must be dropped in the frame in which it ends, not one frame later.
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what;
        node->removeFromParent();
    }
}

TEST_F(Actions, SequenceCarriesLeftoverTimeAndRunsInstantsInTheSameFrame) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {10, 0}),
                                     CallFunc::create([&] { ++calls; }), CallFunc::create([&] { ++calls; }),
                                     MoveBy::create(0.1f, {0, 10})));
    // Steps are chosen to end inside an action. After 0.15 s the first move is complete (10) and
    // the second is halfway (5), so x is 15.
    director->mainLoop(0.15f);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    director->mainLoop(0.1f);  // ends the second move and runs both calls; 0.05 s goes to the last move
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-3);
    // The three moves last 0.3 s and the steps add up to 0.15 + 0.1 + 0.05, so the sequence ends
    // here only if no leftover time was lost on the way.
    director->mainLoop(0.05f);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, DelayEndingOnAFrameBoundaryFiresInThatFrame) {
    // The after-death pause: 0.7 s at 60 frames a second is frame 42.
    auto node = Node::create();
    scene->addChild(node);
    // Stays −1 if the callback does not run at all. Recording the frame number makes a call that
    // is one frame early fail as well as a late one.
    int frameOfCall = -1;
    node->runAction(Sequence::create(
        DelayTime::create(0.7f), CallFunc::create([&] { frameOfCall = int(director->getTotalFrames()); })));
    // Forty-two float steps of 1/60 may add up to slightly less than 0.7, so the delay has to
    // tolerate rounding or the call would slip to frame 43.
    frames(60);
    EXPECT_EQ(frameOfCall, 42);
}

TEST_F(Actions, SpawnRepeatAndRepeatForeverKeepTheirTotals) {
    auto node = Node::create();
    scene->addChild(node);
    // Together: a move and a longer fade. The spawn lasts as long as the fade.
    node->runAction(Spawn::create(MoveBy::create(0.5f, {80, 0}), FadeOut::create(1.0f)));
    // At 0.5 s the move is over but the fade is not. The spawn counts as one running action and
    // must stay until its longest part ends.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 80, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    int beats = 0;
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++beats; })), 3));
    // Three rounds need only 0.75 s. The remaining 9.25 s must not start a fourth.
    director->mainLoop(10.0f);  // one long frame covers every round
    EXPECT_EQ(beats, 3);

    // The tutorial arrows' bob: up 30 and down 30 in 0.5 s each, for ever, without drifting.
    auto arrow = Node::create();
    scene->addChild(arrow);
    arrow->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {0, 30}), MoveBy::create(0.5f, {0, -30}))));
    // 3630 frames are 60.5 s: sixty full rounds of 1 s and half of another, which leaves the arrow
    // at the top, 30. An error made in each round would add up sixty times and exceed the
    // tolerance.
    frames(60 * 60 + 30);
    EXPECT_NEAR(arrow->getPositionY(), 30, 1e-2);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, RepeatForeverOfAnInstantRunsOnceAFrame) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // An instant uses up no time, so a repeat that went on until the frame's time was spent would
    // never return. One run a frame is the limit that prevents this.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(Actions, CallbackRemovingItsOwnNodeStopsTheRestSafely) {
    // Counted before the block creates its nodes, so that the same number at the end proves both
    // were destroyed.
    size_t before = Node::getLiveNodeCount();
    // Declared outside the block because the callbacks hold a reference to it and run after the
    // block has ended.
    int after = 0;
    {
        // The damage label's ending: fade, remove, and nothing more may touch it.
        auto label = Node::create();
        scene->addChild(label);
        label->runAction(
            Sequence::create(FadeIn::create(0.2f), RemoveSelf::create(), CallFunc::create([&] { ++after; })));
        // A second, endless action on the same node: removing the node must stop this one too, not
        // just the sequence that did the removing.
        label->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
        auto other = Node::create();
        scene->addChild(other);
        // The raw pointer is copied into the callback. Capturing the local RefPtr by reference
        // would leave it dangling after the block, and a RefPtr copy would make the node's own
        // action keep the node alive.
        other->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&, raw = other.get()] {
                                              raw->removeFromParent();  // the last owner goes
                                          }),
                                          CallFunc::create([&] { ++after; })));
    }
    // Only the scene owns the nodes now, so their removal at 0.1 s and 0.2 s destroys them while
    // their own sequence is still being stepped. Half a second covers both.
    frames(30);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Node::getLiveNodeCount(), before);
    EXPECT_EQ(director->getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, RemovalWithoutCleanupInsideACallbackPausesTheNode) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // Passing false keeps the node's actions instead of clearing them. The local RefPtr keeps the
    // node alive while it has no parent.
    node->runAction(Sequence::create(CallFunc::create([&] { node->removeFromParent(false); }),
                                     DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    // Half a second passes, five times the delay, but the node is out of the scene and its delay
    // must not advance.
    frames(30);
    EXPECT_EQ(calls, 0);
    // Adding the node back resumes the sequence where it stopped: the 0.1 s delay needs about 6 of
    // the next 10 frames.
    scene->addChild(node);
    frames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(Actions, TaggedActionCanBeCancelledBeforeItFinishes) {
    auto layer = Node::create();
    scene->addChild(layer);
    bool paid = false;
    auto pending = Sequence::create(DelayTime::create(0.7f), CallFunc::create([&] { paid = true; }));
    pending->setTag(1);
    layer->runAction(pending);
    // A third of a second, so the 0.7 s delay is still pending when the tag is looked up. The
    // lookup must return the very action that was started, not a copy.
    frames(20);
    EXPECT_EQ(layer->getActionByTag(1), pending.get());
    layer->stopActionByTag(1);
    EXPECT_EQ(layer->getActionByTag(1), nullptr);
    // By now 80 frames have passed, about 1.33 s, well beyond the moment when the callback would
    // have run.
    frames(60);
    EXPECT_FALSE(paid);
}

TEST_F(Actions, StoppingAnotherActionFromACallbackTakesEffectAtOnce) {
    auto node = Node::create();
    scene->addChild(node);
    auto move = MoveBy::create(1.0f, {60, 0});
    // Started before the move, so it comes first in the frame. The move is then stopped while the
    // manager is still stepping this node's actions, and must not get even one step: x has to be
    // exactly 0.
    node->runAction(CallFunc::create([&] { node->stopAction(move.get()); }));
    node->runAction(move);
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, ActionsOfANodeOutsideTheSceneWait) {
    auto node = Node::create();
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    // Time spent outside the scene must not count. Only after the node is added does the move use
    // its full second, and it then covers all 60 points.
    frames(60);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node);
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
}

TEST_F(Actions, EasesKeepTheirEndsAndOvershootWhereTheyShould) {
    struct Case {
        const char* what;
        RefPtr<ActionEase> ease;
        bool overshoots;
    };
    // Makes a new inner action for each ease, so that no two eases share the progress of one
    // action.
    auto scale = [] { return ScaleTo::create(1.0f, 2.0f); };
    const Case cases[] = {
        {"in", EaseIn::create(scale(), 2), false},
        {"out", EaseOut::create(scale(), 2), false},
        {"in-out", EaseInOut::create(scale(), 2), false},
        {"back out", EaseBackOut::create(scale()), true},
        {"elastic out", EaseElasticOut::create(scale()), true},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.ease->ease(0), 0, 1e-5) << c.what;
        EXPECT_NEAR(c.ease->ease(1), 1, 1e-5) << c.what;
        float peak = 0;
        // Samples the curve at 101 points from 0 to 1. The limit of 1.001 below keeps rounding
        // near the end from passing for an overshoot.
        for (int i = 0; i <= 100; ++i) peak = std::max(peak, c.ease->ease(i / 100.0f));
        // Works both ways: the back and elastic eases must go past 1, and the others must not.
        EXPECT_EQ(peak > 1.001f, c.overshoots) << c.what;

        auto node = Node::create();
        scene->addChild(node);
        node->runAction(c.ease);
        // The curve is also run on a node. Even an ease that overshoots has to settle at the
        // target scale of 2.
        frames(60);
        EXPECT_NEAR(node->getScale(), 2.0f, 1e-4) << c.what;
        node->removeFromParent();
    }
    // The end points alone cannot tell easing in from easing out. Halfway through, easing in must
    // have covered less than half the way and easing out more.
    EXPECT_LT(EaseIn::create(scale(), 2)->ease(0.5f), 0.5f);
    EXPECT_GT(EaseOut::create(scale(), 2)->ease(0.5f), 0.5f);
}

TEST_F(Actions, EasedSequenceMovesForwardToItsEnd) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    // The ease bends the time of the whole sequence. Easing out is past half at half time, so the
    // callback between the two moves comes earlier than 0.5 s; it must still run just once, and
    // both moves must be completed.
    node->runAction(
        EaseOut::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; }),
                                         MoveBy::create(0.5f, {10, 0})),
                        2));
    frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
}

TEST_F(Actions, CloneRunsIndependentlyOnAnotherNode) {
    auto a = Node::create();
    auto b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto bob = RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, {0, 30}), MoveBy::create(0.5f, {0, -30})));
    a->runAction(bob);
    frames(15);
    // Cloned while the original is halfway up. The copy has to start its own round from the
    // beginning instead of taking over that progress.
    b->runAction(bob->clone());
    frames(15);
    // The original has run 30 frames and is at the top, 30. The clone has run 15, half of its way
    // up, and is at 15.
    EXPECT_NEAR(a->getPositionY(), 30, 1e-2);
    EXPECT_NEAR(b->getPositionY(), 15, 1e-2);
}

TEST_F(Actions, ConcurrentMovesByAddUp) {
    auto node = Node::create();
    scene->addChild(node);
    // Each move has to add its own steps to the present position. If each set the position from
    // its own starting point, the one stepped last would undo the other.
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 40}));
    // The upward move ends after 30 frames; its 40 points must survive the 30 further frames of
    // the sideways move.
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-2);
}
