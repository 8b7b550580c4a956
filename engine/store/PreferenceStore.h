// The persistent key-value store that holds every save: SQLite in WAL mode, one row per key,
// so a write is one small atomic transaction and a crash never leaves a half-written save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    static constexpr int kBackupDays = 7;
    // The game's keys are short and its values a few dozen bytes; a row far larger is refused (its
    // lookups would slow the reads of every key that sorts after it).
    static constexpr std::size_t kLargestKey = 1024;
    static constexpr std::size_t kLargestValue = 16 * 1024;

    // Opens (or creates) the store at path. Nothing is written before the file is known to be a
    // store: a file that is not one (damaged, foreign, unreadable) is moved aside to
    // "<path>.broken-<stamp>" as it was (never deleted), a log line says so, and a fresh store is
    // started; movedAsidePath() then names the old file so the caller can tell the player.
    // A sound store that cannot be written (a read-only file or folder) is read into memory: the
    // program goes on from it, isReadOnlyCopy() is true and nothing is kept after the session.
    // A store that cannot be used at all (another running copy of the program holds it) falls back to
    // an empty one in memory: the program runs, isPersistent() is false, the log says why.
    // After a crash the write-ahead log is recovered; when the log is damaged and recovery drops
    // committed writes, the save and its log as found are kept first (damagedLogCopy()).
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
    // The stored value as it is (null, integer, real or text), for readers that check it.
    std::optional<Value> getValue(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    // A set outside a transaction is committed before it returns, and a transaction when its
    // outermost scope ends, so a process killed afterwards keeps the write. Commits are not synced
    // to the disk one by one (a power cut may lose the last few, never leave a torn store); flush
    // is the caller's "write it now" call and has nothing left to do but keep the log short.
    void flush();
    // Writes the log into the main file and syncs both: every write so far then survives a power
    // cut too. Slow (milliseconds); call it when the program goes to the background, and closing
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

    // How a value was set; each row keeps it so that bools and floats read back as themselves.
    enum Kind : int { kBool = 0, kInt = 1, kFloat = 2, kDouble = 3, kString = 4 };
    // One stored row as it is on disk: the kind it was set as, and SQLite's value (null, integer,
    // real or text). A hostile save may hold any kind number and any value.
    struct Row {
        std::string key;
        int kind = kString;
        Value value;
        bool operator==(const Row&) const = default;
    };
    // A full disk: a write that fails for want of room gets a checkpoint and one more try; when that
    // fails too, writes are held in memory (reads see them) and each later commit tries to write
    // them all in one transaction. The observer hears true when holding starts and false when
    // everything held reached the disk; closing the store makes a last try.
    bool isHoldingWrites() const;
    void setHoldingObserver(std::function<void(bool holding)> observer);

    // Commits made since the store was opened: one per write outside a transaction, one per
    // outermost transaction (tests count a player action's; the browser edition copies the save
    // to its storage whenever this moves).
    uint64_t commitCount() const;

    // Every row, sorted by key (export, the read-only copy).
    std::vector<Row> rows() const;
    // Every key with its stored text, sorted by key (for the QA driver's dumps).
    std::vector<std::pair<std::string, std::string>> entries() const;
    // The rows of the store file at path, read without writing to it; nullopt with error set
    // when it is not a sound store.
    static std::optional<std::vector<Row>> readRowsOf(const std::string& path, std::string& error);
    // Replaces every key with rows in one transaction: all of it, or (false) nothing.
    bool replaceAll(const std::vector<Row>& rows);

    // ---- copies beside the save -------------------------------------------------------------------
    // An online copy of the whole store (SQLite's backup API) to "<path>.<label>-<stamp>", a name
    // no file has; the copy's name, or nullopt (logged).
    std::optional<std::string> keepCopyAside(const std::string& label);
    // Once per local day (the day of now): a copy "<path>.backup-YYYY-MM-DD" unless today's exists,
    // keeping only the newest keepDays of them. The new copy's name, or nullopt when none was due
    // (or it failed, logged). Only a store on disk is backed up.
    std::optional<std::string> backUpDaily(int64_t now, int keepDays = kBackupDays);
    // The daily backups beside path, newest first.
    static std::vector<std::string> backupsOf(const std::string& path);
    // The newest of them that opens as a sound store.
    static std::optional<std::string> newestUsableBackup(const std::string& path);
    // Takes every key from the store file at source, after keeping the current contents aside
    // ("<path>.before-restore-<stamp>", named in keptAside). False with error set, and nothing
    // changed, when source is not a sound store.
    bool restoreFrom(const std::string& source, std::string& keptAside, std::string& error);

    const std::string& path() const { return path_; }
    bool isPersistent() const { return persistent_; }
    bool isReadOnlyCopy() const { return readOnlyCopy_; }
    const std::optional<std::string>& movedAsidePath() const { return movedAside_; }
    const std::optional<std::string>& damagedLogCopy() const { return damagedLogCopy_; }

private:
    PreferenceStore();
    bool openFile(const std::string& path);
    bool openReadOnlyCopy(const std::string& path);
    void startInMemory();
    void dropOversizedRows();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool persistent_ = false;
    bool readOnlyCopy_ = false;
    std::optional<std::string> movedAside_;
    std::optional<std::string> damagedLogCopy_;
};

}  // namespace engine
