// Touch routing through a real running scene: the order of listeners, claiming and swallowing,
// hidden and detached nodes, stacked dialogs with their own buttons, and changes made mid-dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "engine/scene/TouchListener.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Drives the event dispatcher with synthetic touches on a live scene and compares the order in
// which listeners were called. The fixture starts a scene, node builds the tree, and recorder
// makes listeners that append "phase:name" to log_. A test registers these by node or by fixed
// priority, dispatches began, moved, ended or cancelled, and checks log_ directly or through logOf
// and tap. The fixture's maps hold references to nodes and listeners, so they stay reachable by
// name after leaving the scene or the dispatcher. Options sets how a recorder answers the
// beginning of a touch.
struct Options {
    bool claims = false;  // claims every touch offered
    bool swallows = false;
    // When set, this alone decides the answer and claims is not looked at.
    Node* hitArea = nullptr;  // claims only touches inside this node
};

// Members are public so the table of cases below can reach them from plain lambdas.
class EventDispatcherTest : public ::testing::Test {
public:
    // Also called by hand between table cases, so it has to start from a reset Director. One main
    // loop pass with zero time must leave the scene running before a test registers listeners.
    void SetUp() override {
        Director::reset();
        director_ = Director::getInstance();
        scene_ = Scene::create();
        director_->runWithScene(scene_);
        director_->mainLoop(0);
        ASSERT_TRUE(scene_->isRunning());
    }
    void TearDown() override {
        // The fixture's references are released first, then the Director that runs the scene is
        // reset.
        nodes_.clear();
        listeners_.clear();
        scene_ = nullptr;
        Director::reset();
    }

    // Fetched anew on each call, because SetUp resets the Director; do not keep the reference
    // across a SetUp.
    EventDispatcher& dispatcher() { return director_->getEventDispatcher(); }

    // A node covering rect (in its parent's space), keyed by name so tests can reach it again.
    Node* node(Node* parent, const std::string& name, int z = 0, Rect rect = Rect(0, 0, 640, 1136)) {
        RefPtr<Node> n = Node::create();
        n->setName(name);
        // With the anchor at the corner, the position is the rect's origin and the node covers
        // exactly rect.
        n->setAnchorPoint(Vec2(0, 0));
        n->setPosition(rect.origin);
        n->setContentSize(rect.size);
        parent->addChild(n, z);
        // This reference keeps the node alive after it leaves its parent. Using a name again
        // replaces the entry and drops the older reference.
        nodes_[name] = n;
        return n.get();
    }

    // A listener that writes "began:name", "moved:name", ... into log_.
    RefPtr<TouchListener> recorder(const std::string& name, Options options = {}) {
        RefPtr<TouchListener> listener = TouchListener::create();
        listener->setSwallowTouches(options.swallows);
        // Name and options are captured by copy, since the callback runs long after recorder has
        // returned.
        listener->onTouchBegan = [this, name, options](Touch* touch) {
            log_.push_back("began:" + name);
            if (options.hitArea) {
                // The touch is converted into the node's own space, where the node spans from 0,0
                // to its content size, so its place in the tree needs no separate handling.
                Vec2 local = options.hitArea->convertToNodeSpace(touch->getLocation());
                Size size = options.hitArea->getContentSize();
                return Rect(0, 0, size.width, size.height).containsPoint(local);
            }
            return options.claims;
        };
        listener->onTouchMoved = [this, name](Touch*) { log_.push_back("moved:" + name); };
        listener->onTouchEnded = [this, name](Touch*) { log_.push_back("ended:" + name); };
        listener->onTouchCancelled = [this, name](Touch*) { log_.push_back("cancelled:" + name); };
        listeners_[name] = listener;
        return listener;
    }

    // Returns the names logged for one phase, in order. The match must sit at the start of the
    // entry: for "began", "began:a1" gives "a1".
    Log logOf(const std::string& phase) const {
        Log out;
        for (const auto& entry : log_)
            if (entry.rfind(phase + ":", 0) == 0) out.push_back(entry.substr(phase.size() + 1));
        return out;
    }

    // Down and up at p; returns who heard the end.
    Log tap(Vec2 p) {
        // Clears earlier entries, so the log afterwards describes this tap alone.
        log_.clear();
        dispatcher().dispatchTouchBegan(1, p);
        dispatcher().dispatchTouchEnded(1, p);
        return logOf("ended");
    }

    Director* director_ = nullptr;
    RefPtr<Scene> scene_;
    std::map<std::string, RefPtr<Node>> nodes_;
    std::map<std::string, RefPtr<TouchListener>> listeners_;
    Log log_;
};

TEST_F(EventDispatcherTest, BeganIsOfferedInPriorityAndReverseDrawingOrder) {
    struct Case {
        const char* what;
        // Applied after the tree and the listeners are in place, so the dispatcher has to notice
        // changes made after registration.
        std::function<void(EventDispatcherTest&)> change;
        Log expected;
    };
    // In the base order, fixed priorities below zero come first in ascending order. Then the scene
    // graph runs from top to bottom: b at z 1 before a, b3 before b2 because it was added later, b
    // after its children at z 0 but before b1 at z -1, and the scene last. Positive priorities
    // follow, with f1 before f1late because equal ones keep their order of registration.
    const Case cases[] = {
        {"negative fixed, scene graph top-most first, then the rest of the fixed",
         [](EventDispatcherTest&) {},
         {"f-10", "f-5", "b3", "b2", "b", "b1", "a1", "a", "scene", "f1", "f1late", "f5"}},
        {"raising a's z-order puts its subtree on top",
         [](EventDispatcherTest& t) { t.nodes_["a"]->setLocalZOrder(2); },
         {"f-10", "f-5", "a1", "a", "b3", "b2", "b", "b1", "scene", "f1", "f1late", "f5"}},
        {"a hidden node hides its subtree's listeners",
         [](EventDispatcherTest& t) { t.nodes_["b"]->setVisible(false); },
         {"f-10", "f-5", "a1", "a", "scene", "f1", "f1late", "f5"}},
        {"a node out of the scene is skipped while it is out",
         [](EventDispatcherTest& t) { t.nodes_["b"]->removeFromParent(false); },
         {"f-10", "f-5", "a1", "a", "scene", "f1", "f1late", "f5"}},
        {"a disabled listener is offered nothing",
         [](EventDispatcherTest& t) { t.listeners_["b2"]->setEnabled(false); },
         {"f-10", "f-5", "b3", "b", "b1", "a1", "a", "scene", "f1", "f1late", "f5"}},
        {"an intercepting listener comes before its subtree",
         [](EventDispatcherTest& t) { t.listeners_["b"]->setInterceptsSubtree(true); },
         {"f-10", "f-5", "b", "b3", "b2", "b1", "a1", "a", "scene", "f1", "f1late", "f5"}},
        {"a fixed listener tied to b serves b's subtree just before itself",
         [](EventDispatcherTest& t) {
             // Priority -7 falls between f-10 and f-5. Being tied to b, it draws the whole subtree
             // of b out of the scene-graph part to that point, in the usual top-most order, and
             // comes last itself.
             t.dispatcher().addListenerWithFixedPriority(t.recorder("own-b"), -7, t.nodes_["b"].get());
         },
         {"f-10", "b3", "b2", "b", "b1", "own-b", "f-5", "a1", "a", "scene", "f1", "f1late", "f5"}},
        {"a positive owner takes its subtree along after the scene graph",
         [](EventDispatcherTest& t) {
             // Priority 3 places the owner between the listeners at 1 and the one at 5, so a1 and
             // a move behind the scene's own listener.
             t.dispatcher().addListenerWithFixedPriority(t.recorder("own-a"), 3, t.nodes_["a"].get());
         },
         {"f-10", "f-5", "b3", "b2", "b", "b1", "scene", "f1", "f1late", "a1", "a", "own-a", "f5"}},
        {"a hidden owner is skipped with its subtree",
         [](EventDispatcherTest& t) {
             t.dispatcher().addListenerWithFixedPriority(t.recorder("own-b"), -7, t.nodes_["b"].get());
             // Hiding b silences the fixed listener tied to it as well as the listeners in its
             // subtree.
             t.nodes_["b"]->setVisible(false);
         },
         {"f-10", "f-5", "a1", "a", "scene", "f1", "f1late", "f5"}},
        {"a disabled owner leaves its subtree in scene-graph order",
         [](EventDispatcherTest& t) {
             t.dispatcher().addListenerWithFixedPriority(t.recorder("own-b"), -7, t.nodes_["b"].get());
             // A disabled owner no longer moves the subtree, so the result equals the base order.
             t.listeners_["own-b"]->setEnabled(false);
         },
         {"f-10", "f-5", "b3", "b2", "b", "b1", "a1", "a", "scene", "f1", "f1late", "f5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scene and dispatcher, so a change made by one cannot leak into the
        // next.
        TearDown();
        SetUp();
        // scene ─ a(z 0) ─ a1
        //       └ b(z 1) ─ b1(z −1), b2(z 0), b3(z 0, added after b2)
        Node* a = node(scene_, "a", 0);
        node(a, "a1", 0);
        Node* b = node(scene_, "b", 1);
        node(b, "b1", -1);
        node(b, "b2", 0);
        node(b, "b3", 0);
        // Registration follows the names and the fixed priorities below are added out of order, so
        // the expected results cannot come from registration order alone.
        for (const char* name : {"a", "a1", "b", "b1", "b2", "b3"})
            dispatcher().addListener(recorder(name), nodes_[name].get());
        dispatcher().addListener(recorder("scene"), scene_.get());
        dispatcher().addListenerWithFixedPriority(recorder("f5"), 5);
        dispatcher().addListenerWithFixedPriority(recorder("f1"), 1);
        dispatcher().addListenerWithFixedPriority(recorder("f-5"), -5);
        dispatcher().addListenerWithFixedPriority(recorder("f-10"), -10);
        dispatcher().addListenerWithFixedPriority(recorder("f1late"), 1);
        c.change(*this);

        log_.clear();
        // These recorders refuse the touch, so nothing stops the offer and the log shows the
        // complete order.
        dispatcher().dispatchTouchBegan(1, Vec2(10, 10));
        EXPECT_EQ(logOf("began"), c.expected);
    }
}

TEST_F(EventDispatcherTest, ClaimantsHearTheRestOfTheirTouchAndSwallowingStopsTheBeginning) {
    Node* low = node(scene_, "low", 0);
    Node* high = node(scene_, "high", 1);
    dispatcher().addListener(recorder("low", {.claims = true}), low);
    dispatcher().addListener(recorder("high", {.claims = true}), high);
    dispatcher().addListenerWithFixedPriority(recorder("watcher"), -1);  // never claims

    // Two non-swallowing claimants both hear the whole touch; the one that refused hears only the start.
    dispatcher().dispatchTouchBegan(1, Vec2(10, 10));
    dispatcher().dispatchTouchMoved(1, Vec2(20, 15));
    dispatcher().dispatchTouchEnded(1, Vec2(30, 20));
    // Moves and the end go to the claimants alone, in the order in which they claimed.
    EXPECT_EQ(log_, (Log{"began:watcher", "began:high", "began:low", "moved:high", "moved:low", "ended:high",
                         "ended:low"}));
    EXPECT_FALSE(dispatcher().isTouchDown(1));

    // Swallowing: the beginning stops at the claimant, and a cancel reaches it alone.
    listeners_["high"]->setSwallowTouches(true);
    log_.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(10, 10));
    dispatcher().dispatchTouchCancelled(1);
    // low would have claimed too, but it is never asked once high has claimed and swallowed.
    EXPECT_EQ(log_, (Log{"began:watcher", "began:high", "cancelled:high"}));

    // A listener that claims nothing leaves the touch unowned: a stray end reaches nobody.
    listeners_["high"]->setEnabled(false);
    listeners_["low"]->setEnabled(false);
    log_.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(10, 10));
    // A touch without a claimant is not tracked as down, although watcher was offered it.
    EXPECT_FALSE(dispatcher().isTouchDown(1));
    dispatcher().dispatchTouchEnded(1, Vec2(10, 10));
    // Id 7 never began, so its move must be ignored.
    dispatcher().dispatchTouchMoved(7, Vec2(10, 10));
    EXPECT_EQ(log_, (Log{"began:watcher"}));
}

TEST_F(EventDispatcherTest, TouchKeepsItsStartAndPreviousLocationAndFingersStayApart) {
    Node* field = node(scene_, "field");
    std::vector<std::string> seen;
    RefPtr<TouchListener> listener = TouchListener::create();
    // Bare pointers, used to check identity while a touch is in progress.
    std::map<int, Touch*> byId;
    listener->onTouchBegan = [&](Touch* touch) {
        byId[touch->getId()] = touch;
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch) {
        EXPECT_EQ(byId[touch->getId()], touch);  // the same object for the whole touch
        // Written as start→previous→current x. Touch 1 moves from 100 to 110 and then to 130,
        // giving "1 100→100→110" and "1 100→110→130".
        seen.push_back(std::to_string(touch->getId()) + " " +
                       std::to_string(int(touch->getStartLocation().x)) + "→" +
                       std::to_string(int(touch->getPreviousLocation().x)) + "→" +
                       std::to_string(int(touch->getLocation().x)));
    };
    listener->onTouchEnded = [&](Touch* touch) { seen.push_back("end " + std::to_string(touch->getId())); };
    listener->onTouchCancelled = [&](Touch* touch) {
        seen.push_back("cancel " + std::to_string(touch->getId()));
    };
    dispatcher().addListener(listener, field);

    dispatcher().dispatchTouchBegan(1, Vec2(100, 500));
    dispatcher().dispatchTouchBegan(2, Vec2(300, 500));
    dispatcher().dispatchTouchMoved(1, Vec2(110, 500));
    dispatcher().dispatchTouchMoved(2, Vec2(320, 500));
    dispatcher().dispatchTouchMoved(1, Vec2(130, 500));
    dispatcher().dispatchTouchEnded(2, Vec2(320, 500));
    // The same id beginning again while down cancels the old touch first.
    dispatcher().dispatchTouchBegan(1, Vec2(50, 500));
    dispatcher().cancelAllTouches();
    // Two cancels for id 1 are right: one when it began again while still down, one from
    // cancelAllTouches for the new touch. Finger 2 had ended by then and gets none.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 100→100→110", "2 300→300→320", "1 100→110→130", "end 2",
                                              "cancel 1", "cancel 1"}));
    EXPECT_FALSE(dispatcher().isTouchDown(1));

    // A disabled dispatcher drops everything.
    dispatcher().setEnabled(false);
    // Emptied so that an entry could only come from the touch sent after disabling.
    byId.clear();
    dispatcher().dispatchTouchBegan(3, Vec2(1, 1));
    EXPECT_TRUE(byId.empty());
}

// The battle layer: a field listener at −126 and a menu button at the bottom; an overlay at z 10000
// where dialogs stack, each swallowing at −129 with a button of its own.
TEST_F(EventDispatcherTest, StackedDialogsServeTheTopOneAndTheirOwnButtonsFirst) {
    Node* game = node(scene_, "game");
    Node* menuButton = node(game, "menuButton", 2, Rect(0, 0, 640, 300));
    // The button covers y 0 to 300 while the field claims only above 360, so without a dialog the
    // two never compete.
    dispatcher().addListener(recorder("menuButton", {.swallows = true, .hitArea = menuButton}), menuButton);
    RefPtr<TouchListener> field = TouchListener::create();
    field->onTouchBegan = [](Touch* touch) { return touch->getLocation().y > 360; };
    field->onTouchEnded = [this](Touch*) { log_.push_back("ended:field"); };
    dispatcher().addListenerWithFixedPriority(field, -126);
    Node* overlay = node(game, "overlay", 10000);

    // Opens a full-size dialog whose button has an ordinary scene-graph listener, while the
    // dialog's own listener claims and swallows everything at -129. That listener is registered in
    // one of two ways, both of which must behave alike.
    auto openDialog = [&](const std::string& name, Rect buttonRect, bool viaSetPriority) {
        Node* dialog = node(overlay, name);
        Node* button = node(dialog, name + "-button", 0, buttonRect);
        dispatcher().addListener(recorder(name + "-button", {.swallows = true, .hitArea = button}), button);
        RefPtr<TouchListener> modal = recorder(name, {.claims = true, .swallows = true});
        if (viaSetPriority) {
            dispatcher().addListener(modal, dialog);
            // Moves a listener registered by node to a fixed priority. It has to stay tied to the
            // dialog, or the button would no longer be served before it.
            dispatcher().setPriority(modal.get(), -129);
        } else {
            dispatcher().addListenerWithFixedPriority(modal, -129, dialog);
        }
        return dialog;
    };
    // onButton1 lies in the first dialog's button, x 100 to 200 and y 500 to 600, and onButton2 in
    // the second's, x 300 to 400 and y 700 to 800. onField has y above 360, and onMenu is in the
    // bottom strip.
    const Vec2 onButton1(150, 550), onButton2(350, 750), onField(50, 1000), onMenu(50, 100);

    EXPECT_EQ(tap(onField), Log{"field"});
    EXPECT_EQ(tap(onMenu), Log{"menuButton"});

    Node* dialog1 = openDialog("dialog1", Rect(100, 500, 100, 100), true);
    // The field at -126 would claim y 550, but the dialog at -129 runs earlier and takes its
    // button along in front of it.
    EXPECT_EQ(tap(onButton1), Log{"dialog1-button"});
    EXPECT_EQ(tap(onField), Log{"dialog1"});
    EXPECT_EQ(tap(onMenu), Log{"dialog1"});

    Node* dialog2 = openDialog("dialog2", Rect(300, 700, 100, 100), false);
    // Both dialogs have priority -129, so their place in the scene decides: the one added later is
    // on top and is served first.
    EXPECT_EQ(tap(onButton2), Log{"dialog2-button"});
    EXPECT_EQ(tap(onButton1), Log{"dialog2"}) << "the lower dialog's button lies under the upper backdrop";
    EXPECT_EQ(tap(onField), Log{"dialog2"});
    EXPECT_EQ(tap(onMenu), Log{"dialog2"});

    // nodes_ still holds the dialog, so its listeners fall silent because it left the scene, not
    // because it was destroyed.
    dialog2->removeFromParent();
    EXPECT_EQ(tap(onButton1), Log{"dialog1-button"});
    EXPECT_EQ(tap(onField), Log{"dialog1"});

    dialog1->removeFromParent();
    EXPECT_EQ(tap(onField), Log{"field"});
    EXPECT_EQ(tap(onMenu), Log{"menuButton"});
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedInsideCallbacks) {
    RefPtr<TouchListener> remover = TouchListener::create();
    // Created but not registered yet; the remover adds it during the first touch.
    RefPtr<TouchListener> added = recorder("added");
    remover->onTouchBegan = [&](Touch*) {
        log_.push_back("began:remover");
        dispatcher().removeListener(listeners_["removed"].get());
        // The callback runs for both touches, and this check keeps the second from registering the
        // listener again.
        if (!added->isRegistered()) dispatcher().addListenerWithFixedPriority(added, -1);
        return false;
    };
    dispatcher().addListenerWithFixedPriority(remover, -3);
    dispatcher().addListenerWithFixedPriority(recorder("removed"), -2);
    RefPtr<TouchListener> quitter = recorder("quitter");
    // Replaces the beginning handler only. The recorder's end handler stays, so a wrongly kept
    // claim would show up as "ended:quitter".
    quitter->onTouchBegan = [&](Touch*) {
        log_.push_back("began:quitter");
        dispatcher().removeListener(listeners_["quitter"].get());
        return true;  // claims while leaving: it must not become a claimant
    };
    dispatcher().addListenerWithFixedPriority(quitter, 5);
    dispatcher().addListenerWithFixedPriority(recorder("last", {.claims = true}), 6);

    // The removed one is not offered; the added one waits for the next touch.
    dispatcher().dispatchTouchBegan(1, Vec2(0, 0));
    dispatcher().dispatchTouchEnded(1, Vec2(0, 0));
    // added has priority -1, which is behind the running remover at -3, yet it must not join the
    // dispatch already under way.
    EXPECT_EQ(log_, (Log{"began:remover", "began:quitter", "began:last", "ended:last"}));
    EXPECT_FALSE(quitter->isRegistered());

    log_.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(0, 0));
    // removed and quitter are gone, and added now takes its place between -3 and 6.
    EXPECT_EQ(logOf("began"), (Log{"remover", "added", "last"}));
}

TEST_F(EventDispatcherTest, ClaimantRemovedMidTouchHearsNothingMore) {
    Node* n = node(scene_, "n");
    RefPtr<TouchListener> first = recorder("first", {.claims = true});
    // first runs ahead of second because of its priority of -1, so second is removed before its
    // turn in the same move.
    first->onTouchMoved = [&](Touch*) {
        log_.push_back("moved:first");
        dispatcher().removeListener(listeners_["second"].get());
    };
    dispatcher().addListenerWithFixedPriority(first, -1);
    dispatcher().addListener(recorder("second", {.claims = true}), n);

    dispatcher().dispatchTouchBegan(1, Vec2(0, 0));
    dispatcher().dispatchTouchMoved(1, Vec2(5, 0));
    dispatcher().dispatchTouchEnded(1, Vec2(5, 0));
    // second claimed the touch but hears neither the move during which it was removed nor the end.
    EXPECT_EQ(log_, (Log{"began:first", "began:second", "moved:first", "ended:first"}));
}

TEST_F(EventDispatcherTest, NodeRemovedWithCleanupInsideItsOwnCallbackTakesItsListenersAlong) {
    Node* button = node(scene_, "button", 1);
    RefPtr<TouchListener> listener = TouchListener::create();
    listener->onTouchBegan = [&](Touch*) {
        log_.push_back("began:button");
        // Drops the fixture's reference, leaving the one held by the parent as the last. The
        // parent still keeps the node alive for the next call.
        nodes_.erase("button");
        button->removeFromParent();  // the last reference goes: the node is destroyed here
        // The claim comes from a listener whose node is already gone, so it must not count: the
        // end reaches below alone.
        return true;
    };
    listener->onTouchEnded = [&](Touch*) { log_.push_back("ended:button"); };
    dispatcher().addListener(listener, button);
    dispatcher().addListener(recorder("below", {.claims = true}), scene_.get());

    dispatcher().dispatchTouchBegan(1, Vec2(0, 0));
    dispatcher().dispatchTouchEnded(1, Vec2(0, 0));
    EXPECT_EQ(log_, (Log{"began:button", "began:below", "ended:below"}));
    EXPECT_FALSE(listener->isRegistered());
    // The test's own reference keeps the listener alive past its node, and its target must then be
    // null instead of pointing at the destroyed node.
    EXPECT_EQ(listener->getTarget(), nullptr);
}

TEST_F(EventDispatcherTest, InterceptingContainerTakesOverADragFromItsChild) {
    Node* list = node(scene_, "list");
    Node* row = node(list, "row", 0, Rect(0, 0, 640, 100));
    RefPtr<TouchListener> scroll = recorder("list", {.claims = true});
    // Puts the list before its row in the offer. It claims without swallowing, so the row is still
    // offered the touch and can claim too.
    scroll->setInterceptsSubtree(true);
    scroll->onTouchMoved = [&](Touch* touch) {
        log_.push_back("moved:list");
        // Only movement of more than 10 from the start counts as a drag. From y 50, a move to 55
        // is a distance of 5 and stays with both; a move to 80 is 30 and takes the touch away from
        // the row.
        if (touch->getLocation().distance(touch->getStartLocation()) > 10)
            dispatcher().takeOverTouch(scroll.get(), touch);
    };
    dispatcher().addListener(scroll, list);
    dispatcher().addListener(recorder("row", {.swallows = true, .hitArea = row}), row);

    // A tap: both hear the end, the row fires.
    EXPECT_EQ(tap(Vec2(50, 50)), (Log{"list", "row"}));

    // A drag: the row is cancelled and hears nothing more.
    log_.clear();
    dispatcher().dispatchTouchBegan(1, Vec2(50, 50));
    dispatcher().dispatchTouchMoved(1, Vec2(50, 55));
    dispatcher().dispatchTouchMoved(1, Vec2(50, 80));
    dispatcher().dispatchTouchMoved(1, Vec2(50, 90));
    dispatcher().dispatchTouchEnded(1, Vec2(50, 90));
    // The row's cancel is logged during the list's second move, in place of the row's own move. At
    // y 90 the distance is 40 and takeOverTouch is called again, which must not produce a second
    // cancel.
    EXPECT_EQ(log_, (Log{"began:list", "began:row", "moved:list", "moved:row", "moved:list", "cancelled:row",
                         "moved:list", "ended:list"}));
}

}  // namespace
