// The director: scene replacement and its lifecycle, the frame loop's order, pausing, the task
// queue from other threads, resolution policies, the clocks and the fallback services.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "SceneTestSupport.h"
#include "engine/audio/SilentAudio.h"
#include "engine/gfx/NullRenderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/InstantActions.h"
#include "engine/scene/IntervalActions.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scheduler.h"

using namespace engine;
using scenetest::JournalNode;
using DirectorLoop = scenetest::SceneTest;

namespace {

// A scene whose own lifecycle goes into the journal.
class JournalScene : public Scene {
public:
    // The journal is borrowed, and the destructor writes to it without a null check, so it must be
    // set before the scene is released and must outlive the scene. The fixture's journal does,
    // because TearDown resets the director while that member still exists.
    static RefPtr<JournalScene> create(std::string name, std::vector<std::string>* journal) {
        auto scene = makeRef<JournalScene>();
        scene->name = std::move(name);
        scene->journal = journal;
        return scene;
    }
    // The entry is written after the base call, so nodes entered by that call write theirs before
    // the scene does. The exit handlers write first and call the base afterwards, which puts the
    // scene ahead of its children on the way out.
    void onEnter() override {
        Scene::onEnter();
        journal->push_back(name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal->push_back(name + ":shown");
    }
    void onExitTransitionDidStart() override {
        journal->push_back(name + ":leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        journal->push_back(name + ":exit");
        Scene::onExit();
    }
    ~JournalScene() override { journal->push_back(name + ":destroyed"); }
    std::string name;
    std::vector<std::string>* journal = nullptr;
};

}  // namespace

// replaceScene records a request that the next mainLoop carries out before schedules and actions
// run. The journal then proves the order of the swap, and oldTicks proves that the old scene gets
// no last tick.
TEST_F(DirectorLoop, ReplaceSceneSwapsAtTheStartOfTheNextFrame) {
    auto first = JournalScene::create("first", &journal);
    director->replaceScene(first);
    frames(1);
    journal.clear();

    int oldTicks = 0;
    // Interval 0 means a run on each frame, so a single frame with the old scene still in place
    // would already raise oldTicks.
    first->schedule([&](float) { ++oldTicks; }, 0, "tick");
    auto second = JournalScene::create("second", &journal);
    // The action is queued while the scene is not yet running. Its entry comes last in the
    // journal, so actions are stepped after the swap but within the same frame.
    second->runAction(CallFunc::create([&] { journal.push_back("second:first action"); }));
    director->replaceScene(second);
    // Dropping the test's reference leaves the old scene to the director, so "first:destroyed"
    // marks the moment the director lets go of it.
    first = nullptr;
    EXPECT_EQ(journal, std::vector<std::string>{});  // nothing happens before the frame

    frames(1);
    EXPECT_EQ(oldTicks, 0);  // the swap comes before the frame's schedules
    EXPECT_EQ(director->getRunningScene(), second.get());
    // The old scene leaves and exits before the new one enters, yet it is destroyed only after
    // "second:shown". It therefore stays valid throughout the new scene's enter handlers.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:leaving", "first:exit", "second:enter",
                                                 "second:shown", "first:destroyed", "second:first action"}));
}

TEST_F(DirectorLoop, ReplaceRequestedFromAScheduleWaitsForTheNextFrame) {
    auto next = JournalScene::create("next", &journal);
    auto node = Node::create();
    scene->addChild(node);
    // With delay 0 the callback fires on the first frame, after that frame's swap point has
    // passed. The request has to wait, so the node's own scene is not taken away while its
    // callback is running.
    node->scheduleOnce([&](float) { director->replaceScene(next); }, 0, "go");
    frames(1);
    EXPECT_EQ(director->getRunningScene(), scene.get());
    EXPECT_TRUE(node->isRunning());
    frames(1);
    EXPECT_EQ(director->getRunningScene(), next.get());
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The null renderer's frame count stands for drawing: 2 after two frames, still 2 after five
// paused ones, 3 after the resume, and still 3 once drawing is disabled. The tick count follows
// the same pause, going from 2 to 3.
TEST_F(DirectorLoop, PauseStopsSchedulesActionsAndDrawingButNotTasks) {
    auto renderer = std::make_shared<NullRenderer>();
    director->setRenderer(renderer);
    auto node = Node::create();
    scene->addChild(node);
    int ticks = 0, tasks = 0;
    node->schedule([&](float) { ++ticks; }, 0, "tick");
    frames(2);
    EXPECT_EQ(renderer->getFrameCount(), 2u);

    director->pause();
    // Posted while paused and run once during the five paused frames, which shows that the queue
    // is drained whatever the pause state.
    director->postToMainThread([&] { ++tasks; });
    frames(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(renderer->getFrameCount(), 2u);

    director->resume();
    frames(1);
    EXPECT_EQ(ticks, 3);
    director->setDrawingEnabled(false);
    frames(1);
    EXPECT_EQ(renderer->getFrameCount(), 3u);
}

TEST_F(DirectorLoop, DrawSubmitsTheSceneThroughTheRenderer) {
    auto renderer = std::make_shared<NullRenderer>();
    director->setRenderer(renderer);
    scene->addChild(LayerColor::create({0, 0, 0, 128}));
    scene->addChild(LayerColor::create({255, 0, 0, 0}));  // fully transparent: nothing to draw
    // drawScene is called directly, without a main loop step, so the statistics describe exactly
    // this one draw. The half-transparent layer gives one quad and the layer with alpha 0 gives
    // none.
    director->drawScene();
    EXPECT_EQ(renderer->getFrameStats().quads, 1u);
}

// Posting must be safe from several threads at once, but the tasks themselves run on the thread
// that calls mainLoop. That is why they can append to the plain vector without a lock.
TEST_F(DirectorLoop, TasksPostedFromOtherThreadsRunInOrderOnTheNextFrame) {
    std::vector<int> order;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            // The worker and index are captured by value because the task runs after both loops
            // have ended. They are packed into one number: task 37 of worker 2 becomes 2037, which
            // the check below splits by 1000 into 2 and 37.
            for (int i = 0; i < 100; ++i)
                director->postToMainThread([&order, w, i] { order.push_back(w * 1000 + i); });
        });
    }
    // Joining first guarantees that the 400 posts are complete, so one frame has to drain them
    // together. It also ends the threads before their std::thread objects are destroyed.
    for (auto& worker : workers) worker.join();
    EXPECT_TRUE(order.empty());

    bool nested = false;
    // The outer task posts another while the queue is being drained. Running it in the same drain
    // would let a task that reposts itself hold up the frame forever.
    director->postToMainThread([&] { director->postToMainThread([&] { nested = true; }); });
    frames(1);
    ASSERT_EQ(order.size(), 400u);
    // Workers interleave freely, so the test demands no order between them, only that each
    // worker's own tasks kept the order in which they were posted.
    for (int w = 0; w < 4; ++w) {
        std::vector<int> mine;
        for (int v : order) {
            if (v / 1000 == w) mine.push_back(v % 1000);
        }
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end())) << "worker " << w;
    }
    EXPECT_FALSE(nested);  // posted during the frame: waits for the next
    frames(1);
    EXPECT_TRUE(nested);
}

TEST_F(DirectorLoop, ResolutionPoliciesSizeTheDesignForTheFrame) {
    struct Case {
        const char* what;
        Size frame;
        ResolutionPolicy policy;
        Size win;
        Rect viewport;
        Vec2 framePoint, designPoint;  // a frame pixel and the design point it shows
    };
    // FixedWidth keeps the 640 width and derives the height: 1080 / 640 = 1.6875 and 1920 / 1.6875
    // = 1137.78. ShowAll takes the smaller of the two scales and centres the rest: 1280x1136
    // allows 2 and 1, so scale 1 leaves a 640 wide viewport with 320 on each side. Frame y grows
    // downwards from the top and design y upwards from the bottom, so frame (320, 1136) is design
    // (0, 0).
    const Case cases[] = {
        {"fixed width, tall phone",
         {1080, 1920},
         ResolutionPolicy::FixedWidth,
         {640, 1137.7778f},
         {0, 0, 1080, 1920},
         {540, 0},
         {320, 1137.7778f}},
        {"fixed width, bottom-left pixel",
         {1080, 1920},
         ResolutionPolicy::FixedWidth,
         {640, 1137.7778f},
         {0, 0, 1080, 1920},
         {0, 1920},
         {0, 0}},
        {"show all, tablet",
         {1536, 2048},
         ResolutionPolicy::ShowAll,
         {640, 1136},
         {(1536 - 640 * 2048 / 1136.0f) / 2, 0, 640 * 2048 / 1136.0f, 2048},
         {768, 1024},
         {320, 568}},
        {"show all, wide window letterboxed left and right",
         {1280, 1136},
         ResolutionPolicy::ShowAll,
         {640, 1136},
         {320, 0, 640, 1136},
         {320, 1136},
         {0, 0}},
        {"show all, half size",
         {320, 568},
         ResolutionPolicy::ShowAll,
         {640, 1136},
         {0, 0, 320, 568},
         {160, 0},
         {320, 1136}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One director serves the whole table, so each row also checks that nothing of the
        // previous row's size or policy remains.
        director->setFrameSize(c.frame);
        director->setDesignResolutionSize({640, 1136}, c.policy);
        EXPECT_NEAR(director->getWinSize().width, c.win.width, 1e-2);
        EXPECT_NEAR(director->getWinSize().height, c.win.height, 1e-2);
        Rect viewport = director->getViewportRect();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-2);
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-2);
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-2);
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-2);
        Vec2 design = director->convertToGL(c.framePoint);
        EXPECT_NEAR(design.x, c.designPoint.x, 1e-2);
        EXPECT_NEAR(design.y, c.designPoint.y, 1e-2);
        // Converting the computed point rather than the table's value checks that the two
        // conversions undo each other, including the viewport offset and the flipped y axis.
        Vec2 back = director->convertToFrame(design);
        EXPECT_NEAR(back.x, c.framePoint.x, 1e-2);
        EXPECT_NEAR(back.y, c.framePoint.y, 1e-2);
    }
}

TEST_F(DirectorLoop, FixedWallClockFollowsVirtualTime) {
    WallClock& clock = director->getWallClock();
    EXPECT_FALSE(clock.isFixed());
    // A fixed clock starts at this value and then advances by the time passed to mainLoop,
    // independently of the machine's real time. Fractions of a second are gathered but not shown,
    // so 59 frames of 1/60 s still read as the start value.
    clock.setFixed(1700000000);
    frames(59);
    EXPECT_EQ(clock.now(), 1700000000);  // 0.98 s
    frames(1);
    EXPECT_EQ(clock.now(), 1700000001);
    // A single long step counts in full: six hours add 21600 seconds, without being clamped to a
    // normal frame length.
    director->mainLoop(6 * 3600.0f);
    EXPECT_EQ(clock.now(), 1700000001 + 6 * 3600);
    director->pause();
    director->mainLoop(10);  // the world's time passes in the background too
    EXPECT_EQ(clock.now(), 1700000011 + 6 * 3600);
}

TEST_F(DirectorLoop, ResetGivesAFreshWorld) {
    // The test keeps its own reference, so the node survives the reset and can be asked afterwards
    // whether it left the scene.
    auto node = JournalNode::create("held", &journal);
    scene->addChild(node);
    node->schedule([](float) {}, 1, "tick");
    node->runAction(CallFunc::create([] {}));
    director->getRandom().seed(7);
    director->getWallClock().setFixed(100);
    director->pause();
    // Kept for comparison: seeding the new director's source with 7 again must reproduce this
    // draw, so the reset source carries over no hidden state.
    uint32_t firstDraw = director->getRandom().next32();

    Director::reset();
    Director* fresh = Director::getInstance();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_FALSE(fresh->isPaused());
    EXPECT_FALSE(fresh->getWallClock().isFixed());
    // The node is still alive here, so these zeros cannot come from its destruction. The reset
    // itself has to discard the schedule and the action.
    EXPECT_EQ(fresh->getScheduler().getNumberOfSchedules(), 0u);
    EXPECT_EQ(fresh->getActionManager().getNumberOfRunningActions(), 0u);
    // The old scene left properly; a node still held elsewhere lost its timed work.
    EXPECT_FALSE(node->isRunning());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "held:exit"), 1);
    fresh->getRandom().seed(7);
    EXPECT_EQ(fresh->getRandom().next32(), firstDraw);
    // The fixture's pointer still refers to the director from before the reset, so it is moved to
    // the new one for any later use.
    director = fresh;
}

TEST_F(DirectorLoop, AudioFallsBackToTheSilentRecorder) {
    AudioPlayer& audio = director->getAudioPlayer();
    auto* silent = dynamic_cast<SilentAudio*>(&audio);
    // An assertion rather than an expectation, because the recorder is dereferenced below and a
    // failed cast would give null.
    ASSERT_NE(silent, nullptr);
    audio.playMusic("sounds/bgm_game.mp3", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_NE(audio.playEffect("sounds/button.mp3", false, 1.5f, -0.5f, 0.8f), 0u);
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Stopping ends the playing state but keeps the path of the last music.
    EXPECT_EQ(silent->currentMusic(), "sounds/bgm_game.mp3");
    ASSERT_EQ(silent->effects.size(), 1u);
    EXPECT_FLOAT_EQ(silent->effects[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(silent->effects[0].pan, -0.5f);
    EXPECT_FLOAT_EQ(silent->effects[0].gain, 0.8f);
    EXPECT_EQ(&director->getAudioPlayer(), &audio);  // one player for the run
}

// Half an hour of tapping asks for tens of thousands of sounds; the recorder keeps the latest.
TEST(SilentAudioRecord, ALongRunKeepsOnlyTheLatestRequestsAndTheRightMusic) {
    SilentAudio audio;
    const unsigned runs = 20000;
    for (unsigned i = 0; i < runs; ++i) {
        audio.preloadEffect("sounds/hero_attack.mp3");
        audio.playEffect("sounds/hero_attack" + std::to_string(i) + ".mp3");
        // Every hundredth turn starts music, 200 times in all. Multiples of 200 loop the game
        // music and the others play the boss music once, so the path and the loop flag change
        // together.
        if (i % 100 == 0) {
            audio.preloadMusic("sounds/bgm_boss.mp3");
            audio.playMusic(i % 200 == 0 ? "sounds/bgm_game.mp3" : "sounds/bgm_boss.mp3", i % 200 == 0);
        }
    }
    audio.stopMusic();
    audio.playMusic("sounds/bgm_ending.mp3", false);
    for (size_t size : {audio.effects.size(), audio.preloadedEffects.size(), audio.musicStarts.size(),
                        audio.preloadedMusic.size()})
        EXPECT_LE(size, SilentAudio::kRecordLimit);
    EXPECT_EQ(audio.effectCount, runs);
    // The 200 starts in the loop plus the ending music give 201. The counters cover the whole run,
    // while the lists are cut to kRecordLimit.
    EXPECT_EQ(audio.musicStartCount, runs / 100 + 1);
    ASSERT_EQ(audio.effects.size(), SilentAudio::kRecordLimit);
    EXPECT_EQ(audio.effects.back().path, "sounds/hero_attack" + std::to_string(runs - 1) + ".mp3");
    // The oldest requests are dropped first, so the list holds the last kRecordLimit effects and
    // begins at index runs - kRecordLimit.
    EXPECT_EQ(audio.effects.front().path,
              "sounds/hero_attack" + std::to_string(runs - SilentAudio::kRecordLimit) + ".mp3");
    EXPECT_EQ(audio.effects.back().id, runs) << "ids keep counting past the dropped requests";
    EXPECT_EQ(audio.musicStarts.back().path, "sounds/bgm_ending.mp3");
    EXPECT_EQ(audio.currentMusic(), "sounds/bgm_ending.mp3");
    EXPECT_FALSE(audio.currentMusicLoops());
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.musicStops, 1u);
}

TEST(RandomSource, SameSeedSameDrawsAndRangesStayInside) {
    RandomSource a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int r = a.range(-3, 5);
        EXPECT_EQ(r, b.range(-3, 5));
        EXPECT_GE(r, -3);
        EXPECT_LE(r, 5);
        double f = a.fraction();
        // The result is unused, but the draw keeps b in step with a. Without it the two sources
        // would be at different points of the sequence from the second turn on.
        b.fraction();
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
    }
    // Both bounds are included, so a range from 4 to 4 is valid and has one possible value.
    EXPECT_EQ(a.range(4, 4), 4);
}

TEST_F(DirectorLoop, ResetReleasesNodesHeldOnlyByCallbacks) {
    size_t before = Node::getLiveNodeCount();
    {
        // b and c are owned only by a's callbacks, and have timed work of their own.
        auto a = Node::create();
        auto b = Node::create();
        auto c = Node::create();
        b->schedule([](float) {}, 1, "b");
        c->runAction(RepeatForever::create(CallFunc::create([] {})));
        scene->addChild(a);
        // The lambda holds b by a counted reference, so b lives exactly as long as this schedule.
        // The repeating action below owns c in the same way, and since it never finishes, only a
        // reset or a cancel can release c.
        a->schedule([b](float) {}, 1, "holds b");
        a->runAction(RepeatForever::create(CallFunc::create([c] {})));
    }
    frames(2);
    EXPECT_EQ(Node::getLiveNodeCount(), before + 3);
    // The fixture's reference has to go first, or the scene would survive the reset and the count
    // could not fall below its starting value.
    scene = nullptr;
    Director::reset();
    director = Director::getInstance();
    EXPECT_EQ(Node::getLiveNodeCount(), before - 1);  // the fixture's scene went too
}

TEST_F(DirectorLoop, CancelledWorkReleasesWhatItHeldAtOnce) {
    size_t before = Node::getLiveNodeCount();
    auto holder = Node::create();
    scene->addChild(holder);
    {
        auto held = Node::create();
        holder->schedule([held](float) {}, 1, "holds");
        // A second reference to the same node, inside an action that would first wait five
        // seconds. The held node can die only when both the schedule and the whole sequence are
        // released.
        holder->runAction(Sequence::create(DelayTime::create(5), CallFunc::create([held] {})));
    }
    EXPECT_EQ(Node::getLiveNodeCount(), before + 2);
    holder->unschedule("holds");
    holder->stopAllActions();
    EXPECT_EQ(Node::getLiveNodeCount(), before + 1);  // no frame needed
}
