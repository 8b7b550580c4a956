// The store beside the save on a real disk that fills up, copies left unfinished by killed
// sessions, and rows far past what a save holds.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

#include "StoreTestSupport.h"
#include "engine/store/PreferenceStore.h"

using engine::PreferenceStore;
using storetest::LogCapture;
using storetest::readBytes;
using storetest::runInChild;
using storetest::ScratchDir;
using storetest::writeBytes;
namespace fs = std::filesystem;

namespace {

constexpr int kNoMount = 77;

// Runs body in a child with a small tmpfs of its own mounted on folder; kNoMount when this machine
// lets no test mount one.
int onSmallDisk(const std::string& folder, const char* size, const std::function<int()>& body) {
    int status = runInChild([&] {
        if (unshare(CLONE_NEWNS) != 0) {
            // Not root: a user namespace of our own may still mount one.
            const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return kNoMount;
            writeBytes("/proc/self/setgroups", "deny");
            writeBytes("/proc/self/uid_map", "0 " + uid + " 1");
            writeBytes("/proc/self/gid_map", "0 " + gid + " 1");
        }
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kNoMount;
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return kNoMount;
        return body();
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// Fills the disk holding folder to its last byte.
void fill(const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return;
    std::setvbuf(out, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
    }
    for (int i = 0; i < 4096 && std::fputc('f', out) != EOF; ++i) {
    }
    std::fclose(out);
}

// A pid that no process has: a child that has already ended.
pid_t endedPid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

// A kill counted on a full disk still counts: the store holds what the disk cannot take, says so
// once, and writes all of it when there is room again.
TEST(PreferenceStoreDisk, FullDiskHoldsWritesInMemoryAndWritesThemWhenThereIsRoom) {
    ScratchDir dir;
    const std::string path = dir.file("save.sqlite");
    const int result = onSmallDisk(dir.path(), "192k", [&] {
        LogCapture log;
        std::vector<bool> heard;
        {
            auto store = PreferenceStore::open(path);
            store->setHoldingObserver([&](bool holding) { heard.push_back(holding); });
            store->setInt("current_stage", 4);
            store->setInt("kill_count", 0);
            fill(dir.file("filler"));
            // Ten kills of a stage, each a scope of a few keys; every one makes the save larger.
            for (int kill = 1; kill <= 40; ++kill) {
                PreferenceStore::Transaction scope(*store);
                store->setInt("kill_count", kill);
                store->setString("coin", std::to_string(kill * 150));
                store->setString("kill_note_" + std::to_string(kill), std::string(900, 'n'));
                if (store->getInt("kill_count") != kill) return 1;
            }
            if (!store->isHoldingWrites()) return 2;
            if (heard != std::vector<bool>{true}) return 3;
            if (store->getString("coin") != "6000" || store->getString("kill_note_40").size() != 900)
                return 4;
            if (log.all().find("full") == std::string::npos) return 5;
            // The boss dies with the disk still full; then the player frees some space.
            store->setInt("current_stage", 5);
            std::remove(dir.file("filler").c_str());
            store->setInt("kill_count", 0);
            if (store->isHoldingWrites() || heard != std::vector<bool>{true, false}) return 6;
        }
        auto store = PreferenceStore::open(path);
        if (store->getInt("current_stage") != 5 || store->getInt("kill_count") != 0) return 7;
        for (int kill = 1; kill <= 40; ++kill)
            if (store->getString("kill_note_" + std::to_string(kill)).size() != 900) return 8;
        if (store->getString("coin") != "6000") return 9;
        return 0;
    });
    if (result == kNoMount) GTEST_SKIP() << "this machine lets no test mount a small disk";
    EXPECT_EQ(result, 0)
        << "1: a kill not counted, 2: not holding, 3: not told once, 4: reads not from "
           "memory, 5: not logged, 6: not written when there is room, 7-9: lost after reopen";
}

// Closing on a disk that is still full loses the session's held writes, never the save on disk.
TEST(PreferenceStoreDisk, SaveOnAFullDiskStaysSoundAcrossAClose) {
    ScratchDir dir;
    const std::string path = dir.file("save.sqlite");
    const int result = onSmallDisk(dir.path(), "128k", [&] {
        LogCapture log;
        {
            auto store = PreferenceStore::open(path);
            store->setInt("current_stage", 3);
            fill(dir.file("filler"));
            for (int i = 0; i < 60; ++i) store->setString("note_" + std::to_string(i), std::string(900, 'n'));
            if (!store->isHoldingWrites()) return 1;
        }
        if (log.all().find("lost") == std::string::npos) return 2;
        std::remove(dir.file("filler").c_str());
        if (storetest::integrityCheck(path) != "ok") return 3;
        auto store = PreferenceStore::open(path);
        if (store->getInt("current_stage") != 3 || store->movedAsidePath()) return 4;
        return 0;
    });
    if (result == kNoMount) GTEST_SKIP() << "this machine lets no test mount a small disk";
    EXPECT_EQ(result, 0) << "1: not holding, 2: the loss not logged, 3: damaged, 4: the stage lost";
}

// What a killed session left half-made beside the save goes at the next launch; what was kept on
// purpose stays, and a crash copy caught between its two renames is finished.
TEST(PreferenceStoreDisk, NextLaunchRemovesOnlyCopiesAKilledSessionLeftUnfinished) {
    ScratchDir dir;
    const std::string path = dir.file("save.sqlite");
    PreferenceStore::open(path)->setInt("current_stage", 2);
    const std::string dead = std::to_string(endedPid());
    pid_t running = fork();
    if (running == 0) {
        pause();
        _exit(0);
    }
    const std::string alive = std::to_string(running);
    const std::vector<std::string> unfinished = {
        "save.sqlite.crashed-20270102-101010.partial-" + dead,
        "save.sqlite.crashed-20270102-101010-wal.partial-" + dead,
        "save.sqlite.backup-2027-01-01.partial-" + dead,
        "save.sqlite.backup-2027-01-01.partial-" + dead + "-journal",
        "save.sqlite.before-import-20270102-101500.partial-" + dead,
    };
    const std::vector<std::string> kept = {
        "save.sqlite.crashed-20270101-090000",
        "save.sqlite.crashed-20270101-090000-wal",
        "save.sqlite.broken-20270101-090000",
        "save.sqlite.broken-20270101-090000-wal",
        "save.sqlite.before-import-20270101-090000",
        "save.sqlite.before-restore-20270101-090000",
        "save.sqlite.backup-2026-12-31",
        "save.sqlite.backup-2027-01-01.partial-" + alive,  // another copy of the game at work
        "notes.partial-" + dead,                           // the player's, not the save's
        "save.sqlite.partial-" + dead + "-mine",
    };
    for (const std::string& name : unfinished) writeBytes(dir.file(name), "unfinished " + name);
    for (const std::string& name : kept) writeBytes(dir.file(name), "kept " + name);
    // Killed between the log's rename and the save's: the pair was being kept.
    writeBytes(dir.file("save.sqlite.crashed-20270102-111111-wal"), "kept log");
    writeBytes(dir.file("save.sqlite.crashed-20270102-111111.partial-" + dead), "kept save");

    {
        LogCapture log;
        auto store = PreferenceStore::open(path);
        EXPECT_EQ(store->getInt("current_stage"), 2);
        EXPECT_NE(log.all().find("save.sqlite.backup-2027-01-01.partial-" + dead), std::string::npos);
    }
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);

    const std::set<std::string> names = namesIn(dir.path());
    for (const std::string& name : unfinished) EXPECT_EQ(names.count(name), 0u) << name;
    for (const std::string& name : kept) EXPECT_EQ(readBytes(dir.file(name)), "kept " + name) << name;
    EXPECT_EQ(readBytes(dir.file("save.sqlite.crashed-20270102-111111")), "kept save");
    EXPECT_EQ(readBytes(dir.file("save.sqlite.crashed-20270102-111111-wal")), "kept log");
}

// A value far past what a save holds, from an older import, slows every read of a key after it:
// the next open keeps the whole save aside and takes that row out.
TEST(PreferenceStoreDisk, HugeStoredValueIsTakenOutAndKeptAsideAtOpen) {
    ScratchDir dir;
    const std::string path = dir.file("save.sqlite");
    PreferenceStore::open(path)->setInt("current_stage", 7);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string huge(8 << 20, 'h');
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO preferences VALUES ('aaa_never_read', 4, ?1)", -1, &insert,
                           nullptr);
        sqlite3_bind_text(insert, 1, huge.data(), static_cast<int>(huge.size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    std::string aside;
    {
        LogCapture log;
        auto store = PreferenceStore::open(path);
        EXPECT_FALSE(store->hasKey("aaa_never_read"));
        EXPECT_EQ(store->getInt("current_stage"), 7);
        EXPECT_NE(log.all().find("\"aaa_never_read\""), std::string::npos) << log.all();
        for (const std::string& name : namesIn(dir.path()))
            if (name.rfind("save.sqlite.oversized-", 0) == 0) aside = dir.file(name);
        // The game's own writes of that size are refused, naming the key.
        store->setString("chara_1_power", std::string(PreferenceStore::kLargestValue + 1, '9'));
        EXPECT_FALSE(store->hasKey("chara_1_power"));
        EXPECT_NE(log.all().find("\"chara_1_power\""), std::string::npos) << log.all();
        store->setString("chara_2_power", std::string(PreferenceStore::kLargestValue, '9'));
        EXPECT_TRUE(store->hasKey("chara_2_power")) << "a value at the bound is kept";
    }
    ASSERT_FALSE(aside.empty()) << "the save with the huge row is kept beside it";
    std::string error;
    auto rows = PreferenceStore::readRowsOf(aside, error);
    ASSERT_TRUE(rows) << error;
    EXPECT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->front().value.asString().size(), size_t{8 << 20});
}
