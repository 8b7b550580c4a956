// The persistent key-value store that holds every save: SQLite in WAL mode, one row per key,
// so a write is one small atomic transaction and a crash never leaves a half-written save.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    // Opens (or creates) the store at path. A file that cannot be opened as a store is moved aside
    // to "<path>.broken-<stamp>" (never deleted), a log line says so, and a fresh store is started;
    // movedAsidePath() then names the old file so the game can tell the player.
    // A store that cannot be used at all (the folder is not writable, another running copy of the
    // game holds it) falls back to memory: the game runs, isPersistent() is false, the log says why.
    // The file is locked for this process while the store is open; open it once per process.
    static std::unique_ptr<PreferenceStore> open(const std::string& path);
    // A store that keeps nothing after it is closed (tests, tools).
    static std::unique_ptr<PreferenceStore> openInMemory();
    ~PreferenceStore();

    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0) const;
    double getDouble(const std::string& key, double defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    bool hasKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    // A set outside a transaction is committed before it returns, and a transaction when its
    // outermost scope ends, so a process killed afterwards keeps the write. Commits are not synced
    // to the disk one by one (a power cut may lose the last few, never leave a torn store); flush
    // is the game's "write it now" call and has nothing left to do but keep the log short.
    void flush();
    // Writes the log into the main file and syncs both: every write so far then survives a power
    // cut too. Slow (milliseconds); the game calls it when it goes to the background, and closing
    // the store does it. Does nothing inside a transaction.
    void checkpoint();

    // One player action's writes: all of them survive a crash, or none. Nests; the outermost commits.
    // A write that fails inside the scope drops the whole scope's writes.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PreferenceStore& store_;
    };

    // Every key with its stored text, sorted by key (for the QA driver's dumps).
    std::vector<std::pair<std::string, std::string>> entries() const;

    const std::string& path() const { return path_; }
    bool isPersistent() const { return persistent_; }
    const std::optional<std::string>& movedAsidePath() const { return movedAside_; }

private:
    PreferenceStore();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool persistent_ = false;
    std::optional<std::string> movedAside_;
};

}  // namespace engine
