// Scene files: the tree, members and callbacks reaching their owners, layout corners, timelines
// with the delegate, and broken files reported with the place.
#include <gtest/gtest.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// Stands in for a game dialog: the reader builds it from "customClass": "Dialog" and hands it
// nodes, callbacks and load events through the interfaces below. It records what it receives in
// public fields, which the tests read afterwards.
class Dialog : public Layer,
               public MemberAssigner,
               public SelectorResolver,
               public NodeLoadedListener,
               public TimelineDelegate {
public:
    // Matches on the file's "member" string. A messageLabel that is not a Label fails the cast,
    // which leaves the field null and returns false; title takes a node of any class.
    bool onAssignMember(Ref*, const std::string& name, Node* node) override {
        if (name == "messageLabel") {
            messageLabel = dynamic_cast<Label*>(node);
            return messageLabel != nullptr;
        }
        if (name == "title") {
            title = node;
            return true;
        }
        return false;
    }
    // Serves button callbacks and timeline callbacks alike: onHalfway is named under "callbacks"
    // of a timeline, onClose by a ControlButton. The lambdas capture a bare this, so they must not
    // run after the dialog is gone. An unknown name gives an empty callback.
    SceneCallback onResolveControlSelector(Ref*, const std::string& name) override {
        if (name == "onClose") return [this](Ref*) { ++closes; };
        if (name == "onHalfway") return [this](Ref*) { ++halfways; };
        return {};
    }
    void onNodeLoaded(Node*) override { loaded = true; }
    void completedAnimationSequenceNamed(const std::string& name) override { completed.push_back(name); }

    RefPtr<Label> messageLabel;
    RefPtr<Node> title;
    int closes = 0, halfways = 0;
    bool loaded = false;
    // Names in the order the timelines ended, so a test can check both how many ended and which.
    std::vector<std::string> completed;
};

class SceneReaderTest : public ::testing::Test {
protected:
    // The resets come first so that the search path lands on the FileUtils instance the test will
    // use, with nothing left from an earlier test. MT_SOURCE_DIR must be a string literal, since
    // it is joined to "/Resources" at compile time.
    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        FileUtils::getInstance()->addSearchPath(MT_SOURCE_DIR "/Resources");
        // The key is what "customClass" looks up. "Missing" is left unregistered, and one of the
        // broken files relies on that.
        library.registerCustomClass("Dialog", [] { return RefPtr<Node>(makeRef<Dialog>()); });
    }
    // Some tests install a sink that captures a local vector by reference. GoogleTest runs
    // TearDown even after a failed ASSERT has left the test body early, so the sink does not stay
    // on into the next test.
    void TearDown() override { setLogSink(nullptr); }

    // GoogleTest builds a new fixture for each test, so a class registered in one test is not seen
    // by another.
    NodeLoaderLibrary library = NodeLoaderLibrary::withDefaults();
};

// Shared by the tree test and the timeline test, which depend on its numbers: title sits 100 below
// the top edge, the first timeline lasts 1 s with a callback at 0.5 s, and Loop shows title at
// 0.25 s of its 0.5 s. Changing a time here means recounting the frames there.
const char* kDialog = R"({
  "format": "mt-scene/1",
  "atlases": ["ccbResources/MainGame/commons.plist"],
  "root": { "class": "Layer", "customClass": "Dialog", "size": "parent", "children": [
    { "class": "Sprite", "id": "base", "frame": "dialog/base.png", "position": [320, 568], "children": [
      { "class": "Label", "member": "messageLabel", "text": "こんにちは", "alignment": "center" } ] },
    { "class": "Node", "id": "title", "member": "title", "corner": "topLeft", "position": [20, 100] },
    { "class": "Node", "name": "percent", "percent": true, "position": [0.5, 0.25] } ] },
  "timelines": [
    { "name": "Default Timeline", "duration": 1.0, "next": "Loop",
      "tracks": [ { "node": "title", "property": "opacity", "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 255 } ] } ],
      "callbacks": [ { "time": 0.5, "name": "onHalfway" } ] },
    { "name": "Loop", "duration": 0.5,
      "tracks": [ { "node": "title", "property": "visible", "keys": [ { "time": 0, "value": false }, { "time": 0.25, "value": true } ] } ] } ],
  "autoPlay": "Default Timeline"
})";

TEST_F(SceneReaderTest, BuildsTreeAndBindsMembersToTheCustomClass) {
    SceneReader reader(library);
    RefPtr<Node> root = reader.readNodeGraphFromString(kDialog, "Dialog.ccbi");
    ASSERT_TRUE(root) << reader.getLastError();
    // The file says class Layer as well as customClass Dialog; the cast proves that the custom
    // class is the one created.
    auto* dialog = dynamic_cast<Dialog*>(root.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->loaded);
    ASSERT_TRUE(dialog->messageLabel);
    EXPECT_EQ(dialog->messageLabel->getString(), "こんにちは");
    ASSERT_TRUE(dialog->title);

    // The root has no parent when it is read, so its "size": "parent" is expected to come out as
    // the window size.
    Size win = Director::getInstance()->getWinSize();
    EXPECT_EQ(root->getContentSize(), win);
    // topLeft keeps the distance to the top edge; percent places by the parent's size.
    EXPECT_FLOAT_EQ(dialog->title->getPositionY(), win.height - 100);
    Node* percent = root->getChildByName("percent");
    ASSERT_NE(percent, nullptr);
    EXPECT_FLOAT_EQ(percent->getPositionX(), win.width * 0.5f);
    EXPECT_FLOAT_EQ(percent->getPositionY(), win.height * 0.25f);
}

TEST_F(SceneReaderTest, TimelinesAnimateFireCallbacksAndTellTheDelegate) {
    SceneReader reader(library);
    RefPtr<Node> root = reader.readNodeGraphFromString(kDialog, "Dialog.ccbi");
    ASSERT_TRUE(root) << reader.getLastError();
    auto* dialog = dynamic_cast<Dialog*>(root.get());
    RefPtr<TimelineManager> timelines = reader.getTimelineManager();
    ASSERT_TRUE(timelines);
    // Set before the first frame runs, so the end of the first timeline cannot be missed.
    timelines->setDelegate(dialog);
    EXPECT_EQ(timelines->getRunningSequenceName(), "Default Timeline");
    // No frame has run yet: autoPlay has already applied the key at time 0.
    EXPECT_EQ(dialog->title->getOpacity(), 0);

    RefPtr<Scene> scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);
    // 30 frames of 1/60 s make 0.5 s, halfway from 0 to 255, so about 127. One frame is worth 4.25
    // levels, so the tolerance of 6 allows for being a single frame off.
    for (int i = 0; i < 30; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_NEAR(dialog->title->getOpacity(), 127, 6);
    EXPECT_EQ(dialog->halfways, 1);
    // 65 frames in all, about 1.08 s: the first timeline has ended and Loop is some 0.08 s in,
    // before its key at 0.25 s, so title is still hidden. Loop itself has not ended, hence the
    // single completed name.
    for (int i = 0; i < 35; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(dialog->completed.size(), 1u);
    EXPECT_EQ(dialog->completed[0], "Default Timeline");
    EXPECT_EQ(timelines->getRunningSequenceName(), "Loop");
    EXPECT_FALSE(dialog->title->isVisible());  // steps at keys, no fading between
    // 85 frames in all put Loop at about 0.42 s, past its key at 0.25 s and short of its end at
    // 0.5 s.
    for (int i = 0; i < 20; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(dialog->title->isVisible());
    // Moving on to Loop must not fire the first timeline's callback a second time.
    EXPECT_EQ(dialog->halfways, 1);
}

TEST_F(SceneReaderTest, BrokenFilesNameTheFileAndPlace) {
    // Pairs a broken document with the whole message expected, file name and path included. The
    // numbers sit just past different limits: 1e99999 overflows a double, 1e39 fits a double but
    // not a float, 10000000000 does not fit 32 bits, and 4294967296 is 2^32, which would wrap to 0
    // in a 32-bit cast. The keys 3e38 and -3e38 each fit a float, but their difference does not.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {"{", "Broken.ccbi: line 1, column 2: not valid JSON"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","rotation":1e99999}})",
         "Broken.ccbi: root.rotation: the number 1e99999 is out of range"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","children":[{"class":"Node"},{"class":"Node","position":[1,-1e400]}]}})",
         "Broken.ccbi: root.children[1].position[1]: the number -1e400 is out of range"},
        // In the double range, beyond what the field holds: once cast unchecked.
        {R"({"format":"mt-scene/1","root":{"class":"Node","tag":10000000000}})",
         "Broken.ccbi: root.tag: a whole number out of range"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","children":[{"class":"Node","zOrder":-18446744073709551615}]}})",
         "Broken.ccbi: root.children[0].zOrder: expected an integer, found number"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","children":[{"class":"Node","zOrder":18446744073709551615}]}})",
         "Broken.ccbi: root.children[0].zOrder: a whole number out of range"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","color":[4294967296,0,0]}})",
         "Broken.ccbi: root.color: expected [r, g, b] with each 0-255"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","rotation":1e39}})",
         "Broken.ccbi: root.rotation: a number out of range"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","scale":[1,-1e39]}})",
         "Broken.ccbi: root.scale: expected [x, y] with numbers in range"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","id":"a"},"timelines":[{"name":"T","duration":1,"tracks":[{"node":"a","property":"opacity","keys":[{"time":0,"value":3e38},{"time":1,"value":-3e38}]}]}]})",
         "Broken.ccbi: timelines[0].tracks[0].keys[0].value: expected numbers from -1e9 to 1e9"},
        {R"({"format":"mt-scene/1","root":{"class":"Node"},"timelines":[{"name":"T","duration":1e30}]})",
         "Broken.ccbi: timelines[0].duration: expected 0 to 1000000 seconds"},
        {R"({"format":"other","root":{}})", "Broken.ccbi: format: expected \"mt-scene/1\""},
        {R"({"format":"mt-scene/1"})", "Broken.ccbi: document: missing \"root\""},
        {R"({"format":"mt-scene/1","root":{"class":"Blob"}})",
         "Broken.ccbi: root.class: unknown class \"Blob\""},
        {R"({"format":"mt-scene/1","root":{"class":"Node","children":[{"class":"Node","position":[1]}]}})",
         "Broken.ccbi: root.children[0].position: expected [x, y] with numbers in range"},
        {R"({"format":"mt-scene/1","root":{"class":"Node","customClass":"Missing"}})",
         "Broken.ccbi: root.customClass: no loader registered for \"Missing\""},
        {R"({"format":"mt-scene/1","root":{"class":"Sprite","frame":"no-such-frame.png"}})",
         "Broken.ccbi: root.frame: no loaded sprite sheet has the frame \"no-such-frame.png\""},
        {R"({"format":"mt-scene/1","root":{"class":"Node","id":"a"},"timelines":[{"name":"T","duration":1,"tracks":[{"node":"b","property":"opacity","keys":[{"time":0,"value":1}]}]}]})",
         "Broken.ccbi: timelines[0].tracks[0].node: no node with id \"b\""},
        {R"({"format":"mt-scene/1","root":{"class":"Node"},"autoPlay":"Nope"})",
         "Broken.ccbi: autoPlay: no timeline named \"Nope\""},
    };
    std::vector<std::string> lines;
    // The sink collects the log lines and keeps them out of the test output.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // A new reader per case, so an error or a timeline manager from the case before cannot satisfy
    // the checks.
    for (const auto& c : cases) {
        SceneReader reader(library);
        EXPECT_FALSE(reader.readNodeGraphFromString(c.json, "Broken.ccbi")) << c.json;
        EXPECT_EQ(reader.getLastError(), c.expected) << c.json;
        // Holds also where the root is sound and the fault lies in the timelines or in autoPlay: a
        // failed read leaves no manager behind.
        EXPECT_FALSE(reader.getTimelineManager());
    }
    // Asks for at least one logged line over the whole table, not one per case.
    EXPECT_FALSE(lines.empty());
}

// Builds well-formed JSON with 200 nodes nested around an innermost one, so the depth is the one
// thing to object to. Each level opens an object and an array, and is closed by "]}" in the second
// loop.
TEST_F(SceneReaderTest, DeepNestingIsRefusedNotRecursedForever) {
    std::string json = R"({"format":"mt-scene/1","root":)";
    for (int i = 0; i < 200; ++i) json += R"({"class":"Node","children":[)";
    json += R"({"class":"Node"})";
    for (int i = 0; i < 200; ++i) json += "]}";
    json += "}";
    setLogSink([](const std::string&) {});
    SceneReader reader(library);
    EXPECT_FALSE(reader.readNodeGraphFromString(json, "Deep.ccbi"));
    // Looks for the phrase alone, so the depth limit can change, as long as 200 levels stay beyond
    // it.
    EXPECT_NE(reader.getLastError().find("nested too deeply"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SceneReaderTest, WidgetsGetTheirCallbacksAndScrollViewsTheirRows) {
    // "onUnknown" is a name Dialog does not resolve; the file must load all the same.
    const char* json = R"({
      "format": "mt-scene/1",
      "atlases": ["ccbResources/MainGame/commons.plist"],
      "root": { "class": "Layer", "customClass": "Dialog", "children": [
        { "class": "ControlButton", "name": "close", "normal": "dialog/btn_close.png", "callback": "onClose" },
        { "class": "ControlButton", "name": "mute", "normal": "dialog/btn_gray.png", "callback": "onUnknown", "enabled": false },
        { "class": "ScrollView", "name": "scrollView", "viewSize": [600, 400], "innerSize": [600, 1000], "children": [
          { "class": "Node", "name": "row1", "corner": "topLeft", "position": [0, 100] } ] } ] }
    })";
    SceneReader reader(library);
    RefPtr<Node> root = reader.readNodeGraphFromString(json, "Widgets.ccbi");
    ASSERT_TRUE(root) << reader.getLastError();
    auto* close = root->getChildByName<ControlButton>("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getCallbackName(), "onClose");
    EXPECT_FALSE(root->getChildByName<ControlButton>("mute")->isEnabled());

    auto* scroll = root->getChildByName<ScrollView>("scrollView");
    ASSERT_NE(scroll, nullptr);
    // The file lists row1 as a child of the ScrollView, but the reader hangs it in the inner
    // container, the part that scrolls.
    Node* row = scroll->getInnerContainer()->getChildByName("row1");
    ASSERT_NE(row, nullptr);
    // 1000 - 100 = 900, from innerSize; measured against the 400 high view it would be 300.
    EXPECT_FLOAT_EQ(row->getPositionY(), 900);  // measured from the top of the inner container
}

}  // namespace

// A window made taller or shorter while the scene runs: each node keeps the place its corner and
// percent give it (and a place code moved it to), layers and parent-sized nodes grow, a cover
// background covers again, a group passes the change to its children, and the way back restores all.
TEST_F(SceneReaderTest, AResizedWindowLaysTheRunningSceneOutAgain) {
    Director& director = *Director::getInstance();
    // With the width fixed at 640 design points, the height follows the frame's shape. Both sizes
    // are set before the file is read, so the first layout is made for a height of 1136.
    director.setDesignResolutionSize(Size(640, 1136), ResolutionPolicy::FixedWidth);
    director.setFrameSize(Size(640, 1136));
    SceneReader reader(library);
    RefPtr<Node> root = reader.readNodeGraphFromString(R"({
      "format": "mt-scene/1",
      "root": { "class": "Layer", "size": "parent", "children": [
        { "class": "LayerColor", "name": "fill", "size": "parent", "color": [1, 2, 3] },
        { "class": "Sprite", "name": "bg", "file": "ccbResources/MainGame/bg/stage01.png", "corner": "topLeft",
          "position": [320, 0], "anchor": [0.5, 1], "cover": true },
        { "class": "Node", "name": "hud", "corner": "topLeft", "position": [20, 100] },
        { "class": "Node", "name": "moved", "corner": "topLeft", "position": [20, 100] },
        { "class": "Node", "name": "badge", "corner": "topRight", "position": [30, 40] },
        { "class": "Node", "name": "middle", "percent": true, "position": [0.5, 0.25] },
        { "class": "Node", "name": "menu", "position": [320, 180] },
        { "class": "Node", "name": "group", "children": [ { "class": "Node", "name": "inGroup" } ] },
        { "class": "Node", "name": "box", "size": [100, 100], "children": [
          { "class": "Node", "name": "inBox", "corner": "topLeft", "position": [10, 10] } ] } ] }
    })",
                                                       "Resize.ccbi");
    ASSERT_TRUE(root) << reader.getLastError();
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(root);
    director.runWithScene(scene);
    // A frame of zero seconds runs the loop once without moving time on.
    director.mainLoop(0);
    auto at = [&](const char* name) { return root->getChildByName(name)->getPosition(); };
    root->getChildByName("moved")->setPositionY(1000);  // code moved it 36 points down
    // Placed by code in a group, 10 points from the top, as the field's figures are.
    Node* inGroup = root->getChildByName("group")->getChildByName("inGroup");
    // 1126 is 1136 - 10. Following the parent with y = 1 moves the node by the full change in
    // height, which keeps the 10 points to the top.
    inGroup->setPosition(10, 1126);
    inGroup->setParentFollow({.y = 1});

    // The height is 640 times the frame's height over its width: 640 * 844 / 390 = 1385.0256. The
    // last shape is the starting one, so an error that builds up over the resizes shows there.
    struct Shape {
        Size frame;
        float height;  // of the scenes
    } shapes[] = {{{640, 1400}, 1400}, {{390, 844}, 1385.0256f}, {{640, 1136}, 1136}};
    for (const Shape& shape : shapes) {
        // No frame runs between this and the checks: setting the frame size must lay the scene out
        // by itself.
        director.setFrameSize(shape.frame);
        const float h = shape.height;
        // The same checks run for three shapes; the trace adds the height to a failure message.
        SCOPED_TRACE(h);
        EXPECT_NEAR(scene->getContentSize().height, h, 1e-3);
        EXPECT_NEAR(root->getContentSize().height, h, 1e-3);
        EXPECT_NEAR(root->getChildByName("fill")->getContentSize().height, h, 1e-3);
        EXPECT_NEAR(at("bg").y, h, 1e-3);
        // The picture fits at scale 1 when the height is 1136, so a height of 1400 needs 1400 /
        // 1136, about 1.232.
        EXPECT_NEAR(root->getChildByName("bg")->getScale(), h / 1136, 1e-4);
        EXPECT_NEAR(at("hud").y, h - 100, 1e-3);
        EXPECT_FLOAT_EQ(at("hud").x, 20);
        // Code put it at 1000 of 1136, so 136 from the top is the distance to keep, not the 100 in
        // the file.
        EXPECT_NEAR(at("moved").y, h - 136, 1e-3);
        EXPECT_NEAR(at("badge").y, h - 40, 1e-3);
        // 640 - 30 = 610, the same for the three shapes because the design width does not change.
        EXPECT_FLOAT_EQ(at("badge").x, 610);
        EXPECT_NEAR(at("middle").y, h * 0.25f, 1e-3);
        EXPECT_FLOAT_EQ(at("middle").x, 320);
        // With neither corner nor percent, the position counts from the bottom and stays put.
        EXPECT_FLOAT_EQ(at("menu").y, 180);
        // The group has no size in the file, yet the change in height must reach its child: 1390
        // at a height of 1400.
        EXPECT_NEAR(inGroup->getPositionY(), h - 10, 1e-3);
        // A node of its own size is the parent of its children: it did not grow.
        EXPECT_FLOAT_EQ(root->getChildByName("box")->getChildByName("inBox")->getPositionY(), 90);
    }
    // TearDown leaves the director alone, so the test itself drops the one whose resolution and
    // frame size it changed.
    Director::reset();
}
