// What "press" finds and what a dump lists: the top-most visible, touchable match by name or
// callback, drawing order as the renderer sees it, class names and the dump's sections.
#include "host/common/NodeSurvey.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "host/common/HostCallRecorder.h"
#include "host/common/SceneDump.h"

using namespace engine;

namespace {

// Each test builds nodes under one fresh scene named "probe" and questions NodeSurvey or SceneDump
// directly, with no frames run in between. The scene has to be the one the Director runs, because
// the dump takes only a call recorder and finds the scene and the store through the Director.
class NodeSurveyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its drivers when it initialises, so both variables are set before the Director
        // exists; the final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setLogSink([](const std::string&) {});
        Director::reset();
        scene = Scene::create();
        scene->setName("probe");
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The fixture lets go of its own reference first, so the scene is not kept alive beyond
        // the Director that ran it.
        scene = nullptr;
        Director::reset();
        setLogSink(nullptr);
    }

    // Name and callback are separate so that a test can match on either; the 100 by 40 size is the
    // one the dump test expects back.
    RefPtr<ControlButton> button(const std::string& name, const std::string& callback, Vec2 at) {
        auto b = ControlButton::create();
        b->setContentSize(Size(100, 40));
        b->setName(name);
        b->setCallbackName(callback);
        b->setPosition(at);
        return b;
    }

    RefPtr<Scene> scene;
};

TEST_F(NodeSurveyTest, PressFindsTheTopMostTouchableMatchByNameOrCallback) {
    // All four share name and callback, so only drawing order, visibility and the enabled state
    // can decide. Taking simply the last one drawn would give the disabled button at z 20, not the
    // one at z 5.
    auto low = button("ok", "onClose", Vec2(100, 100));
    auto high = button("ok", "onClose", Vec2(300, 300));
    auto hidden = button("ok", "onClose", Vec2(500, 500));
    auto disabled = button("ok", "onClose", Vec2(200, 700));
    // Drawn last through its z-order although added first.
    scene->addChild(high, 5);
    scene->addChild(low);
    // The button inside stays visible itself; only its parent is hidden, so the search has to
    // respect ancestors too.
    auto hider = Layer::create();
    hider->setVisible(false);
    hider->addChild(hidden);
    scene->addChild(hider, 10);
    disabled->setEnabled(false);
    scene->addChild(disabled, 20);

    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "ok"), high.get());
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "onClose"), high.get());
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "onOpen"), nullptr);
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, ""), nullptr);

    // The position given is the button's middle: were it the lower left corner, the centre would
    // come out as (350, 320).
    Vec2 center = NodeSurvey::worldCenter(*high);
    EXPECT_FLOAT_EQ(center.x, 300);
    EXPECT_FLOAT_EQ(center.y, 300);
    high->removeFromParent();
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "onClose"), low.get());
}

TEST_F(NodeSurveyTest, MenuItemsAndButtonsOutOfReachAreNotPressed) {
    auto menu = Menu::create();
    auto item = MenuItem::create();
    item->setContentSize(Size(80, 80));
    item->setCallbackName("onNext");
    menu->addChild(item);
    scene->addChild(menu);
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "onNext"), item.get());
    // The item stays enabled; switching off the menu around it is enough to put it out of reach.
    menu->setEnabled(false);
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "onNext"), nullptr);

    // A button scrolled out of a clipping scroll view's window cannot be reached.
    auto scroll = ScrollView::create(Size(200, 100));
    scroll->setClippingEnabled(true);
    // The view starts at the top of its content, and y grows upwards, so the 100-point window
    // shows 900 to 1000 of the 1000. At y 50 the button spans 25 to 75 and is outside; at 970 it
    // spans 945 to 995 and is inside.
    scroll->setInnerContainerSize(Size(200, 1000));
    auto inside = Button::create();
    inside->setContentSize(Size(50, 50));
    inside->setCallbackName("onRow");
    inside->setPosition(Vec2(100, 50));
    scroll->addChild(inside);
    scene->addChild(scroll);
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "onRow"), nullptr);
    inside->setPosition(Vec2(100, 970));
    EXPECT_EQ(NodeSurvey::findPressTarget(*scene, "onRow"), inside.get());
}

TEST_F(NodeSurveyTest, DrawingOrderPutsNegativeZBeforeTheParent) {
    auto parent = Layer::create();
    auto under = Node::create();
    auto over = Node::create();
    // Added in the reverse of the expected order, so that insertion order cannot pass for drawing
    // order.
    parent->addChild(over, 1);
    parent->addChild(under, -1);
    scene->addChild(parent);
    std::vector<Node*> order = NodeSurvey::visibleInDrawingOrder(*scene);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], scene.get());
    EXPECT_EQ(order[1], under.get());
    EXPECT_EQ(order[2], parent.get());
    EXPECT_EQ(order[3], over.get());
    EXPECT_EQ(NodeSurvey::className(*parent), "Layer");
    EXPECT_EQ(NodeSurvey::className(*scene), "Scene");
}

TEST_F(NodeSurveyTest, DumpListsSceneStoreNamedNodesAndHostCalls) {
    auto store = std::shared_ptr<PreferenceStore>(PreferenceStore::openInMemory());
    store->setInt("coin", 120);
    store->setString("name", "ミケ");
    Director::getInstance()->setPreferenceStore(store);

    auto label = makeRef<Label>();
    label->setString("");
    label->setPosition(40, 50);
    scene->addChild(label);
    scene->addChild(Node::create());  // nameless, textless: left out
    auto b = button("", "onRetry", Vec2(320, 200));
    // Disabled nodes still belong in a dump, marked as such, although a press passes over them.
    b->setEnabled(false);
    scene->addChild(b);

    auto host = std::make_shared<DesktopHost>();
    // The signature is in JNI form: a string and an int in, nothing out. Only this method is
    // defined, so the second call below is recorded with "found" false.
    host->define("a/b/Host", "trackEvent", "(Ljava/lang/String;I)V",
                 [](const HostArgs&) { return HostValue{}; });
    HostCallRecorder recorder(host);
    recorder.callStatic("a/b/Host", "trackEvent", "(Ljava/lang/String;I)V",
                        {std::string("Stage"), int32_t(2)});
    recorder.callStatic("a/b/Missing", "nothing", "()V", {});

    nlohmann::json dump = SceneDump::build(recorder);
    EXPECT_EQ(dump["scene"], "probe");
    EXPECT_EQ(dump["store"]["coin"], "120");
    EXPECT_EQ(dump["store"]["name"], "ミケ");

    // Nodes come in drawing order; the label and the button share z 0, so they follow in the order
    // they were added.
    std::vector<nlohmann::json> nodes(dump["nodes"].begin(), dump["nodes"].end());
    ASSERT_EQ(nodes.size(), 3u) << dump["nodes"].dump(1);  // the scene (named), the label, the button
    EXPECT_EQ(nodes[1]["class"], "Label");
    EXPECT_EQ(nodes[1]["text"], "");
    EXPECT_EQ(nodes[1]["position"], nlohmann::json::array({40.0, 50.0}));
    EXPECT_EQ(nodes[2]["class"], "ControlButton");
    EXPECT_EQ(nodes[2]["callback"], "onRetry");
    EXPECT_EQ(nodes[2]["enabled"], false);
    EXPECT_EQ(nodes[2]["size"], nlohmann::json::array({100.0, 40.0}));

    ASSERT_EQ(dump["host"].size(), 2u);
    EXPECT_EQ(dump["host"][0]["class"], "a/b/Host");
    EXPECT_EQ(dump["host"][0]["method"], "trackEvent");
    EXPECT_EQ(dump["host"][0]["args"], nlohmann::json::array({"Stage", 2}));
    EXPECT_EQ(dump["host"][0]["found"], true);
    EXPECT_EQ(dump["host"][1]["found"], false);
}

}  // namespace
