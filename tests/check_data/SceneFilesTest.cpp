// Every scene file under Resources/ccbi is read by the real reader with each custom class standing
// in as a plain layer: no error, no missing picture, and every timeline runs to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneReader.h"

using namespace engine;

namespace {

// Turns each scene file in this folder into its own set of test cases. The folder is listed once
// to make the parameters, and each case then reads its file through the fixture, which swaps the
// root for a Recorder and gathers what the engine logs. One test looks at the loaded graph, the
// other plays its timelines through the Director and waits for the Recorder to be told of their
// end.
const std::filesystem::path kSceneDir = std::filesystem::path(MT_SOURCE_DIR) / "Resources" / "ccbi";

// Supplies the test parameters. A missing folder gives an empty list and no exception, and the
// sort makes the order of the tests independent of the file system.
std::vector<std::string> sceneFiles() {
    std::vector<std::string> names;
    if (std::filesystem::is_directory(kSceneDir))
        for (const auto& entry : std::filesystem::directory_iterator(kSceneDir))
            if (entry.path().extension() == ".ccbi") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A missing or malformed file gives a discarded value instead of an exception, so callers can test
// for it.
nlohmann::json document(const std::string& name) {
    std::ifstream in(kSceneDir / name);
    return nlohmann::json::parse(in, nullptr, false);
}

// Stands in for the root's class and is also the timeline delegate, so the finished sequences can
// be read from the root itself.
class Recorder : public Layer, public TimelineDelegate {
public:
    void completedAnimationSequenceNamed(const std::string& name) override { completed.push_back(name); }
    std::vector<std::string> completed;
};

class SceneFiles : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Director::reset();
        FileUtils::reset();
        FileUtils::getInstance()->addSearchPath(MT_SOURCE_DIR "/Resources");
        setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override { setLogSink(nullptr); }

    // Reads the file with its root class registered as a recording layer.
    RefPtr<Node> read(SceneReader*& reader) {
        const nlohmann::json json = document(GetParam());
        // An ASSERT_ cannot be used in a function that returns a value. After a failure the read
        // goes on, and is_object() keeps the discarded value from being searched for a class.
        EXPECT_FALSE(json.is_discarded()) << GetParam() << ": not JSON";
        NodeLoaderLibrary library = NodeLoaderLibrary::withDefaults();
        if (json.is_object() && json["root"].is_object() && json["root"].contains("customClass"))
            library.registerCustomClass(json["root"]["customClass"].get<std::string>(),
                                        [] { return RefPtr<Node>(makeRef<Recorder>()); });
        // The fixture owns the reader; the pointer handed out stays valid until the next read or
        // the end of the test.
        holder_ = std::make_unique<SceneReader>(std::move(library));
        reader = holder_.get();
        return reader->readNodeGraphFromFile("ccbi/" + GetParam());
    }

    std::vector<std::string> logged;

private:
    std::unique_ptr<SceneReader> holder_;
};

// Comparing the joined text with "" makes a failure print the logged lines themselves, not just
// their number.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

}  // namespace

// The parameterised tests cover only files that exist, so a deleted scene would drop out of them
// unnoticed; this list of names catches it.
TEST(SceneFileSet, EveryNamedSceneFileIsThere) {
    const std::vector<std::string> files = sceneFiles();
    for (const char* name : {"MainGame", "TopMenu", "UnderMenu", "CommonDialog", "HowToDialog", "BossSuccessDialog",
                             "BossFailureDialog", "DiaUseEvolAskDialog", "DiaUseLevelUpAskDialog", "ShopUseDialog",
                             "QuestDialog", "CharacterDetailDialog", "ShareDialog", "ReviewDialog", "VideoDialog",
                             "RestoreBackupDialog", "TextBox", "SkillLayer", "SpAttackLayer", "Opening", "Ending", "Loading"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), std::string(name) + ".ccbi"), files.end()) << name;
    }
}

TEST_P(SceneFiles, ReadsWithoutAnErrorOrAMissingPicture) {
    SceneReader* reader = nullptr;
    RefPtr<Node> root = read(reader);
    ASSERT_TRUE(root) << reader->getLastError();
    EXPECT_EQ(joined(logged), "");
    const std::string customClass = document(GetParam())["root"].value("customClass", "");
    // TopMenu.ccbi, for example, must have the root class TopMenu.
    EXPECT_EQ(customClass + ".ccbi", GetParam()) << "the root's class names the file";
    EXPECT_NE(dynamic_cast<Recorder*>(root.get()), nullptr);
}

TEST_P(SceneFiles, EveryTimelineRunsToItsEnd) {
    SceneReader* reader = nullptr;
    RefPtr<Node> root = read(reader);
    ASSERT_TRUE(root) << reader->getLastError();
    auto* recorder = dynamic_cast<Recorder*>(root.get());
    ASSERT_NE(recorder, nullptr);
    RefPtr<TimelineManager> timelines = reader->getTimelineManager();
    ASSERT_TRUE(timelines);
    timelines->setDelegate(recorder);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);

    const nlohmann::json json = document(GetParam());
    for (const auto& timeline : json.value("timelines", nlohmann::json::array())) {
        const std::string name = timeline["name"];
        const double duration = timeline.value("duration", 0.0);
        // Cleared for each timeline, so that the first entry belongs to this run and not to the
        // one before.
        recorder->completed.clear();
        timelines->runAnimationsForSequenceNamed(name);
        // Runs a little past the end, so rounding cannot cut off the last frame: a duration of
        // 0.25 gives 11 frames, about 0.37 seconds. A timeline without a duration still gets at
        // least three.
        for (double t = 0; t <= duration + 0.1; t += 1.0 / 30) Director::getInstance()->mainLoop(1.0f / 30);
        // Must be fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(recorder->completed.empty()) << name << " never finished";
        EXPECT_EQ(recorder->completed.front(), name);
    }
    EXPECT_EQ(joined(logged), "");
}

INSTANTIATE_TEST_SUITE_P(Resources, SceneFiles, ::testing::ValuesIn(sceneFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows no dot in a test's name, so "TopMenu.ccbi"
                             // becomes "TopMenu". The part before the first dot must therefore be
                             // unique among the files.
                             return info.param.substr(0, info.param.find('.'));
                         });
