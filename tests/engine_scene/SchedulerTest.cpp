// Schedules: carried remainders (no drift), repeats and delays, pausing with the node, and
// callbacks that cancel or re-schedule themselves.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/scene/Scheduler.h"

using namespace engine;
using Schedules = scenetest::SceneTest;

// A tenth of a second is six frames, so 3600 frames give 600 runs. If the remainder were dropped
// at each run, rounding could push runs to the seventh frame and leave only about 514.
TEST_F(Schedules, TenthOfASecondAtSixtyFramesDoesNotDrift) {
    auto node = Node::create();
    scene->addChild(node);
    int runs = 0;
    float covered = 0;
    node->schedule(
        [&](float dt) {
            ++runs;
            covered += dt;
        },
        0.1f, "tick");
    frames(60 * 60);  // one virtual minute
    EXPECT_EQ(runs, 600);
    EXPECT_NEAR(covered, 60.0f, 1e-3);
}

TEST_F(Schedules, RepeatDelayAndOnceRunTheRightNumberOfTimes) {
    struct Case {
        const char* what;
        float interval;
        unsigned repeat;
        float delay;
        float after;  // seconds of 1/60 frames
        int expected;
    };
    // Repeat counts the runs after the first, so 2 repeats make 3 runs. With a delay, the first
    // run comes when the delay ends, not an interval later: 0.5, 1.5 and 2.5 s. That is why 2.49 s
    // sees two runs and 2.5 s sees three.
    const Case cases[] = {
        {"once after 2 s, before", 0, 0, 2.0f, 1.99f, 0},
        {"once after 2 s, on time", 0, 0, 2.0f, 2.0f, 1},
        {"once after 2 s, long after", 0, 0, 2.0f, 10.0f, 1},
        {"1 s with 2 repeats", 1.0f, 2, 0, 10.0f, 3},
        {"1 s with 2 repeats after 0.5 s delay, at 2.49 s", 1.0f, 2, 0.5f, 2.49f, 2},
        {"1 s with 2 repeats after 0.5 s delay, at 2.5 s", 1.0f, 2, 0.5f, 2.5f, 3},
        {"every frame", 0, Scheduler::kRepeatForever, 0, 1.0f, 60},
    };
    for (const Case& c : cases) {
        auto node = Node::create();
        scene->addChild(node);
        int runs = 0;
        node->schedule([&](float) { ++runs; }, c.interval, c.repeat, c.delay, "key");
        // Rounds to the nearest whole frame: 1.99 s is 119.4 and becomes 119, one frame short of
        // the 120 that make 2 s.
        frames(static_cast<int>(c.after * 60 + 0.5f));
        EXPECT_EQ(runs, c.expected) << c.what;
        // The callback refers to this turn's runs variable, so its schedule must end with the
        // turn. Left in the scene, the node would keep ticking into a variable that no longer
        // exists.
        node->removeFromParent();
    }
}

TEST_F(Schedules, LongFrameRunsEveryIntervalItCovers) {
    auto node = Node::create();
    scene->addChild(node);
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 1.0f, "second");
    director->mainLoop(30.0f);  // a 30-second timer checked in one virtual frame
    EXPECT_EQ(runs, 30);
}

TEST_F(Schedules, SchedulesWaitWhileTheNodeIsOffStageAndEndWithCleanup) {
    auto node = Node::create();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.5f, "tick");
    frames(120);
    EXPECT_EQ(runs, 0);  // not yet in a running scene
    scene->addChild(node);
    frames(60);
    // One second on stage gives two runs of 0.5 s. The two seconds spent waiting beforehand are
    // not made up for.
    EXPECT_EQ(runs, 2);

    node->removeFromParent(false);
    frames(60);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node);
    frames(30);
    EXPECT_EQ(runs, 3);

    node->removeFromParent(true);
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(Schedules, CallbackMayCancelOrRescheduleItself) {
    auto node = Node::create();
    scene->addChild(node);
    int cancelRuns = 0, chainRuns = 0;
    node->schedule(
        [&](float) {
            // Two seconds would allow twenty runs of 0.1 s, so stopping at three shows that
            // cancelling from inside the callback takes effect at once.
            if (++cancelRuns == 3) node->unschedule("cancel");
        },
        0.1f, "cancel");
    // A one-shot that schedules itself again: the key is free by the time the callback runs.
    std::function<void(float)> chain = [&](float) {
        ++chainRuns;
        // The function refers to itself and to the node by reference, so both must outlive each
        // frame that can run it. Two seconds hold four links of 0.5 s, and the fourth leaves a
        // fifth one waiting.
        node->scheduleOnce(chain, 0.5f, "chain");
    };
    node->scheduleOnce(chain, 0.5f, "chain");
    frames(120);
    EXPECT_EQ(cancelRuns, 3);
    EXPECT_FALSE(node->isScheduled("cancel"));
    EXPECT_EQ(chainRuns, 4);
    EXPECT_TRUE(node->isScheduled("chain"));
}

TEST_F(Schedules, ReschedulingAKeyChangesTheIntervalAndKeepsTheRhythm) {
    auto node = Node::create();
    scene->addChild(node);
    int slow = 0, fast = 0;
    node->schedule([&](float) { ++slow; }, 3.0f, "attack");
    frames(120);  // 2 s into the first 3 s
    // The same key replaces the callback and the interval but keeps the 2 s already gathered.
    // Starting from zero, the following second would not reach 1.5 s and fast would stay 0.
    node->schedule([&](float) { ++fast; }, 1.5f, "attack");
    EXPECT_TRUE(node->isScheduled("attack"));
    frames(60);  // 3 s gathered: 2 runs of 1.5 s
    EXPECT_EQ(slow, 0);
    EXPECT_EQ(fast, 2);
}

TEST_F(Schedules, NodeDestroyedInsideItsOwnScheduleIsSafe) {
    size_t before = Node::getLiveNodeCount();
    int runs = 0;
    {
        auto node = Node::create();
        scene->addChild(node);
        node->schedule(
            [&, raw = node.get()](float) {
                ++runs;
                raw->removeFromParent();  // drops the last owner
            },
            0.1f, "die");
        // Due on the same frame as the first schedule, but the node is gone by then. The total of
        // 1 proves that this callback is skipped.
        node->schedule([&](float) { ++runs; }, 0.1f, "after");
    }
    frames(60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Node::getLiveNodeCount(), before);
    EXPECT_EQ(director->getScheduler().getNumberOfSchedules(), 0u);
}

TEST_F(Schedules, UpdateRunsEveryFrameBeforeIntervalSchedules) {
    struct Ticker : Node {
        void update(float dt) override { log->push_back("update"); }
        std::vector<std::string>* log = nullptr;
    };
    auto node = makeRef<Ticker>();
    node->log = &journal;
    // Registered before the update on purpose of the check: the update still comes first, so the
    // order does not depend on which was set up earlier.
    node->schedule([&](float) { journal.push_back("timer"); }, 0, "timer");
    node->scheduleUpdate();
    scene->addChild(node);
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "timer", "update", "timer"}));
    node->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(journal.back(), "timer");
    EXPECT_EQ(journal.size(), 5u);
}
