// Named notifications: delivery order, the posted object, and observers coming and going mid-post.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/NotificationCenter.h"

using engine::NotificationCenter;
using engine::Ref;

namespace {

// Posts named notifications and checks what the observers recorded in a local vector or counter.
// Each test builds its own center on the stack and registers lambdas that capture its locals by
// reference. The addresses of local ints stand in for observer targets: the ints are never read,
// only told apart. Observers run in the order they were added, and changing the list from inside a
// callback is part of what is tested.
struct Payload : Ref {};

}  // namespace

TEST(NotificationCenter, PostReachesObserversOfThatNameInOrderWithTheObject) {
    NotificationCenter center;
    int a = 0, b = 0, c = 0;
    std::vector<std::string> calls;
    Payload payload;
    Ref* seen = nullptr;
    center.addObserver(
        &a, [&](Ref* object) { calls.push_back("a"), seen = object; }, "skill_start");
    center.addObserver(
        &b, [&](Ref*) { calls.push_back("b"); }, "skill_finish");
    center.addObserver(
        &c, [&](Ref*) { calls.push_back("c"); }, "skill_start");
    // A second registration of the same target and name is ignored, not called twice.
    center.addObserver(
        &a, [&](Ref*) { calls.push_back("a-again"); }, "skill_start");

    // Of the four registrations, b listens to another name and a-again repeats a's target and
    // name, which leaves a and then c.
    center.postNotification("skill_start", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(seen, &payload);

    calls.clear();
    center.postNotification("skill_finish");
    // A name without observers is a valid post that does nothing, so calls still holds just the b
    // from the line before.
    center.postNotification("nobody_listens");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST(NotificationCenter, RemoveOneNameOrEveryNameOfATarget) {
    NotificationCenter center;
    int scene = 0, other = 0;
    std::vector<std::string> calls;
    center.addObserver(
        &scene, [&](Ref*) { calls.push_back("scene:start"); }, "skill_start");
    center.addObserver(
        &scene, [&](Ref*) { calls.push_back("scene:finish"); }, "skill_finish");
    center.addObserver(
        &scene, [&](Ref*) { calls.push_back("scene:movie"); }, "ad_movie_finish");
    center.addObserver(
        &other, [&](Ref*) { calls.push_back("other:start"); }, "skill_start");

    // Removal by target and name takes one registration; the other two of the same target stay.
    center.removeObserver(&scene, "skill_finish");
    EXPECT_FALSE(center.hasObserver(&scene, "skill_finish"));
    EXPECT_TRUE(center.hasObserver(&scene, "skill_start"));
    center.postNotification("skill_finish");
    EXPECT_TRUE(calls.empty());

    // Four were added and one was removed by name, so three remain. This drops the two left to
    // scene, and the count falls to 1.
    center.removeAllObservers(&scene);
    EXPECT_EQ(center.getObserverCount(), 1u);
    center.postNotification("skill_start");
    center.postNotification("ad_movie_finish");
    EXPECT_EQ(calls, (std::vector<std::string>{"other:start"}));
}

TEST(NotificationCenter, ObserversRemovedDuringAPostAreNotCalledAndAddedOnesWaitForTheNext) {
    NotificationCenter center;
    int first = 0, second = 0, third = 0, late = 0;
    std::vector<std::string> calls;
    // first removes itself and second; third adds late.
    center.addObserver(
        &first,
        [&](Ref*) {
            calls.push_back("first");
            // The running callback unregisters itself and then still reads its captures on the
            // next line, so its function has to outlive its own removal.
            center.removeObserver(&first, "n");
            // second comes later in the list and has not run yet in this post. Its absence from
            // the result shows that a removal takes effect at once, not from the next post on.
            center.removeAllObservers(&second);
        },
        "n");
    center.addObserver(
        &second, [&](Ref*) { calls.push_back("second"); }, "n");
    center.addObserver(
        &third,
        [&](Ref*) {
            calls.push_back("third");
            // Runs in each post that reaches third. In the second post late is already registered
            // for this name, so the repeat is ignored and late is called once.
            center.addObserver(
                &late, [&](Ref*) { calls.push_back("late"); }, "n");
        },
        "n");

    center.postNotification("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));

    calls.clear();
    center.postNotification("n");
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "late"}));
}

TEST(NotificationCenter, ObserverMayRemoveEveryoneIncludingItselfAndPostAgain) {
    NotificationCenter center;
    int scene = 0;
    int calls = 0;
    // The battle scene leaving from inside a notification drops all its observers at once.
    center.addObserver(
        &scene,
        [&](Ref*) {
            ++calls;
            // Also drops the skill_finish registration, which is why the later post of that name
            // leaves the count at 1.
            center.removeAllObservers(&scene);
            // Were the observer still registered here, this post would call it again and recurse
            // without end.
            center.postNotification("skill_start");  // nested post finds nobody
        },
        "skill_start");
    center.addObserver(
        &scene, [&](Ref*) { ++calls; }, "skill_finish");

    center.postNotification("skill_start");
    center.postNotification("skill_finish");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.getObserverCount(), 0u);
}
