// The store's promise under SIGKILL: a child hammers writes (single keys, removals and multi-key
// transactions) and daily backups, acknowledging each write through a pipe; the parent kills it at
// random points and checks that the store opens, is intact, holds every acknowledged write and no
// half transaction, that every backup opens, and now and then restores the newest backup.
// MT_KILL_ROUNDS sets the number of rounds (120 by default) for a longer measurement.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "StoreTestSupport.h"
#include "engine/store/PreferenceStore.h"

using engine::PreferenceStore;
using storetest::ScratchDir;

namespace {

struct Write {
    std::string key;
    std::optional<std::string> text;  // nullopt: remove the key
    bool asInt = false;
};

// Every fourth step is a transaction of six keys, one a long text that spills over several pages.
bool isTransaction(uint64_t step) {
    return step % 4 == 0;
}

std::vector<Write> stepWrites(uint64_t step) {
    std::string number = std::to_string(step);
    if (isTransaction(step)) {
        std::vector<Write> writes;
        for (int i = 0; i < 5; ++i) writes.push_back({"tx_" + std::to_string(i), number});
        // Now and then a text of tens of pages, so that a commit takes long enough to be cut.
        size_t size = step % 3 == 0 ? 20000 + (step * 7919) % 60000 : (step * 7919) % 9000;
        std::string blob(size, static_cast<char>('a' + step % 26));
        // In values of a size a save holds, over as many keys as it takes.
        constexpr size_t kPart = 15000;
        for (size_t part = 0; part * kPart < 80000; ++part)
            writes.push_back({"tx_blob_" + std::to_string(part),
                              (part * kPart < blob.size() ? blob.substr(part * kPart, kPart) : "") + number});
        return writes;
    }
    std::string key = "k_" + std::to_string((step * 31) % 500);
    if (step % 10 == 5) return {{key, std::nullopt}};
    if (step % 2 == 1) return {{"n_" + std::to_string(step % 97), number, true}};
    return {{key, number}};
}

void applyToStore(PreferenceStore& store, uint64_t step) {
    std::optional<PreferenceStore::Transaction> scope;
    if (isTransaction(step)) scope.emplace(store);
    for (const Write& write : stepWrites(step)) {
        if (!write.text) {
            store.remove(write.key);
        } else if (write.asInt) {
            store.setInt(write.key, std::stoi(*write.text));
        } else {
            store.setString(write.key, *write.text);
        }
    }
}

using Model = std::map<std::string, std::string>;

void applyToModel(Model& model, uint64_t step) {
    for (const Write& write : stepWrites(step)) {
        if (write.text) {
            model[write.key] = *write.text;
        } else {
            model.erase(write.key);
        }
    }
}

Model contentsOf(const PreferenceStore& store) {
    Model model;
    for (auto& [key, text] : store.entries()) model[key] = text;
    return model;
}

// Every so many steps a new day, and with it a backup, so that some kills land inside one.
constexpr uint64_t kStepsADay = 300;
constexpr int64_t kFirstDay = 1425556800;

// The child: writes steps from first on, acknowledging each once set-and-flush has returned.
[[noreturn]] void hammer(const std::string& path, uint64_t first, int ackFd) {
    auto store = PreferenceStore::open(path);
    if (store->movedAsidePath() || !store->isPersistent()) _exit(3);
    for (uint64_t step = first;; ++step) {
        applyToStore(*store, step);
        store->flush();
        // Now and then a checkpoint, so that some kills land inside one.
        if (step % 100 == 0) store->checkpoint();
        if (step % kStepsADay == 0)
            store->backUpDaily(kFirstDay + static_cast<int64_t>(step / kStepsADay) * 86400);
        if (write(ackFd, &step, sizeof step) != sizeof step) _exit(4);
    }
}

}  // namespace

TEST(PreferenceStoreKill, EveryAcknowledgedWriteSurvivesSigkill) {
    const char* rounds = std::getenv("MT_KILL_ROUNDS");
    const int kRounds = rounds ? std::max(1, std::atoi(rounds)) : 120;
    constexpr int kMostAcksBeforeKill = 400;
    ScratchDir dir;
    std::string path = dir.file("save.db");
    std::mt19937_64 random(20240229);
    Model model;
    uint64_t next = 1;  // the first step no round has acknowledged yet
    int inFlightCommitted = 0;
    uint64_t totalSteps = 0;
    int restores = 0;
    size_t backupsChecked = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(acks[0]);
            hammer(path, next, acks[1]);
        }
        close(acks[1]);

        auto receive = [&](bool untilEnd, uint64_t wanted) {
            uint64_t received = 0;
            uint64_t step = 0;
            while (untilEnd || received < wanted) {
                ssize_t got = read(acks[0], &step, sizeof step);
                if (got != sizeof step) return false;
                EXPECT_EQ(step, next) << "acknowledgements out of order";
                applyToModel(model, step);
                next = step + 1;
                ++received;
                ++totalSteps;
            }
            return true;
        };
        uint64_t wanted = random() % kMostAcksBeforeKill;
        bool alive = receive(false, wanted);
        // Let the child run on for a random while, so the kill lands anywhere in a write.
        volatile uint64_t spin = 0;
        for (uint64_t i = random() % 200000; i > 0; --i) spin = spin + 1;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        receive(true, 0);  // whatever the child acknowledged before it died
        close(acks[0]);
        ASSERT_TRUE(alive) << "the child stopped by itself";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        // Alternate who opens the crashed store first: a plain connection or the store itself.
        if (round % 2 == 0) {
            ASSERT_EQ(storetest::integrityCheck(path), "ok");
        }
        {
            auto store = PreferenceStore::open(path);
            ASSERT_TRUE(store->isPersistent());
            ASSERT_FALSE(store->movedAsidePath());
            ASSERT_FALSE(store->damagedLogCopy()) << "a log cut by a kill is not a damaged one";
            Model actual = contentsOf(*store);
            // The step in flight at the kill is either wholly in the store or wholly absent.
            Model withInFlight = model;
            applyToModel(withInFlight, next);
            if (actual == withInFlight && actual != model) {
                model = withInFlight;
                ++next;
                ++inFlightCommitted;
            }
            ASSERT_EQ(actual, model) << "acknowledged through step " << next - 1;
        }
        if (round % 2 == 1) {
            ASSERT_EQ(storetest::integrityCheck(path), "ok");
        }
        // A kill while the child was opening its crashed store leaves no half-made copy behind
        // once the store has been opened again (none is kept: no log was damaged).
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            ASSERT_EQ(name.find(".partial-"), std::string::npos) << name;
            ASSERT_EQ(name.find(".crashed-"), std::string::npos) << name;
        }
        // A kill during a backup leaves at most a half-made copy under another name.
        for (const std::string& backup : PreferenceStore::backupsOf(path)) {
            std::string error;
            ASSERT_TRUE(PreferenceStore::readRowsOf(backup, error)) << error;
            ++backupsChecked;
        }
        // Now and then the player brings back the newest backup; the writes go on from there.
        if (round % 15 == 14) {
            auto backup = PreferenceStore::newestUsableBackup(path);
            if (!backup) continue;
            std::string kept, error;
            auto store = PreferenceStore::open(path);
            ASSERT_TRUE(store->restoreFrom(*backup, kept, error)) << error;
            auto expected = PreferenceStore::readRowsOf(*backup, error);
            ASSERT_TRUE(expected) << error;
            model = contentsOf(*store);
            ASSERT_EQ(model.size(), expected->size());
            std::filesystem::remove(kept);
            ++restores;
        }
    }
    std::printf(
        "kill test: %d rounds, %llu acknowledged steps, %d unacknowledged steps found committed, "
        "%zu backups opened, %d restores\n",
        kRounds, static_cast<unsigned long long>(totalSteps), inFlightCommitted, backupsChecked, restores);
}
