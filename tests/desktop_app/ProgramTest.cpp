// The real miketroopers program, headless: scripts that press the demo's button and dump the result,
// the demo's golden picture, bad scripts and options, long virtual runs, the background, the save,
// settling on an answer from a loopback server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/gfx/Image.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/Golden.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What one finished run leaves for the checks: its exit code and all it wrote to standard error.
// The code stays -1 unless the command exited normally, and since real exit codes run from 0 to
// 255, -1 can never pass for an expected one.
struct Outcome {
    int code = -1;
    std::string errors;
};

// Read in binary and whole, so that two files can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test drives the built program as a child process and judges it from outside, by exit code,
// messages and the files it wrote. Runs within one test share a folder, which is how a save passes
// from one launch to the next.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The child process inherits these, so the program itself opens neither a window nor a
        // sound device.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(MT_BINARY_DIR) / "desktop_app_runs" / info->name();
        // Cleared before the test and not after it, so no old dump can satisfy a check and the
        // files of a failed run stay to be looked at.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    fs::path writeScript(const std::string& name, const std::string& text) {
        fs::path path = dir / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a program is started on it. An earlier file of the same name is replaced.
        std::ofstream(path) << text;
        return path;
    }

    // Runs the program (on the demo scene unless told otherwise) in the test's folder, with a data
    // folder of its own; what it says on standard output goes to the file output.
    Outcome run(const std::string& args, bool demo = true, const std::string& data = "data",
                const std::string& output = "/dev/null") {
        // Each run overwrites this file, so the errors returned belong to that run alone.
        fs::path errors = dir / "stderr.txt";
        // Changing folder first lets the arguments name scripts and dumps without a path. The
        // arguments are inserted unquoted so that one string can carry several options; a caller
        // passing a full path quotes it, as the QA runs below do.
        std::string command = "cd '" + dir.string() + "' && '" + MT_PROGRAM + "' --data-dir '" +
                              (dir / data).string() + "' " + (demo ? "--demo " : "") + args + " > '" +
                              output + "' 2> '" + errors.string() + "'";
        int status = std::system(command.c_str());
        Outcome out;
        // std::system returns a wait status, not the exit code, so it has to be unpacked before it
        // can be compared with 0, 1 or 2.
        out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        out.errors = readFile(errors);
        return out;
    }

    // A dump that was never written reads as empty text, which makes the parser throw and so fails
    // the test.
    json readDump(const std::string& name) { return json::parse(readFile(dir / name)); }

    // The first node with the name wins, and null means there is none. The result points into the
    // dump passed in, so that dump must be held in a variable for as long as the pointer is used.
    static const json* findNode(const json& dump, const std::string& name) {
        for (const json& node : dump["nodes"])
            if (node["name"] == name) return &node;
        return nullptr;
    }

    fs::path dir;
};

TEST_F(ProgramTest, PressingTheDemoButtonChangesTheLabelAndCountsIntoTheSave) {
    writeScript("press.jsonl", R"({"dump": "before.json"}
{"press": "onDemoButton"}
{"press": "demoButton"}
{"press": "onNoSuchButton", "optional": true}
{"dump": "after.json"}
)");
    // The script presses once by callback and once by name. The third press matches nothing and,
    // being optional, is passed over without failing the run.
    Outcome first = run("--script press.jsonl --seed 7");
    ASSERT_EQ(first.code, 0) << first.errors;

    json before = readDump("before.json");
    EXPECT_EQ(before["scene"], "demo");
    // Before the first press the key is absent from the save, not stored as zero.
    EXPECT_FALSE(before["store"].contains("demo_button_presses"));
    const json* button = findNode(before, "demoButton");
    ASSERT_TRUE(button) << before["nodes"].dump(1);
    EXPECT_EQ((*button)["callback"], "onDemoButton");
    EXPECT_EQ((*button)["enabled"], true);
    EXPECT_EQ((*button)["class"], "ControlButton");

    json after = readDump("after.json");
    EXPECT_EQ(after["store"]["demo_button_presses"], "2");
    const json* status = findNode(after, "demoStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["text"], "押した回数: 2");
    // Two presses of a touch down and a touch up each make 4; the skipped press and the dumps add
    // no frames.
    EXPECT_EQ(after["frames"], 4) << "each touch event is followed by one frame";
    EXPECT_TRUE(after["host"].is_array());

    // The save outlives the run: the next launch starts from two presses.
    writeScript("again.jsonl", "{\"press\": \"onDemoButton\"}\n");
    // No data folder is named, so this run opens the same default one, and 2 presses become 3.
    Outcome second = run("--script again.jsonl --dump again.json");
    ASSERT_EQ(second.code, 0) << second.errors;
    EXPECT_EQ(readDump("again.json")["store"]["demo_button_presses"], "3");
}

TEST_F(ProgramTest, TapsAtDesignPointsReachTheButtonOnlyInsideIt) {
    // The button is 220 × 84 points centred at (320, 285); y grows upwards.
    writeScript("taps.jsonl", R"({"tap": [320, 900]}
{"tap": [205, 285]}
{"down": [320, 285]}
{"up": [320, 700]}
{"tap": [425, 320]}
)");
    // The button covers x 210 to 430 and y 243 to 327. The first tap is far above it, the second 5
    // points left of its edge, and the third touch goes down inside but up at y 700. Only the last
    // tap, at (425, 320), is wholly inside, so the count is 1.
    Outcome out = run("--script taps.jsonl --dump taps.json");
    ASSERT_EQ(out.code, 0) << out.errors;
    EXPECT_EQ(readDump("taps.json")["store"]["demo_button_presses"], "1")
        << "a tap away from it and a touch that slid off do not press it";
}

TEST_F(ProgramTest, DemoSceneMatchesTheGoldenPicture) {
    // Mid-movement: the armature half a second into its turn.
    writeScript("shot.jsonl", R"({"clock": 1700000000}
{"wait": 0.5}
{"screenshot": "demo.png"}
)");
    // Clock, seed and the virtual half second are all fixed, so the same frame is drawn however
    // fast the machine is.
    Outcome out = run("--script shot.jsonl --seed 1");
    ASSERT_EQ(out.code, 0) << out.errors;
    auto actual = engine::Image::loadFile((dir / "demo.png").string());
    // The picture is dereferenced right below, so a missing or unreadable file has to end the test
    // here.
    ASSERT_TRUE(actual) << out.errors;
    EXPECT_EQ(actual->width, 640);
    EXPECT_EQ(actual->height, 1136);

    // The demo draws the game's own atlas: a deliberate change of that art rewrites the reference.
    testsupport::expectMatchesGolden(*actual,
                                     std::string(MT_SOURCE_DIR) + "/tests/data/desktop/golden/demo.png");
}

// Exit code 2 stands for input refused before the game starts: a bad line, an unreadable script or
// a bad option. A script that is well formed but fails while running gives 1, as the next test
// shows.
TEST_F(ProgramTest, BadScriptLineStopsTheRunWithExitCodeTwoNamingTheLine) {
    writeScript("bad.jsonl", "{\"wait\": 1}\n\n{\"jump\": [1, 2]}\n{\"dump\": \"never.json\"}\n");
    Outcome out = run("--script bad.jsonl");
    EXPECT_EQ(out.code, 2);
    EXPECT_NE(out.errors.find("bad.jsonl:3: unknown action \"jump\""), std::string::npos) << out.errors;
    EXPECT_FALSE(fs::exists(dir / "never.json")) << "nothing of a bad script runs";

    Outcome missing = run("--script nowhere.jsonl");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.errors.find("nowhere.jsonl: cannot read the script"), std::string::npos)
        << missing.errors;

    Outcome option = run("--headless --window 12");
    EXPECT_EQ(option.code, 2);
    EXPECT_NE(option.errors.find("--window wants WIDTHxHEIGHT"), std::string::npos) << option.errors;
}

TEST_F(ProgramTest, PressWithNothingToPressFailsAtItsLine) {
    writeScript("press.jsonl", "# looking for a dialog that is not there\n{\"press\": \"onClose\"}\n");
    Outcome out = run("--script press.jsonl");
    EXPECT_EQ(out.code, 1);
    EXPECT_NE(out.errors.find("press.jsonl:2: nothing to press"), std::string::npos) << out.errors;

    // An "up" on its own is valid to the parser; only while running is it known that no touch is
    // down.
    writeScript("up.jsonl", "{\"up\": [1, 1]}\n");
    Outcome up = run("--script up.jsonl");
    EXPECT_EQ(up.code, 1);
    EXPECT_NE(up.errors.find("up.jsonl:1: \"up\" with no touch down"), std::string::npos) << up.errors;

    // The button exists in this scene, so the refusal comes from the game being in the background
    // and not from a failed search.
    writeScript("away.jsonl", "{\"background\": true}\n{\"press\": \"onDemoButton\"}\n");
    Outcome away = run("--script away.jsonl");
    EXPECT_EQ(away.code, 1);
    EXPECT_NE(away.errors.find("away.jsonl:2: a touch while the game is in the background"),
              std::string::npos)
        << away.errors;
}

TEST_F(ProgramTest, ThirtyVirtualMinutesReplayOnTheScriptsClock) {
    writeScript("long.jsonl", R"({"clock": 1700000000}
{"wait": 1800}
{"press": "onDemoButton"}
{"wait": 1800}
)");
    Outcome out = run("--script long.jsonl --dump long.json");
    ASSERT_EQ(out.code, 0) << out.errors;
    json dump = readDump("long.json");
    // 1800 seconds at 60 frames a second are 108000 frames, waited twice; the press between them
    // adds one for the touch down and one for the touch up.
    EXPECT_EQ(dump["frames"], 2 * 108000 + 2);
    EXPECT_NEAR(dump["clock"].get<double>(), 1700000000 + 3600, 1);
    EXPECT_EQ(dump["store"]["demo_button_presses"], "1");
}

TEST_F(ProgramTest, HoldSaysWhereItIsAndRunsNoFrameMeanwhile) {
    writeScript("hold.jsonl", R"({"clock": 1700000000}
{"wait": 1}
{"hold": 0.3}
{"wait": 1}
)");
    // The steady clock cannot jump when the system time is changed. Only a lower bound is checked,
    // because starting the program adds real time of its own.
    const auto started = std::chrono::steady_clock::now();
    Outcome out = run("--script hold.jsonl --dump hold.json", true, "data", (dir / "said.txt").string());
    ASSERT_EQ(out.code, 0) << out.errors;
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_NE(readFile(dir / "said.txt").find("qa: holding at hold.jsonl:3\n"), std::string::npos);
    json dump = readDump("hold.json");
    // Two waits of one second at 60 frames each; had the hold run frames, 0.3 seconds would have
    // added 18 more.
    EXPECT_EQ(dump["frames"], 120);
    EXPECT_NEAR(dump["clock"].get<double>(), 1700000000 + 2, 0.5) << "the hold took no virtual time";
}

TEST_F(ProgramTest, BackgroundStopsTheGameWhileTheClockGoesOn) {
    writeScript("away.jsonl", R"({"clock": 1700000000}
{"wait": 1}
{"background": true}
{"wait": 600}
{"dump": "away.json"}
{"foreground": true}
{"wait": 1}
{"dump": "back.json"}
)");
    Outcome out = run("--script away.jsonl");
    ASSERT_EQ(out.code, 0) << out.errors;
    json away = readDump("away.json"), back = readDump("back.json");
    // Two times are compared: game time stops at the 1 second played before leaving, while the
    // clock has moved by 1 + 600 seconds.
    EXPECT_NEAR(away["time"].get<double>(), 1, 1e-3) << "no game time passes in the background";
    EXPECT_NEAR(away["clock"].get<double>(), 1700000000 + 601, 1);
    // One second before and one after: the 600 seconds away are not caught up on return.
    EXPECT_NEAR(back["time"].get<double>(), 2, 1e-3);
}

TEST_F(ProgramTest, WithoutDemoTheProgramOpensTheSplashOrWithStartBattleTheBattle) {
    writeScript("battle.jsonl", "{\"clock\": 1700000000}\n{\"wait\": 1}\n{\"dump\": \"battle.json\"}\n");
    // Both runs write the same dump file, so the first one is read before the second starts.
    Outcome splash = run("--script battle.jsonl --seed 5", false);
    ASSERT_EQ(splash.code, 0) << splash.errors;
    EXPECT_EQ(readDump("battle.json")["scene"], "splash");

    Outcome out = run("--script battle.jsonl --seed 5 --start battle", false);
    ASSERT_EQ(out.code, 0) << out.errors;
    EXPECT_EQ(readDump("battle.json")["scene"], "MainGame");
}

TEST_F(ProgramTest, BrokenSaveIsMovedAsideAndTheGameStartsFresh) {
    // The program has not run yet in this test, so the data folder must be made before a file can
    // be put in it.
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "save.sqlite")
        << "this is not a database, and it is long enough to be read as one";
    writeScript("look.jsonl", "{\"press\": \"onDemoButton\"}\n");
    Outcome out = run("--script look.jsonl --dump look.json");
    ASSERT_EQ(out.code, 0) << out.errors;
    EXPECT_NE(out.errors.find("The save could not be read; it was kept as"), std::string::npos) << out.errors;
    EXPECT_EQ(readDump("look.json")["store"]["demo_button_presses"], "1");
    bool kept = false;
    // Only the start of the file name is compared, as the rest is chosen by the program when it
    // moves the save.
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        kept = kept || entry.path().filename().string().rfind("save.sqlite.broken-", 0) == 0;
    EXPECT_TRUE(kept);
}

// A save from a real QA run, exported, imported into another folder and exported again: the same
// file, key for key; with one byte flipped the import is refused and the save stays as it was.
TEST_F(ProgramTest, ExportedSaveImportsKeyForKeyAndAFlippedByteIsRefused) {
    const std::string qa = std::string(MT_SOURCE_DIR) + "/tests/qa/first_boss.jsonl";
    Outcome played = run("--script '" + qa + "' --seed 3 --start battle --dump played.json", false);
    ASSERT_EQ(played.code, 0) << played.errors;
    Outcome exported = run("--export-save exported.json", false);
    ASSERT_EQ(exported.code, 0) << exported.errors;
    const json archive = json::parse(readFile(dir / "exported.json"));
    const json store = readDump("played.json")["store"];
    // Equal counts together with every archived key being found in the store mean that neither
    // side holds a key the other lacks.
    ASSERT_EQ(archive["entries"].size(), store.size());
    for (const json& entry : archive["entries"]) EXPECT_TRUE(store.contains(entry["key"])) << entry["key"];
    EXPECT_EQ(store["current_stage"], "2") << "the QA run ends on stage 2";

    // "other" does not exist until this run, so whatever it holds afterwards came from the
    // archive.
    Outcome imported = run("--import-save exported.json", false, "other");
    ASSERT_EQ(imported.code, 0) << imported.errors;
    ASSERT_EQ(run("--export-save again.json", false, "other").code, 0);
    // Compared byte for byte, so an export may not contain anything that differs between folders
    // or moments, such as a path or the time of writing.
    EXPECT_EQ(readFile(dir / "again.json"), readFile(dir / "exported.json"));

    // The byte to change is found by a fixed distance of 47 from the key's opening quote, which
    // depends on how the export lays out an entry; if that layout changes, the distance must
    // follow. Flipping the lowest bit turns the character 2 (0x32) into 3 (0x33), so the file
    // stays valid JSON and only the checksum can refuse it.
    std::string damaged = readFile(dir / "exported.json");
    // The stage's value, 2, made 3: the entries keep their shape and fail their checksum.
    damaged[damaged.find("\"current_stage\"") + 47] ^= 0x01;
    std::ofstream(dir / "damaged.json", std::ios::binary) << damaged;
    // Taken after the last good run on this folder, so a difference later can only come from the
    // refused import.
    const std::string saveBefore = readFile(dir / "other" / "save.sqlite");
    Outcome refused = run("--import-save damaged.json", false, "other");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.errors.find("damaged.json: damaged: its entries do not match its SHA-256"),
              std::string::npos)
        << refused.errors;
    EXPECT_EQ(readFile(dir / "other" / "save.sqlite"), saveBefore);
    ASSERT_EQ(run("--export-save after.json", false, "other").code, 0);
    EXPECT_EQ(readFile(dir / "after.json"), readFile(dir / "exported.json")) << "nothing changed";
}

// A day's first launch keeps a backup; a save broken later is moved aside, the log names the
// backup and how to bring it back, and --restore-backup does.
TEST_F(ProgramTest, BrokenSaveOffersTheNewestBackupAndRestoreBackupBringsItBack) {
    // Day one: the QA run to stage 2 (on 5 March 2015); day two: a launch keeps that save.
    const std::string qa = std::string(MT_SOURCE_DIR) + "/tests/qa/first_boss.jsonl";
    ASSERT_EQ(run("--script '" + qa + "' --seed 3 --start battle", false).code, 0);
    // 1425643200 is noon UTC on 6 March 2015, the date the expected backup name carries below.
    writeScript("day2.jsonl", "{\"clock\": 1425643200}\n{\"wait\": 1}\n");
    ASSERT_EQ(run("--script day2.jsonl --seed 1 --start battle", false).code, 0);
    // The save is replaced by 4096 letters, which is no database, while the backup beside it is
    // left alone.
    std::ofstream(dir / "data" / "save.sqlite", std::ios::trunc) << std::string(4096, 'x');

    Outcome broken = run("--script day2.jsonl --seed 1 --start battle --dump broken.json", false);
    ASSERT_EQ(broken.code, 0) << broken.errors;
    EXPECT_NE(broken.errors.find("The save could not be read; it was kept as"), std::string::npos);
    EXPECT_NE(broken.errors.find("save.sqlite.backup-2015-03-06 opens"), std::string::npos) << broken.errors;
    EXPECT_NE(broken.errors.find("miketroopers --restore-backup --data-dir"), std::string::npos)
        << broken.errors;
    // Looking up a missing key in this temporary dump yields null, so the check passes when the
    // fresh save has no stage stored at all.
    EXPECT_EQ(readDump("broken.json")["store"]["current_stage"], nullptr) << "a fresh save";

    Outcome restored = run("--restore-backup", false);
    ASSERT_EQ(restored.code, 0) << restored.errors;
    // 100 seconds after the second day's start, so still the same day; the dump comes before any
    // wait and shows the save as it was loaded.
    writeScript("look.jsonl", "{\"clock\": 1425643300}\n{\"dump\": \"look.json\"}\n");
    ASSERT_EQ(run("--script look.jsonl --seed 1 --start battle", false).code, 0);
    EXPECT_EQ(readDump("look.json")["store"]["current_stage"], "2") << "the first day's progress is back";

    // Broken again on day three, and played from the splash: the game itself offers the backup.
    std::ofstream(dir / "data" / "save.sqlite", std::ios::trunc) << std::string(4096, 'x');
    // 1425729600 is exactly 86400 seconds after the second day's start. Six virtual seconds give
    // the splash time to bring up the offer before the dump; the press accepts it, and one second
    // more lets the game open on the restored save.
    writeScript("offer.jsonl",
                "{\"clock\": 1425729600}\n{\"wait\": 6}\n{\"dump\": \"offer.json\"}\n"
                "{\"press\": \"onYes\"}\n{\"wait\": 1}\n{\"dump\": \"taken.json\"}\n");
    Outcome offered = run("--script offer.jsonl --seed 1", false);
    ASSERT_EQ(offered.code, 0) << offered.errors;
    const json offer = readDump("offer.json");
    bool offerShown = false;
    // Nodes without a text count as empty, so the search can go over the whole dump; the date
    // looked for is that of the second day's backup.
    for (const json& node : offer["nodes"])
        offerShown |= node.value("text", "").find("2015/03/06のバックアップから") != std::string::npos;
    EXPECT_TRUE(offerShown) << offer["nodes"].dump();
    const json taken = readDump("taken.json");
    EXPECT_EQ(taken["scene"], "MainGame");
    EXPECT_EQ(taken["store"]["current_stage"], "2");
    // A backup of the fresh, empty save would be newer than the good one and would be offered
    // ahead of it next time.
    EXPECT_FALSE(fs::exists(dir / "data" / "save.sqlite.backup-2015-03-07"))
        << "the new save was not backed up";
}

TEST_F(ProgramTest, HostileSettingsInTheDataFolderNeverStopTheGame) {
    struct Case {
        const char* settings;
        const char* logged;
    };
    // Each file goes wrong at a different stage. 1e400 does not fit a double; 1e300 does but is no
    // usable number of seconds; 1e19 is above the int64 maximum of about 9.2e18. The last has a
    // raw escape character inside a string, which JSON forbids, and it stands at column 21, the
    // place the message must name.
    const Case cases[] = {
        {R"({"desktop":{"video_seconds":1e400}})", "desktop.video_seconds: the number 1e400 is out of range"},
        {R"({"desktop":{"video_seconds":1e300}})", "\"desktop.video_seconds\" must be a number of seconds"},
        {R"({"push":{"application_id":1e19}})", "\"push.application_id\" must be a whole number"},
        {"{\"ad_tarn\":{\"host\":\"\x1b[2J", "line 1, column 21: not valid JSON"},
    };
    writeScript("look.jsonl", "{\"clock\": 1700000000}\n{\"wait\": 1}\n{\"dump\": \"look.json\"}\n");
    // The data folder is kept from case to case and only the settings file is replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json") << c.settings;
        Outcome out = run("--script look.jsonl --seed 3 --start battle", false);
        ASSERT_EQ(out.code, 0) << out.errors;
        // The message has to name the settings file by its full path, so that a player can find
        // what to mend.
        EXPECT_NE(out.errors.find((dir / "data" / "settings.json").string() + ": "), std::string::npos)
            << out.errors;
        EXPECT_NE(out.errors.find(c.logged), std::string::npos) << out.errors;
        EXPECT_EQ(readDump("look.json")["scene"], "MainGame");
    }
}

}  // namespace

// The ad configuration asked for at launch, against a real server on 127.0.0.1 that takes its time:
// a settle waits for the answer in real time while virtual time stands still, so the script sees
// the same game whatever the machine's speed; a settle shorter than the answer gives up.
TEST_F(ProgramTest, SettleWaitsForTheAnswerInFlightWithoutAdvancingVirtualTime) {
    // The two rows sit well apart from their limits: an answer after 0.3 seconds against a settle
    // of 20, and one after 2 seconds against a settle of 0.2. A slow machine should therefore not
    // swap the results.
    struct Case {
        const char* name;
        int answerMilliseconds;
        double settleSeconds;
        bool answered;
    } cases[] = {
        {"answer_in_time", 300, 20, true},
        {"settle_gives_up", 2000, 0.2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Server server;
        // One request per connection, so no idle connection is left open to hold up the stop
        // below.
        server.set_keep_alive_max_count(1);
        // The pattern matches any path, so the test does not depend on which address the program
        // asks for. The case is captured by reference, which holds because the server thread is
        // joined within the same turn of the loop.
        server.Get(".*", [&c](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.answerMilliseconds));
            res.set_content(
                R"({"status":201,"5":[{"ad_network_id":"3","frequency":"30"}],"release_status":"2"})",
                "application/json");
        });
        // The system picks a free port, so tests running side by side do not collide; the settings
        // file then carries that port to the program.
        const int port = server.bind_to_any_port("127.0.0.1");
        // Listening blocks until the server is stopped, so it needs a thread of its own.
        std::thread serving([&server] { server.listen_after_bind(); });
        for (int i = 0; i < 100000 && !server.is_running(); ++i) std::this_thread::yield();

        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json")
            << R"({"ad_tarn": {"host": "http://127.0.0.1:)" << port << R"("}})";
        writeScript("settle.jsonl",
                    "{\"clock\": 1700000000}\n{\"settle\": " + std::to_string(c.settleSeconds) +
                        "}\n{\"dump\": \"settled.json\"}\n");
        Outcome out = run("--script settle.jsonl --start battle", false);
        // Stop and join come before the first ASSERT: a failed ASSERT returns from the test at
        // once, and destroying a thread that is still joinable ends the whole process.
        server.stop();
        serving.join();

        ASSERT_EQ(out.code, 0) << out.errors;
        // One comparison serves both rows: the success line must be logged when the answer came in
        // time and must be absent when the settle gave up.
        EXPECT_EQ(out.errors.find("AdTarn load success") != std::string::npos, c.answered) << out.errors;
        json settled = readDump("settled.json");
        // Compared exactly and not within a tolerance, since not even one frame may have run.
        EXPECT_EQ(settled["time"], 0.0) << "no virtual time passes while settling";
        EXPECT_EQ(settled["clock"], 1700000000);
    }
}

// The autoplay on a save whose purse is above everything ever earned: the first check stops the run
// with exit code 1, and the message says when, after what, and which keys hold what.
TEST_F(ProgramTest, AutoplayStopsAtTheFirstBrokenRuleNamingWhereAndTheKeys) {
    fs::create_directories(dir / "data");
    {
        // The store lives only in this inner block, so it is closed before the program opens the
        // same file.
        auto store = engine::PreferenceStore::open((dir / "data" / "save.sqlite").string());
        // Coins held equal coins earned in total, so they agree with each other, and the boss
        // count set below is what breaks a rule.
        store->setString("coin", "1000");
        store->setString("total_coin_count", "1000");
        store->setString("total_tap_count", "50");
        // A count no game could reach: five bosses beaten before the first stage is passed.
        store->setInt("total_boss_kill_count", 5);
    }
    // 0.01 hours are 36 virtual seconds, so a stop at 1.0 s is well before the planned end. The
    // trace and the dump must be written even though the run fails.
    Outcome out = run("--autoplay tapper --hours 0.01 --seed 1 --trace trace.csv --dump end.json", false);
    EXPECT_EQ(out.code, 1);
    EXPECT_NE(
        out.errors.find(
            "autoplay tapper: a rule broke at 1.0 s (0.00 h), stage 1, after \"watch the "
            "opening\": more bosses beaten than stages passed [total_boss_kill_count 5, current_stage 1]"),
        std::string::npos)
        << out.errors;
    EXPECT_EQ(readDump("end.json")["store"]["coin"], "1000")
        << "the dump shows the save as the rule found it";
    // Only the header and the first row are fixed here, by matching at position 0; the row shows
    // the 1000 coins put into the save above.
    EXPECT_EQ(readFile(dir / "trace.csv")
                  .rfind("time_s,stage,coins,dia,party_dps,action\n0.00,1,1000,0,0,\"start\"\n", 0),
              0u);
}
