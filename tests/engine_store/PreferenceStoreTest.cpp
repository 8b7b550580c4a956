// The preference store on a real SQLite file: typed values, conversions between types, keys that
// look like SQL, transactions, and what happens to a store file that cannot be used.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "StoreTestSupport.h"
#include "engine/store/PreferenceStore.h"

using engine::PreferenceStore;
using storetest::LogCapture;
using storetest::readBytes;
using storetest::runInChild;
using storetest::ScratchDir;
using storetest::writeBytes;

// The inner block ends before the second open, so the values checked below come from the file and
// not from the first store's memory. The key "stage" is written first as the number 42 and then as
// a text, and the later write must win, type included.
TEST(PreferenceStore, TypedValuesSurviveReopen) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    {
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store->isPersistent());
        store->setBool("sound", true);
        store->setBool("muted", false);
        store->setInt("stage", 42);
        store->setInt("lowest", INT32_MIN);
        store->setFloat("volume", 0.1f);
        store->setDouble("power", 1234567.891011);
        // This is 2^64 - 1, past what a signed 64-bit integer holds, so it keeps its digits only
        // if the store leaves it a text and does not turn it into a number.
        store->setString("coin", "18446744073709551615");
        store->setString("stage", "overwritten with a text");
        store->flush();
    }
    auto store = PreferenceStore::open(path);
    EXPECT_FALSE(store->movedAsidePath());
    EXPECT_TRUE(store->getBool("sound"));
    // The default given is the opposite of the stored value. With the usual false, a lost key
    // would read the same as a stored false and the check would pass by accident.
    EXPECT_FALSE(store->getBool("muted", true));
    EXPECT_EQ(store->getInt("lowest"), INT32_MIN);
    EXPECT_EQ(store->getFloat("volume"), 0.1f);
    EXPECT_EQ(store->getDouble("power"), 1234567.891011);
    EXPECT_EQ(store->getString("coin"), "18446744073709551615");
    EXPECT_EQ(store->getString("stage"), "overwritten with a text");
    // entries() answers in key order, not write order, and gives each value as text. "stage"
    // appears once, since a second write replaces the row. The float comes out as "0.1", not as
    // the longer 0.10000000149 it becomes when widened to a double.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"coin", "18446744073709551615"},
        {"lowest", "-2147483648"},
        {"muted", "false"},
        {"power", "1234567.891011"},
        {"sound", "true"},
        {"stage", "overwritten with a text"},
        {"volume", "0.1"},
    };
    EXPECT_EQ(store->entries(), expected);
    // The store is closed first, so that its last writes are settled and it no longer holds the
    // file when the integrity check looks at it.
    store.reset();
    EXPECT_EQ(storetest::integrityCheck(path), "ok");
}

// A text read as a number gives its leading numeric part and ignores the rest: "12abc" is 12, and
// "1.5e3" is 1 as an int, which stops at the point, but 1500 as a double. A text with no number in
// front gives 0, not the caller's default, which is kept for missing keys.
TEST(PreferenceStore, ReadsConvertBetweenTypesLikeTheCLibrary) {
    auto store = PreferenceStore::openInMemory();
    store->setString("digits", "12abc");
    store->setString("exponent", "1.5e3");
    store->setString("word", "true");
    store->setString("junk", "abc");
    store->setInt("int", 7);
    store->setDouble("real", -2.75);
    store->setBool("flag", true);
    store->setFloat("float", 0.1f);

    struct Case {
        const char* key;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    // Two rows are easy to misread. The real -2.75 becomes the int -2, cut towards zero and not
    // rounded down to -3. The float is expected as 0.1f widened to a double, which differs from
    // the double 0.1, while its text is still the short "0.1".
    const Case cases[] = {
        {"digits", 12, 12, true, "12abc"}, {"exponent", 1, 1500, true, "1.5e3"},
        {"word", 0, 0, true, "true"},      {"junk", 0, 0, false, "abc"},
        {"int", 7, 7, true, "7"},          {"real", -2, -2.75, true, "-2.75"},
        {"flag", 1, 1, true, "true"},      {"float", 0, static_cast<double>(0.1f), true, "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // No row expects -1, so a read that fell back to its default would fail here. That tells
        // "junk", which is stored and reads 0, apart from a key that is missing.
        EXPECT_EQ(store->getInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->getDouble(c.key, -1), c.asDouble);
        // The default is the opposite of the expected answer for the same reason: a default
        // returned by mistake can't pass.
        EXPECT_EQ(store->getBool(c.key, !c.asBool), c.asBool);
        EXPECT_EQ(store->getString(c.key, "default"), c.asString);
    }
    // A missing key reads its default, whatever the type.
    EXPECT_EQ(store->getInt("missing", 5), 5);
    EXPECT_EQ(store->getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->getDouble("missing", 3.5), 3.5);
    EXPECT_TRUE(store->getBool("missing", true));
    EXPECT_EQ(store->getString("missing", "none"), "none");
    EXPECT_FALSE(store->hasKey("missing"));
}

TEST(PreferenceStore, KeysAndValuesAreDataNeverSql) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    // The keys cover a quote that would end an SQL string, characters of three and four UTF-8
    // bytes, the empty key, a parameter marker and printf directives. The key with a NUL is built
    // with its length, 10, because a plain literal would stop at "nul".
    const std::string keys[] = {
        "'; DROP TABLE preferences; --",
        "quote\"and'apostrophe",
        "ミケトルーパーズ",
        "𥝱",
        "",
        std::string("nul\0inside", 10),
        "?1",
        "%s%n",
    };
    {
        auto store = PreferenceStore::open(path);
        int n = 0;
        // Each value repeats its key and adds a running number, so the same awkward bytes pass
        // through the value as well, and two keys taken for one another would show as a wrong
        // number.
        for (const auto& key : keys) store->setString(key, key + " = " + std::to_string(n++));
        store->remove("?1");
    }
    auto store = PreferenceStore::open(path);
    int n = 0;
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        std::string value = key + " = " + std::to_string(n++);
        if (key == "?1") {
            EXPECT_FALSE(store->hasKey(key));
        } else {
            EXPECT_EQ(store->getString(key), value);
        }
    }
    // Eight keys were written and "?1" was removed, so seven must be left. A removal that took its
    // key for a parameter or a pattern would leave another count.
    EXPECT_EQ(store->entries().size(), std::size(keys) - 1);
}

// The outermost scope commits; an inner scope ending commits nothing, and a process killed before
// the outer scope ends leaves none of its writes.
TEST(PreferenceStore, NestedTransactionCommitsOnlyAtTheOutermostScope) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    struct Case {
        const char* name;
        bool closeOuter;
    };
    for (const Case& c : {Case{"killed inside the outer scope", false}, Case{"killed after it", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases use the same folder, so the save of the first one is removed before the
        // second. On the first pass there is nothing there and remove() simply returns false.
        std::filesystem::remove(path);
        int status = runInChild([&] {
            auto store = PreferenceStore::open(path);
            store->setInt("before", 1);
            {
                PreferenceStore::Transaction outer(*store);
                store->setInt("a", 1);
                {
                    PreferenceStore::Transaction inner(*store);
                    store->setInt("b", 2);
                }
                // A flush inside an open scope must not commit it. In the first case the child
                // dies just after this, with the inner scope ended and the flush done, and "a" and
                // "b" must still be absent.
                store->flush();
                store->setInt("c", 3);
                // SIGKILL runs no destructors, so neither the scope nor the store gets to tidy up
                // and the parent sees just what had been committed. In the other case the outer
                // scope has ended normally before the kill below, and all three keys must be
                // there.
                if (!c.closeOuter) raise(SIGKILL);
            }
            raise(SIGKILL);
            return 1;
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        auto store = PreferenceStore::open(path);
        EXPECT_EQ(store->getInt("before"), 1);
        for (const char* key : {"a", "b", "c"}) EXPECT_EQ(store->hasKey(key), c.closeOuter) << key;
    }
}

// A write that fails inside a scope (here: the file-size limit stops the log from growing) must
// not let the scope's other writes through one by one.
TEST(PreferenceStore, FailedWriteDropsTheWholeScope) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    int status = runInChild([&] {
        // By default SIGXFSZ ends a process that writes past its file-size limit. Ignored, it lets
        // the write come back with an error that can be handled.
        signal(SIGXFSZ, SIG_IGN);
        LogCapture log;
        auto store = PreferenceStore::open(path);
        store->setInt("before", 1);
        rlimit original{};
        getrlimit(RLIMIT_FSIZE, &original);
        rlimit tight = original;
        tight.rlim_cur = 256 * 1024;
        // Only the soft limit is lowered. The hard limit stays as it was, so the child can raise
        // the soft one again below without special rights.
        setrlimit(RLIMIT_FSIZE, &tight);
        {
            PreferenceStore::Transaction scope(*store);
            store->setInt("first", 1);
            // Larger than the page cache, so it reaches the file (and fails) inside the scope.
            store->setString("huge", std::string(8 * 1024 * 1024, 'x'));
            store->setInt("last", 3);
        }
        // The limit is lifted before the next write, which shows that a store whose scope failed
        // goes on committing later writes.
        setrlimit(RLIMIT_FSIZE, &original);
        store->setInt("after", 4);
        // The log was captured in the child's memory, which the parent can't see, so the child
        // searches it here and reports through its exit status: 0 when "failed" was logged, 2 when
        // it was not.
        return log.all().find("failed") == std::string::npos ? 2 : 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the failed write was not logged";
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("before"), 1);
    EXPECT_EQ(store->getInt("after"), 4);
    for (const char* key : {"first", "huge", "last"}) EXPECT_FALSE(store->hasKey(key)) << key;
    store.reset();
    EXPECT_EQ(storetest::integrityCheck(path), "ok");
}

// The browser edition copies the save out whenever this count moves: it must move when, and only
// when, a write has been committed to the file.
TEST(PreferenceStore, CommitCountMovesOncePerCommitThatReachedTheFile) {
    ScratchDir dir;
    auto store = PreferenceStore::open(dir.file("save.db"));
    // The count is compared with its value after the open, not with zero, so the test doesn't
    // depend on whether opening a new file commits anything itself.
    const uint64_t opened = store->commitCount();
    store->setInt("coin", 1);
    EXPECT_EQ(store->commitCount(), opened + 1) << "a write outside a transaction is its own commit";
    store->remove("coin");
    EXPECT_EQ(store->commitCount(), opened + 2) << "a removal is a commit too";
    {
        PreferenceStore::Transaction outer(*store);
        store->setInt("coin", 10);
        {
            PreferenceStore::Transaction inner(*store);
            store->setInt("total_kill_count", 1);
        }
        store->setString("chara_1_power", "12.500000");
        EXPECT_EQ(store->commitCount(), opened + 2) << "nothing is committed before the outermost scope ends";
    }
    // Three writes in two nested scopes move the count by one, from opened + 2 to opened + 3. The
    // end of the inner scope adds nothing.
    EXPECT_EQ(store->commitCount(), opened + 3) << "a whole action is one commit";
    EXPECT_EQ(store->getInt("coin"), 10);
    store->getInt("stage");
    store->entries();
    store->flush();
    EXPECT_EQ(store->commitCount(), opened + 3) << "reads and flushes commit nothing";
}

TEST(PreferenceStore, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        // Puts one kind of unusable thing at path. It runs before the store is opened, and the
        // loop below then expects the same of all of them: the old thing kept under a new name and
        // a fresh, persistent store in its place.
        std::function<void(const std::string& path)> make;
    };
    // Three hundred values of 200 bytes make about 60,000 bytes, so cutting the file to 6000 bytes
    // or overwriting 2000 bytes near its start hits pages in use. The store closes on return,
    // before the caller damages the file.
    auto validStore = [](const std::string& path) {
        auto store = PreferenceStore::open(path);
        for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
    };
    const Case cases[] = {
        {"garbage bytes", [](const std::string& path) { writeBytes(path, std::string(8192, '\x5a')); }},
        {"a directory",
         [](const std::string& path) {
             std::filesystem::create_directory(path);
             writeBytes(path + "/inside.txt", "kept");
         }},
        {"a truncated database",
         [&](const std::string& path) {
             validStore(path);
             std::filesystem::resize_file(path, 6000);
         }},
        {"a foreign database",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             // This is a sound SQLite database without the store's table, so being readable by
             // SQLite is not enough for a file to be taken as a save.
             sqlite3_exec(db, "CREATE TABLE foo (a, b); INSERT INTO foo VALUES (1, 2)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"the store's table with other columns",
         [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE preferences (key TEXT PRIMARY KEY, data)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"a damaged page",
         [&](const std::string& path) {
             validStore(path);
             // Opening for both reading and writing keeps the existing bytes. With std::ios::out
             // alone the file would be emptied first, and the case would no longer be about one
             // damaged area.
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(4096 + 8);
             file << std::string(2000, '\xff');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::string path = dir.file("save.db");
        c.make(path);
        bool isDirectory = std::filesystem::is_directory(path);
        // The bytes are taken before the open, since afterwards path holds the fresh store. A
        // directory has no bytes of its own and is checked through the file inside it.
        std::string before = isDirectory ? "" : readBytes(path);

        LogCapture log;
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store->movedAsidePath());
        const std::string aside = *store->movedAsidePath();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_NE(log.all().find(path), std::string::npos) << log.all();
        EXPECT_NE(log.all().find(aside), std::string::npos) << log.all();
        if (isDirectory) {
            EXPECT_EQ(readBytes(aside + "/inside.txt"), "kept");
        } else {
            EXPECT_EQ(readBytes(aside), before) << "the old file must be kept as it was";
        }
        store->setInt("fresh", 1);
        // The store must be closed before the next line. The assignment alone would open the
        // second store while the first one still had the file.
        store.reset();
        store = PreferenceStore::open(path);
        EXPECT_FALSE(store->movedAsidePath());
        EXPECT_EQ(store->getInt("fresh"), 1);
    }
}

// The three rounds follow each other within moments, so a name made from the time alone could come
// up twice. The files are read back after the last round: if a name had been reused, the first
// entry would read "broken 2" and not "broken 0".
TEST(PreferenceStore, MovingAsideNeverOverwritesAnEarlierBrokenFile) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    std::vector<std::string> asides;
    for (int round = 0; round < 3; ++round) {
        writeBytes(path, "broken " + std::to_string(round));
        LogCapture log;
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store->movedAsidePath());
        asides.push_back(*store->movedAsidePath());
    }
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(readBytes(asides[round]), "broken " + std::to_string(round));
}

// To SQLite a file of zero bytes is a valid database with nothing in it, so it has to be filled in
// place and not moved aside.
TEST(PreferenceStore, EmptyFileIsAnEmptyStoreNotABrokenOne) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    writeBytes(path, "");
    auto store = PreferenceStore::open(path);
    EXPECT_FALSE(store->movedAsidePath());
    EXPECT_TRUE(store->isPersistent());
    store->setInt("stage", 2);
    store.reset();
    EXPECT_EQ(PreferenceStore::open(path)->getInt("stage"), 2);
}

TEST(PreferenceStore, UnreadableFileIsMovedAside) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    PreferenceStore::open(path)->setInt("stage", 3);
    // With no mode bits an ordinary user can't open the file, but can still rename it, because
    // renaming needs write permission on the folder and not on the file. That is why moving it
    // aside can work here.
    chmod(path.c_str(), 0);
    // Root reads every file, so as root the check runs in a child that has given up root.
    auto check = [&] {
        LogCapture log;
        auto store = PreferenceStore::open(path);
        if (!store->movedAsidePath()) return 1;
        if (!std::filesystem::exists(*store->movedAsidePath())) return 2;
        if (store->hasKey("stage") || !store->isPersistent()) return 3;
        if (log.all().find(path) == std::string::npos) return 4;
        return 0;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(check(), 0);
        return;
    }
    // The child below runs as another user, who must be able to rename the save and create a new
    // one in this folder.
    chmod(dir.path().c_str(), 0777);
    int status = runInChild([&] {
        // The group has to change first: once setuid has given up root, the process may no longer
        // change its group. The result 10 is outside the 1 to 4 that check() returns, so a failure
        // to give up root can be told from a failed check.
        if (setgid(65534) != 0 || setuid(65534) != 0) return 10;
        return check();
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not moved, 2: moved file missing, 3: not fresh, 4: not logged";
}

// Another running copy holds the file: it is not broken, so it must not be moved; this copy runs
// on memory and the other copy's save is untouched.
TEST(PreferenceStore, StoreHeldByAnotherProcessIsLeftAlone) {
    ScratchDir dir;
    std::string path = dir.file("save.db");
    // Two pipes set the order. The child sends a byte on ready once it has the store open and
    // written, and then waits on release until the parent has finished its own open.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // The child must close its own copy of the writing end. A pipe reports its end only when
        // no writer is left, so with this copy open the read below would wait for ever.
        close(release[1]);
        auto store = PreferenceStore::open(path);
        store->setInt("owner", 7);
        char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // Holds the store until the parent closes its end.
        while (read(release[0], &byte, 1) > 0) {
        }
        // _exit destroys no local objects, so the store has to be closed by hand for the save to
        // be left in order.
        store.reset();
        _exit(0);
    }
    close(release[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    {
        LogCapture log;
        auto store = PreferenceStore::open(path);
        EXPECT_FALSE(store->movedAsidePath());
        EXPECT_FALSE(store->isPersistent());
        EXPECT_NE(log.all().find(path), std::string::npos) << log.all();
        store->setInt("visitor", 1);
        EXPECT_EQ(store->getInt("visitor"), 1);
    }
    // Closing the last writing end makes the child's read return 0, which ends its loop and lets
    // it close the store. The parent waits for that before it opens the save itself, else it would
    // meet a held file again.
    close(release[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("owner"), 7);
    EXPECT_FALSE(store->hasKey("visitor"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.path().string().find(".broken-") != std::string::npos;
    EXPECT_EQ(files, 0);
}

// SQLite creates a missing file but not the folders above it, so this path can't be opened and
// there is nothing to move aside. The session still takes writes and reads them back, and the log
// names the path.
TEST(PreferenceStore, FolderThatCannotHoldAStoreFallsBackToMemory) {
    LogCapture log;
    auto store = PreferenceStore::open("/nonexistent-folder/deeper/save.db");
    EXPECT_FALSE(store->isPersistent());
    EXPECT_FALSE(store->movedAsidePath());
    EXPECT_NE(log.all().find("/nonexistent-folder/deeper/save.db"), std::string::npos);
    store->setInt("stage", 9);
    EXPECT_EQ(store->getInt("stage"), 9);
}

namespace {

// The regular files in folder, by name, with their bytes.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    // Two of these maps compare equal only when the names and the bytes both match, so one
    // comparison finds files that were added, removed or changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readBytes(entry.path().string());
    return files;
}

// A save whose last writes are still in its log: a child writes and is killed before closing.
void crashWithWritesInTheLog(const std::string& path, int checkpointedStage, int loggedStage) {
    runInChild([&] {
        auto store = PreferenceStore::open(path);
        store->setInt("stage", checkpointedStage);
        // This puts the first stage into the main file, and what follows stays in the log because
        // the kill prevents a normal close. With 3 and 5, the main file says 3 while stages 4 and
        // 5 and their notes are in the log.
        store->checkpoint();
        for (int stage = checkpointedStage + 1; stage <= loggedStage; ++stage) {
            store->setInt("stage", stage);
            store->setString("notes_" + std::to_string(stage), std::string(300, 'n'));
        }
        raise(SIGKILL);
        return 1;
    });
}

}  // namespace

TEST(PreferenceStore, SaveThatCannotBeWrittenIsPlayedFromACopyInMemory) {
    struct Case {
        const char* name;
        bool crashed;  // the last session left writes in the log
        mode_t fileMode, folderMode;
    };
    // In the last two cases the file's own mode lets its owner write, but no new file can be made
    // in the folder, and SQLite needs to create a log or journal beside the save in order to write
    // it.
    const Case cases[] = {
        {"a read-only file", false, 0444, 0777},
        {"a read-only folder", false, 0644, 0555},
        {"a read-only folder after a crash", true, 0644, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.file("save.db");
        if (c.crashed) {
            crashWithWritesInTheLog(path, 3, 5);
            // Without this check the crashed case could pass with an empty log. The main file says
            // stage 3 and the log says 5, so the copy in memory answers 5 only if the log was read
            // too.
            ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);
        } else {
            auto store = PreferenceStore::open(path);
            store->setInt("stage", 5);
            store->setString("coin", "1200");
        }
        const auto before = folderContents(dir.path());
        chmod(path.c_str(), c.fileMode);
        chmod(dir.path().c_str(), c.folderMode);
        // Mode bits don't stop root, so the check has to run as an ordinary user for the read-only
        // modes to mean anything.
        int result = storetest::runAsOrdinaryUser([&] {
            LogCapture log;
            auto store = PreferenceStore::open(path);
            if (!store->isReadOnlyCopy() || store->isPersistent() || store->movedAsidePath()) {
                std::fprintf(stderr, "%s", log.all().c_str());
                return 1;
            }
            if (store->getInt("stage") != 5) return 2;
            store->setInt("stage", 6);  // the session plays on
            if (store->getInt("stage") != 6) return 3;
            if (log.all().find(path) == std::string::npos ||
                log.all().find("progress will not be kept") == std::string::npos)
                return 4;
            return 0;
        });
        EXPECT_EQ(result, 0) << "1: not a read-only copy, 2: not the save's contents, 3: cannot play on, "
                                "4: not logged";
        // An ordinary user needs write permission on the folder to delete what is in it, so the
        // owner gets it back before the scratch folder goes.
        chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(folderContents(dir.path()), before) << "nothing beside the save may change";
    }
}

TEST(PreferenceStore, CrashedLogIsRecoveredAndKeptWhenDamaged) {
    struct Case {
        const char* name;
        int loggedStage;  // the crashed session's last stage; 3 is checkpointed
        std::function<void(const std::string& wal)> damage;
        int stageAfter;
        bool keptCopy;
    };
    auto flip = [](size_t offset) {
        // The offset is captured by value because flip() has returned long before the damage is
        // done. XOR with a value that isn't zero changes the byte whatever it was, so the damage
        // can't be a no-op.
        return [offset](const std::string& wal) {
            std::fstream file(wal, std::ios::in | std::ios::out | std::ios::binary);
            file.seekg(static_cast<std::streamoff>(offset));
            char byte = 0;
            file.get(byte);
            file.seekp(static_cast<std::streamoff>(offset));
            file.put(static_cast<char>(byte ^ 0x5a));
        };
    };
    // A log starts with a header of 32 bytes whose checksum begins at byte 24, and each frame has
    // 24 bytes of its own before its page. flip(24) therefore spoils the header's checksum, and 32
    // + 24 + 100 = 156 is a byte inside the first page. Either way no commit can be recovered, and
    // the stage falls back to the checkpointed 3.
    const Case cases[] = {
        {"an intact log", 40, [](const std::string&) {}, 40, false},
        {"a damaged log header", 40, flip(24), 3, true},
        // One step, then the crash: its one frame goes on from the damaged header's checksum.
        {"a damaged log header over one commit", 4,
         [&](const std::string& wal) {
             // The page size is stored at byte 8 of the log, highest byte first. For pages of 1024
             // bytes the last two bytes are 4 and 0, so (4 << 8) | 0 = 1024 and the log is cut to
             // 32 + 24 + 1024 = 1080 bytes: the header and one whole frame.
             std::ifstream header(wal, std::ios::binary);
             unsigned char pageSize[4] = {};
             header.seekg(8);
             header.read(reinterpret_cast<char*>(pageSize), 4);
             header.close();
             std::filesystem::resize_file(wal, 32 + 24 + ((pageSize[2] << 8) | pageSize[3]));
             flip(24)(wal);
         },
         3, true},
        // The first frame's page: recovery stops there, before every commit.
        {"a damaged first frame", 40, flip(32 + 24 + 100), 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.file("save.db");
        crashWithWritesInTheLog(path, 3, c.loggedStage);
        c.damage(path + "-wal");
        // Both files are read after the damage and before the open, because the copy that is kept
        // must hold the log exactly as the store found it, damage included.
        const std::string save = readBytes(path), wal = readBytes(path + "-wal");

        LogCapture log;
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store->isPersistent());
        EXPECT_FALSE(store->movedAsidePath());
        EXPECT_EQ(store->getInt("stage"), c.stageAfter);
        ASSERT_EQ(store->damagedLogCopy().has_value(), c.keptCopy) << log.all();
        if (c.keptCopy) {
            const std::string copy = *store->damagedLogCopy();
            EXPECT_EQ(readBytes(copy), save);
            EXPECT_EQ(readBytes(copy + "-wal"), wal);
            EXPECT_NE(log.all().find("damaged"), std::string::npos);
            EXPECT_NE(log.all().find(copy), std::string::npos) << log.all();
        } else {
            // Recovering an intact log is the normal course after a crash, so nothing at all is
            // logged for it.
            EXPECT_EQ(log.all(), "");
        }
        store.reset();
        // Only the save itself and, when damaged, the two files of its copy.
        EXPECT_EQ(folderContents(dir.path()).size(), c.keptCopy ? 3u : 1u);
    }
}

// The store is still open when the file is copied, so closing it can't be what moved the write.
// The log is not copied, and the row can be in the copy only if the checkpoint had already put it
// in the main file.
TEST(PreferenceStore, CheckpointPutsEveryWriteInTheMainFile) {
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    auto store = PreferenceStore::open(path);
    store->setInt("stage", 12);
    store->checkpoint();
    // The main file alone, as a copy taken while the game sleeps in the background would be.
    std::filesystem::copy_file(path, dir.file("copy.db"));
    std::string error;
    auto rows = PreferenceStore::readRowsOf(dir.file("copy.db"), error);
    ASSERT_TRUE(rows) << error;
    EXPECT_EQ(*rows,
              (std::vector<PreferenceStore::Row>{{"stage", PreferenceStore::kInt, engine::Value(12LL)}}));
}

TEST(PreferenceStore, ADailyBackupIsMadeOnceADayAndTheLastSevenDaysAreKept) {
    // Backups are named by date, and which date a moment falls on depends on the time zone. The
    // zone is fixed so that the names expected below hold on any machine, and tzset() makes the C
    // library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    auto store = PreferenceStore::open(path);
    constexpr int64_t kFirstDay = 1425556800;  // 2015-03-05 12:00 UTC
    // The days run from 2015-03-05 to 2015-03-14, and one more backup follows for 2015-03-15. That
    // makes eleven, of which the four oldest, 05 to 08, must be gone at the end.
    for (int day = 0; day < 10; ++day) {
        store->setInt("stage", day + 1);
        auto made = store->backUpDaily(kFirstDay + day * 86400);
        ASSERT_TRUE(made) << "day " << day;
        // The save changes after the day's backup, so the refusal an hour later, at 13:00 on the
        // same date, comes from the date and not from there being nothing new. It also leaves the
        // 100 that the last backup is expected to hold.
        store->setInt("stage", 100);
        EXPECT_FALSE(store->backUpDaily(kFirstDay + day * 86400 + 3600)) << "a second backup on day " << day;
    }
    // Files that only look like backups are neither counted nor ever deleted.
    writeBytes(path + ".backup-copy-of-it", "the player's own");
    writeBytes(path + ".backup-2015-03-1x", "the player's own");
    store->backUpDaily(kFirstDay + 10 * 86400);
    const std::vector<std::string> expected = {
        path + ".backup-2015-03-15", path + ".backup-2015-03-14", path + ".backup-2015-03-13",
        path + ".backup-2015-03-12", path + ".backup-2015-03-11", path + ".backup-2015-03-10",
        path + ".backup-2015-03-09",
    };
    ASSERT_EQ(PreferenceStore::backupsOf(path), expected);
    EXPECT_EQ(readBytes(path + ".backup-copy-of-it"), "the player's own");
    EXPECT_EQ(readBytes(path + ".backup-2015-03-1x"), "the player's own");
    std::string error;
    auto newest = PreferenceStore::readRowsOf(expected.front(), error);
    ASSERT_TRUE(newest) << error;
    EXPECT_EQ(newest->at(0).value, engine::Value(100LL)) << "the backup holds the day's save";
    unsetenv("TZ");
    tzset();
}

TEST(PreferenceStore, RestoreTakesTheNewestBackupThatOpensAndKeepsTheSaveItReplaces) {
    setenv("TZ", "UTC", 1);
    tzset();
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    auto store = PreferenceStore::open(path);
    // This makes backups for 5, 6 and 7 March with the stages 10, 11 and 12. With the last one
    // spoiled below, the restore has to bring back stage 11.
    for (int day = 0; day < 3; ++day) {
        store->setInt("stage", 10 + day);
        store->backUpDaily(1425556800 + day * 86400);
    }
    // The newest backup is damaged; the one before it is offered.
    writeBytes(path + ".backup-2015-03-07", std::string(4096, 'x'));
    store->setInt("stage", 99);
    store->setString("coin", "5");

    auto offered = PreferenceStore::newestUsableBackup(path);
    ASSERT_TRUE(offered);
    EXPECT_EQ(*offered, path + ".backup-2015-03-06");
    std::string error, keptBefore;
    ASSERT_TRUE(store->restoreFrom(*offered, keptBefore, error)) << error;
    EXPECT_EQ(store->getInt("stage"), 11);
    // "coin" was set after the backups were made. Its absence shows that a restore replaces the
    // whole contents and does not merge the backup into them.
    EXPECT_FALSE(store->hasKey("coin"));

    EXPECT_NE(keptBefore.find(path + ".before-restore-"), std::string::npos) << keptBefore;
    auto before = PreferenceStore::readRowsOf(keptBefore, error);
    ASSERT_TRUE(before) << error;
    // The two rows are the stage 99 and the coin 5 that stood just before the restore, so the
    // replaced save can itself be read back.
    EXPECT_EQ(before->size(), 2u);

    EXPECT_FALSE(store->restoreFrom(path + ".backup-2015-03-07", keptBefore, error));
    EXPECT_NE(error.find("backup-2015-03-07"), std::string::npos) << error;
    EXPECT_EQ(store->getInt("stage"), 11) << "a failed restore changes nothing";
    // The store is closed and opened again to show that the restored contents, and not just the
    // open store's view of them, are in the file.
    store.reset();
    EXPECT_EQ(PreferenceStore::open(path)->getInt("stage"), 11);
    unsetenv("TZ");
    tzset();
}

// A save damaged on a leaf deep in its table reads fine until a lookup lands there: the check at
// open must find it, and the save is moved aside as broken rather than played and overwritten.
TEST(PreferenceStore, DamageDeepInTheTableIsFoundAtOpen) {
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    {
        auto store = PreferenceStore::open(path);
        // One scope around the loop makes 3000 writes a single commit. The keys run from key10000
        // to key12999, all of one length, so their text order is also their number order.
        PreferenceStore::Transaction scope(*store);
        for (int i = 0; i < 3000; ++i)
            store->setString("key" + std::to_string(10000 + i), std::string(120, 'v'));
    }
    // The division by 1024 takes pages of that size. The keys and values alone come to 3000 * 128
    // = 384,000 bytes, or 375 full pages, so the file must pass the 300 asserted next.
    const auto pages = std::filesystem::file_size(path) / 1024;
    ASSERT_GT(pages, 300u) << "a table three levels deep";
    {
        // A leaf two thirds in, where no key the open reads lives: its header miscounts its free
        // bytes, which every read takes as it is and only a check of the whole table finds.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const auto leaf = static_cast<std::streamoff>(pages * 2 / 3 * 1024);
        file.seekg(leaf);
        // Type 10 is SQLite's mark for an index leaf, the form that the leaves of a table without
        // rowids take as well. If the layout changes and another kind of page lands here, the test
        // stops before damaging something it doesn't mean to.
        ASSERT_EQ(file.get(), 10) << "a leaf of the table";
        file.seekp(leaf + 7);
        file.put('\x80');
    }
    // Taken after the damage, so that the file moved aside can be compared byte for byte with what
    // the store was given.
    const std::string damaged = readBytes(path);
    LogCapture log;
    auto store = PreferenceStore::open(path);
    ASSERT_TRUE(store->movedAsidePath()) << log.all();
    EXPECT_EQ(readBytes(*store->movedAsidePath()), damaged);
    EXPECT_NE(log.all().find("damaged"), std::string::npos) << log.all();
    EXPECT_FALSE(store->hasKey("key10000"));
}

// A scope whose write was refused before SQLite saw it leaves SQLite's transaction open: only the
// store's own rollback closes it, else every later write would wait in it and be lost at exit.
TEST(PreferenceStore, RefusedWriteRollsItsScopeBackAndLaterWritesLast) {
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    {
        LogCapture log;
        auto store = PreferenceStore::open(path);
        store->setInt("before", 1);
        {
            PreferenceStore::Transaction scope(*store);
            store->setInt("first", 1);
            // One byte past the bound is the smallest value that is refused. The write of "last"
            // after it would be accepted by itself, but has to go with the rest because its scope
            // has already failed.
            store->setString("huge", std::string(PreferenceStore::kLargestValue + 1, 'x'));
            store->setInt("last", 3);
        }
        store->setInt("after", 4);
        {
            // A new scope after the failed one must start afresh and commit. If the failure were
            // carried over, "next_scope" would be missing after the reopen.
            PreferenceStore::Transaction scope(*store);
            store->setInt("next_scope", 5);
        }
    }
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store->getInt("before"), 1);
    EXPECT_EQ(store->getInt("after"), 4);
    EXPECT_EQ(store->getInt("next_scope"), 5);
    for (const char* key : {"first", "huge", "last"}) EXPECT_FALSE(store->hasKey(key)) << key;
}

// A broken save's last writes may be in its log or journal: what is moved aside is the whole
// family, each file under the same new name.
TEST(PreferenceStore, BrokenSaveIsMovedAsideWithItsLogAndJournal) {
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        SCOPED_TRACE(companion);
        ScratchDir dir;
        const std::string path = dir.file("save.db");
        writeBytes(path, std::string(8192, '\x5a'));
        const std::string beside = std::string("the last writes, ") + companion + std::string(3000, 'w');
        // SQLite finds a log or journal by its name alone, so one left here would be taken as
        // belonging to the fresh save. The text names its companion, which ties what is read back
        // to the file it was written to.
        writeBytes(path + companion, beside);
        LogCapture log;
        auto store = PreferenceStore::open(path);
        ASSERT_TRUE(store->movedAsidePath());
        EXPECT_EQ(readBytes(*store->movedAsidePath() + companion), beside);
        store.reset();
        EXPECT_NE(readBytes(path + companion), beside) << "the fresh save has no old companion";
    }
}

// SQLite refuses to write a save of a newer file format even where every mode allows it (root
// included): that save is played from memory, never moved aside as broken.
TEST(PreferenceStore, SaveSqliteWillNotWriteIsPlayedFromMemoryNotMovedAside) {
    ScratchDir dir;
    const std::string path = dir.file("save.db");
    {
        auto store = PreferenceStore::open(path);
        store->setInt("stage", 5);
        store->setString("coin", "1200");
    }
    {
        // Byte 18 is the format a writer needs: 3 is past what this SQLite writes; byte 19 lets it read.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(18);
        file.put('\x03');
        file.put('\x01');
    }
    // Taken after the two header bytes are changed, so the comparison at the end is with the save
    // as the store met it.
    const std::string before = readBytes(path);
    LogCapture log;
    auto store = PreferenceStore::open(path);
    EXPECT_TRUE(store->isReadOnlyCopy()) << log.all();
    EXPECT_FALSE(store->movedAsidePath()) << log.all();
    EXPECT_EQ(store->getInt("stage"), 5);
    EXPECT_EQ(store->getString("coin"), "1200");
    store->setInt("stage", 6);
    EXPECT_EQ(store->getInt("stage"), 6) << "the session plays on";
    EXPECT_NE(log.all().find("progress will not be kept"), std::string::npos) << log.all();
    // The store is closed before the bytes are compared, so that anything written to the save
    // during the close would be caught as well.
    store.reset();
    EXPECT_EQ(readBytes(path), before) << "the save is as it was";
}
