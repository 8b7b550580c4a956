// The real program against hostile files around the save: imports built to crash it or to slow
// every launch, a save that cannot be read asked for an export, links planted where it writes,
// and a data folder named relative to where it was started.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/PreferenceStore.h"
#include "engine/store/SaveArchive.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveFilesTest : public ::testing::Test {
protected:
    struct Outcome {
        int code = -1;
        std::string errors;
    };

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(MT_BINARY_DIR) / "save_files_runs" / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "look.jsonl")
            << "{\"clock\": 1700000000}\n{\"wait\": 2}\n{\"background\": true}\n"
               "{\"foreground\": true}\n{\"dump\": \"look.json\"}\n";
    }

    // The program started in the test's folder with args as they stand (a --data-dir among them).
    Outcome runRaw(const std::string& args) {
        const fs::path errors = dir / "stderr.txt";
        const std::string command = "cd '" + dir.string() + "' && '" + MT_PROGRAM + "' " + args +
                                    " > /dev/null 2> '" + errors.string() + "'";
        const int status = std::system(command.c_str());
        Outcome out;
        out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        out.errors = readFile(errors);
        return out;
    }
    Outcome run(const std::string& args) {
        return runRaw("--data-dir '" + (dir / "data").string() + "' " + args);
    }
    Outcome play() { return run("--headless --script look.jsonl --seed 3 --start battle"); }

    json store() { return json::parse(readFile(dir / "look.json"))["store"]; }

    // An export of rows, with its checksum right.
    void writeExport(const std::string& name, const std::vector<engine::PreferenceStore::Row>& rows) {
        std::string error;
        std::ofstream(dir / name, std::ios::binary) << *engine::SaveArchive::write(rows, error);
    }

    fs::path dir;
};

using Row = engine::PreferenceStore::Row;
using engine::PreferenceStore;
using engine::Value;

// Built to crash the reader or to slow every later launch: refused with what is wrong, and the save
// (and nothing beside it) is as it was.
TEST_F(SaveFilesTest, HostileImportsAreRefusedAndTheSaveStaysAsItWas) {
    ASSERT_EQ(play().code, 0);
    const std::string save = readFile(dir / "data" / "save.sqlite");
    std::ofstream(dir / "deep.json") << R"({"format": "miketroopers-save", "version": 1, "sha256": ")"
                                     << std::string(64, '0')
                                     << R"(", "entries": [{"key": "coin", "kind": "int", "value": )"
                                     << std::string(50000, '[') << std::string(50000, ']') << "}]}";
    writeExport("huge.json", {{"coin", PreferenceStore::kString, Value("1200")},
                              {"zz_never_read", PreferenceStore::kString, Value(std::string(1 << 20, 'z'))}});
    struct Case {
        const char* file;
        const char* says;
    } const cases[] = {
        {"deep.json", "deep.json: nested more than 16 levels deep"},
        {"huge.json", "huge.json: entry 2: the value of the key \"zz_never_read\" is 1048576 bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome out = run(std::string("--import-save ") + c.file);
        EXPECT_EQ(out.code, 1) << out.errors;
        EXPECT_NE(out.errors.find(c.says), std::string::npos) << out.errors;
        EXPECT_EQ(readFile(dir / "data" / "save.sqlite"), save);
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find("-wal") == std::string::npos &&
                        name.find(".before-import-") == std::string::npos)
                << name;
        }
    }
}

// An export asked of a save that cannot be read says so and touches nothing: the save is not
// moved aside, and no empty export is written in its place.
TEST_F(SaveFilesTest, ExportOfASaveThatCannotBeReadFailsAndLeavesItAsItIs) {
    const std::string broken = "this is not a database, and it is long enough to be read as one";
    std::ofstream(dir / "data" / "save.sqlite") << broken;
    const Outcome out = run("--export-save out.json");
    EXPECT_EQ(out.code, 1);
    EXPECT_NE(out.errors.find("the save cannot be read"), std::string::npos) << out.errors;
    EXPECT_NE(out.errors.find("nothing was exported"), std::string::npos) << out.errors;
    EXPECT_FALSE(fs::exists(dir / "out.json"));
    EXPECT_EQ(readFile(dir / "data" / "save.sqlite"), broken);
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        EXPECT_EQ(entry.path().filename(), "save.sqlite") << "nothing beside it";
}

// A link planted where the program writes beside the save, or at an export's temporary name, is
// never written through: what it points at stays as it was.
TEST_F(SaveFilesTest, NoFileIsWrittenThroughALinkPlantedInItsPlace) {
    ASSERT_EQ(play().code, 0);
    PreferenceStore::open((dir / "data" / "save.sqlite").string())->setInt("played_before", 1);
    for (const char* name : {"analytics.jsonl", "push.json", "notifications.json", "unique_id"})
        fs::remove(dir / "data" / name);
    const fs::path victims = dir / "victims";
    fs::create_directories(victims);
    const char* planted[] = {"analytics.jsonl", "push.json",           "notifications.json", "unique_id",
                             "save.sqlite-wal", "save.sqlite-journal", "save.sqlite-shm"};
    for (const char* name : planted) {
        std::ofstream(victims / name) << "the victim's own " << name;
        fs::create_symlink(victims / name, dir / "data" / name);
    }
    std::ofstream(victims / "export") << "the victim's own export";
    fs::create_symlink(victims / "export", dir / "out.json.partial");

    const Outcome played = play();
    ASSERT_EQ(played.code, 0) << played.errors;
    const Outcome exported = run("--export-save out.json");
    ASSERT_EQ(exported.code, 0) << exported.errors;

    for (const char* name : planted)
        EXPECT_EQ(readFile(victims / name), std::string("the victim's own ") + name) << name;
    EXPECT_EQ(store()["played_before"], "1") << "the save was played on, not started anew";
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        EXPECT_NE(entry.path().filename().string().rfind("save.sqlite.broken-", 0), 0u) << entry.path();
    EXPECT_EQ(readFile(victims / "export"), "the victim's own export");
    EXPECT_FALSE(fs::is_symlink(dir / "out.json"));
    EXPECT_EQ(json::parse(readFile(dir / "out.json"))["format"], "miketroopers-save");
}

// A data folder named relative to where the program starts holds the save and its settings both.
TEST_F(SaveFilesTest, RelativeDataDirHoldsTheSaveAndTheSettingsBoth) {
    fs::create_directories(dir / "relative");
    std::ofstream(dir / "relative" / "settings.json") << R"({"desktop": {"video_seconds": "long"}})";
    const Outcome out = runRaw("--data-dir relative --headless --script look.jsonl --seed 3 --start battle");
    ASSERT_EQ(out.code, 0) << out.errors;
    EXPECT_TRUE(fs::exists(dir / "relative" / "save.sqlite"));
    EXPECT_NE(out.errors.find((dir / "relative" / "settings.json").string() + ": "), std::string::npos)
        << "the settings in the data folder are read: " << out.errors;
    EXPECT_NE(out.errors.find("\"desktop.video_seconds\""), std::string::npos) << out.errors;
}

// An imported save whose lifetime coin count is a float past every count (it read as 0, below the
// 5,007 coins held) reads as the coins once the game has started.
TEST_F(SaveFilesTest, ImportedLifetimeCoinsBelowTheCoinsHeldAreRaisedToThem) {
    writeExport("odd.json", {{"coin", PreferenceStore::kString, Value("5007")},
                             {"total_coin_count", PreferenceStore::kString, Value(1e300)}});
    const Outcome imported = run("--import-save odd.json");
    ASSERT_EQ(imported.code, 0) << imported.errors;
    ASSERT_EQ(play().code, 0);
    const json saved = store();
    EXPECT_EQ(saved["coin"], "5007");
    EXPECT_EQ(saved["total_coin_count"], "5007");
}

// On a disk with no room left, the fight goes on from memory: the kills count, the boss comes and
// the stage passes, and the player is told once, in a message of the game's own, that progress
// cannot be kept until space is freed. Runs in a mount namespace of its own with a small tmpfs;
// skipped where this machine lets no test mount one.
TEST_F(SaveFilesTest, FullDiskIsToldOnceAndThePlayGoesOnFromMemory) {
    const std::string qa = std::string(MT_SOURCE_DIR) + "/tests/qa/first_boss.jsonl";
    std::ifstream in(qa);
    std::string script = "{\"clock\": 1425556800}\n{\"wait\": 0.8}\n{\"dump\": \"told.json\"}\n", line;
    while (std::getline(in, line))
        if (line.rfind("{\"clock\"", 0) != 0) script += line + "\n";
    script += "{\"dump\": \"end.json\"}\n";
    std::ofstream(dir / "full.jsonl") << script;
    std::ofstream(dir / "first.jsonl") << "{\"clock\": 1425556800}\n{\"wait\": 1}\n";
    const std::string data = (dir / "data").string();
    const std::string program =
        std::string("'") + MT_PROGRAM + "' --headless --seed 3 --start battle --data-dir '" + data + "'";
    // A first launch makes the save, then every byte of the disk is taken.
    const std::string inside = "mount -t tmpfs -o size=256k tmpfs '" + data + "' || exit 77; " + program +
                               " --script first.jsonl || exit 1; dd if=/dev/zero of='" + data +
                               "/filler' bs=4k 2>/dev/null; dd if=/dev/zero of='" + data +
                               "/filler2' bs=1 2>/dev/null; " + program + " --script full.jsonl";
    const std::string command =
        "cd '" + dir.string() + "' && unshare -m sh -c \"" + inside + "\" > /dev/null 2> stderr.txt";
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string errors = readFile(dir / "stderr.txt");
    if (code == 77 || errors.find("unshare") != std::string::npos)
        GTEST_SKIP() << "this machine lets no test mount a small disk: " << errors;
    ASSERT_EQ(code, 0) << errors;

    const std::string message =
        "保存する場所がいっぱいみたい…\n空きができるまで、\n進みぐあいは残せないよ。\nこのまま遊んでいてね。";
    auto shows = [&](const json& dump) {
        for (const json& node : dump["nodes"])
            if (node.value("text", "") == message) return true;
        return false;
    };
    EXPECT_TRUE(shows(json::parse(readFile(dir / "told.json")))) << "the player is told";
    const json end = json::parse(readFile(dir / "end.json"));
    EXPECT_FALSE(shows(end)) << "and told once";
    EXPECT_EQ(end["store"]["current_stage"], "2") << "the mini-boss came and was beaten";
    EXPECT_EQ(end["store"]["total_boss_kill_count"], "1");
    size_t told = 0;
    for (size_t at = errors.find("The disk is full"); at != std::string::npos;
         at = errors.find("The disk is full", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << errors;
}

}  // namespace
