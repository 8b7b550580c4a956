// One save-store write (set and flush) against the way such stores are often built: keep every key
// in memory and rewrite the whole file, then rename it over the old one. Both are timed in the same
// benchmark, so the "ratio" counter (rewrite time / store time) comes from one run. A plain WAL autocommit
// (a statement prepared per write, default locking) is measured the same way for comparison. Then the
// daily backup, which the main thread pays once a day at launch or on going to the background.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "engine/store/PreferenceStore.h"

namespace {

using Clock = std::chrono::steady_clock;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mt-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : ".";
    }
    ~ScratchDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string keyName(int i) {
    return "strength_power_" + std::to_string(i);
}
std::string valueText(long long n) {
    return std::to_string(n) + ".000000";
}

// The whole-file way: every key serialised again, written to a temporary file, renamed over the old.
class WholeFileStore {
public:
    explicit WholeFileStore(std::string path) : path_(std::move(path)) {}
    std::map<std::string, std::string>& keys() { return keys_; }

    void setAndFlush(const std::string& key, const std::string& value) {
        keys_[key] = value;
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n";
        for (const auto& [k, v] : keys_) text += "<" + k + ">" + v + "</" + k + ">\n";
        text += "</userDefaultRoot>\n";
        std::string temporary = path_ + ".tmp";
        FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) return;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::rename(temporary.c_str(), path_.c_str());
    }

private:
    std::string path_;
    std::map<std::string, std::string> keys_;
};

// A plain WAL-mode store: default locking, each write prepares its statement and autocommits.
class PlainWalStore {
public:
    explicit PlainWalStore(const std::string& path) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY, value)", nullptr,
                     nullptr, nullptr);
    }
    ~PlainWalStore() { sqlite3_close(db_); }
    void setAndFlush(const std::string& key, const std::string& value) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)", -1,
                           &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }

private:
    sqlite3* db_ = nullptr;
};

struct OurStore {
    explicit OurStore(const std::string& path) : store(engine::PreferenceStore::open(path)) {}
    void setAndFlush(const std::string& key, const std::string& value) {
        store->setString(key, value);
        store->flush();
    }
    std::unique_ptr<engine::PreferenceStore> store;
};

// Times writes of Store, then as many whole-file rewrites (at most a few thousand). The two phases
// run apart so that the rewrite's write-back to the disk does not slow the store's writes.
template <class Store>
void compareWithRewrite(benchmark::State& state) {
    const int keyCount = static_cast<int>(state.range(0));
    ScratchDir dir;
    Store store(dir.file("save.db"));
    WholeFileStore rewrite(dir.file("UserDefault.xml"));
    for (int i = 0; i < keyCount; ++i) {
        store.setAndFlush(keyName(i), valueText(i));
        rewrite.keys()[keyName(i)] = valueText(i);
    }
    rewrite.setAndFlush(keyName(0), valueText(0));
    ::sync();  // start from a settled disk

    long long n = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        ++n;
        store.setAndFlush(keyName(static_cast<int>(n % keyCount)), valueText(n * 7));
    }
    double storeSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    const long long rewrites = std::clamp<long long>(n, 200, 3000);
    start = Clock::now();
    for (long long i = 1; i <= rewrites; ++i)
        rewrite.setAndFlush(keyName(static_cast<int>(i % keyCount)), valueText(i * 7));
    double rewriteSeconds = std::chrono::duration<double>(Clock::now() - start).count();

    double storeMicros = storeSeconds * 1e6 / static_cast<double>(n);
    double rewriteMicros = rewriteSeconds * 1e6 / static_cast<double>(rewrites);
    state.counters["store_us"] = storeMicros;
    state.counters["rewrite_us"] = rewriteMicros;
    state.counters["ratio"] = rewriteMicros / storeMicros;
}

void BM_StoreSetAndFlushVsWholeFileRewrite(benchmark::State& state) {
    compareWithRewrite<OurStore>(state);
}
void BM_PlainWalAutocommitVsWholeFileRewrite(benchmark::State& state) {
    compareWithRewrite<PlainWalStore>(state);
}

// A new day each time: an online copy of the whole save, and the rotation that keeps seven. A save
// that has reached the ending holds about 900 keys.
void BM_DailyBackup(benchmark::State& state) {
    const int keyCount = static_cast<int>(state.range(0));
    ScratchDir dir;
    OurStore ours(dir.file("save.db"));
    {
        engine::PreferenceStore::Transaction all(*ours.store);
        for (int i = 0; i < keyCount; ++i) ours.store->setString(keyName(i), valueText(i));
    }
    ours.store->checkpoint();
    int64_t day = 1425556800;  // 2015-03-05
    for (auto _ : state) {
        day += 24 * 60 * 60;
        if (!ours.store->backUpDaily(day)) state.SkipWithError("no backup was made");
    }
    state.counters["save_kB"] = static_cast<double>(std::filesystem::file_size(dir.file("save.db"))) / 1024;
}

}  // namespace

BENCHMARK(BM_DailyBackup)->Arg(900)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSetAndFlushVsWholeFileRewrite)->Arg(500)->Arg(5000)->MinTime(1.0);
BENCHMARK(BM_PlainWalAutocommitVsWholeFileRewrite)->Arg(500)->Arg(5000)->MinTime(1.0);

BENCHMARK_MAIN();
