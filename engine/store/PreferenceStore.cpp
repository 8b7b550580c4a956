// SQLite behind the preference store: a WAL database per save, one typed row per key, statements
// prepared once. Exclusive locking keeps the WAL index in process memory, so a commit is one write.
#include "engine/store/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/Value.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// How a value was set. The row keeps it so that bools and floats read back, and dump, as themselves.
enum Kind : int { kBool = 0, kInt = 1, kFloat = 2, kDouble = 3, kString = 4 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

struct Stored {
    int kind = kString;
    Value value;
};

std::string shortestText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string shortestText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string textOf(const Stored& stored) {
    if (stored.kind == kBool) return stored.value.asBool() ? "true" : "false";
    if (stored.kind == kFloat) return shortestText(stored.value.asFloat());
    if (stored.value.type() == Value::Type::Real) return shortestText(stored.value.asDouble());
    return stored.value.asString();
}

Value columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(statement, column)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(statement, column));
        case SQLITE_NULL:
            return Value();
        default: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            int size = sqlite3_column_bytes(statement, column);
            return Value(std::string(text ? text : "", text ? static_cast<size_t>(size) : 0));
        }
    }
}

// A name beside path that is not taken yet: "<path>.broken-<local time>[-n]".
std::string asideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".broken-" + stamp;
    std::string candidate = base;
    std::error_code error;
    for (int n = 1; fs::exists(fs::symlink_status(candidate, error)) || fs::exists(candidate + "-wal", error);
         ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Renames without ever replacing what is at to.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse a replace by itself; asideName has already checked the name.
    std::error_code error;
    if (fs::exists(fs::symlink_status(to, error))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

struct PreferenceStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    std::string name;
    int depth = 0;
    // A write in the open transaction failed: the rest of the scope is dropped and rolled back.
    bool scopeFailed = false;
    mutable std::set<std::string> reported;

    ~Impl() { close(); }

    void close() {
        for (sqlite3_stmt** statement : {&get, &set, &erase, &all, &begin, &commit, &rollback}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }

    // Runs sql to the end; the first column of the first row goes to firstColumn.
    int exec(const char* sql, std::string* firstColumn = nullptr) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK) return rc;
        bool first = true;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (first && firstColumn) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
            }
            first = false;
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Opens file and readies it; on failure cause and code say why and the handle is closed.
    bool connect(const std::string& file, bool inMemory, std::string& cause, int& code) {
        name = file;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        code = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
        auto failed = [&](int rc, std::string why) {
            code = rc;
            cause = why.empty() ? (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) : std::move(why);
            close();
            return false;
        };
        if (code != SQLITE_OK) return failed(code, "");
        sqlite3_extended_result_codes(db, 1);
        // A previous copy of the game may still be letting go of the file.
        sqlite3_busy_timeout(db, 250);
        int rc = exec("PRAGMA locking_mode=EXCLUSIVE");
        if (rc != SQLITE_OK) return failed(rc, "");
        // Small pages for a new store: a save is a few hundred short rows, and a commit writes one
        // page to the log, so a smaller page is a cheaper write.
        if ((rc = exec("PRAGMA page_size=1024")) != SQLITE_OK) return failed(rc, "");
        std::string mode;
        rc = exec("PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) return failed(rc, "");
        if (sqlite3_db_readonly(db, "main") == 1) return failed(SQLITE_READONLY, "the file is read-only");
        if (!inMemory && mode != "wal")
            return failed(SQLITE_CANTOPEN, "cannot use a write-ahead log (" + mode + ")");
        // Commits reach the WAL with one write and no fsync: safe against a killed process, and
        // a power cut can only lose the last commits. Checkpoints still sync.
        if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc, "");
        // Checkpoints (the only syncs) come every few thousand commits, so their cost all but
        // vanishes from a write; the log is reused in place, never grown past a bound.
        if ((rc = exec("PRAGMA wal_autocheckpoint=8000")) != SQLITE_OK) return failed(rc, "");
        if ((rc = exec("PRAGMA journal_size_limit=16777216")) != SQLITE_OK) return failed(rc, "");
        std::string check;
        if ((rc = exec("PRAGMA quick_check", &check)) != SQLITE_OK) return failed(rc, "");
        if (check != "ok") return failed(SQLITE_CORRUPT, "damaged: " + check);
        if ((rc = exec(kSchema)) != SQLITE_OK) return failed(rc, "");
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&get, "SELECT kind, value FROM preferences WHERE key = ?1"},
            {&set, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"},
            {&erase, "DELETE FROM preferences WHERE key = ?1"},
            {&all, "SELECT key, kind, value FROM preferences ORDER BY key"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (const auto& [statement, sql] : statements) {
            rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (rc != SQLITE_OK) return failed(rc, "");
        }
        return true;
    }

    // One line per kind of failure, so a full disk does not flood the log.
    void report(const char* operation, const std::string& key, int rc) const {
        std::string what = std::string(operation) + ":" + std::to_string(rc);
        if (!reported.insert(what).second) return;
        log("PreferenceStore: %s \"%s\" in \"%s\" failed: %s", operation, key.c_str(), name.c_str(),
            db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }

    static bool bindKey(sqlite3_stmt* statement, const std::string& key) {
        if (key.size() > INT_MAX) return false;
        return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }

    std::optional<Stored> read(const std::string& key) const {
        if (!db || !bindKey(get, key)) return std::nullopt;
        std::optional<Stored> stored;
        int rc = sqlite3_step(get);
        if (rc == SQLITE_ROW) {
            stored = Stored{sqlite3_column_int(get, 0), columnValue(get, 1)};
        } else if (rc != SQLITE_DONE) {
            report("reading", key, rc);
        }
        sqlite3_reset(get);
        return stored;
    }

    // Runs a prepared write; inside a transaction a failure condemns the whole scope.
    void step(sqlite3_stmt* statement, const char* operation, const std::string& key) {
        int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            report(operation, key, rc);
            if (depth > 0) scopeFailed = true;
        }
        sqlite3_reset(statement);
    }

    bool writable() const { return db && !(depth > 0 && scopeFailed); }

    void write(const std::string& key, int kind, const Value& value) {
        if (!writable() || !bindKey(set, key)) return;
        sqlite3_bind_int(set, 2, kind);
        std::string text;
        switch (value.type()) {
            case Value::Type::Bool:
            case Value::Type::Integer:
                sqlite3_bind_int64(set, 3, value.asInt64());
                break;
            case Value::Type::Real:
                sqlite3_bind_double(set, 3, value.asDouble());
                break;
            default:
                text = value.asString();
                if (text.size() > INT_MAX) return;
                sqlite3_bind_text(set, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        step(set, "writing", key);
    }

    void remove(const std::string& key) {
        if (!writable() || !bindKey(erase, key)) return;
        step(erase, "removing", key);
    }

    void beginScope() {
        if (depth++ > 0 || !db) return;
        scopeFailed = false;
        step(begin, "beginning a transaction for", "");
    }

    void endScope() {
        if (--depth > 0 || !db) return;
        if (!scopeFailed) {
            ++depth;  // a failed commit counts as a failure of the scope
            step(commit, "committing a transaction for", "");
            --depth;
        }
        if (scopeFailed && !sqlite3_get_autocommit(db)) step(rollback, "rolling back a transaction for", "");
        scopeFailed = false;
    }
};

PreferenceStore::PreferenceStore() : impl_(std::make_unique<Impl>()) {}
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->path_ = path;
    std::string cause;
    int code = SQLITE_OK;
    if (store->impl_->connect(path, false, cause, code)) {
        store->persistent_ = true;
        return store;
    }
    std::error_code error;
    bool exists = fs::exists(fs::symlink_status(path, error));
    int primary = code & 0xff;
    // Only a file that is itself unusable is moved; a busy, full or out-of-memory store is left alone.
    bool unusable = exists && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_FULL &&
                    primary != SQLITE_NOMEM && primary != SQLITE_INTERRUPT;
    if (unusable) {
        std::string aside = asideName(path);
        if (renameNoReplace(path, aside)) {
            for (const char* companion : {"-wal", "-shm", "-journal"}) {
                if (fs::exists(fs::symlink_status(path + companion, error)))
                    renameNoReplace(path + companion, aside + companion);
            }
            log("PreferenceStore: cannot open \"%s\" (%s); moved it aside to \"%s\" and started a fresh "
                "store",
                path.c_str(), cause.c_str(), aside.c_str());
            store->movedAside_ = aside;
            if (store->impl_->connect(path, false, cause, code)) {
                store->persistent_ = true;
                return store;
            }
        } else {
            cause += std::string("; moving it aside failed: ") + std::strerror(errno);
        }
    }
    log("PreferenceStore: cannot open \"%s\" (%s); progress will not be saved this session", path.c_str(),
        cause.c_str());
    store->impl_->connect(":memory:", true, cause, code);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::openInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->path_ = ":memory:";
    std::string cause;
    int code = SQLITE_OK;
    if (!store->impl_->connect(":memory:", true, cause, code))
        log("PreferenceStore: in-memory store: %s", cause.c_str());
    return store;
}

bool PreferenceStore::getBool(const std::string& key, bool defaultValue) const {
    auto stored = impl_->read(key);
    return stored ? stored->value.asBool() : defaultValue;
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    auto stored = impl_->read(key);
    return stored ? stored->value.asInt() : defaultValue;
}

float PreferenceStore::getFloat(const std::string& key, float defaultValue) const {
    auto stored = impl_->read(key);
    return stored ? stored->value.asFloat() : defaultValue;
}

double PreferenceStore::getDouble(const std::string& key, double defaultValue) const {
    auto stored = impl_->read(key);
    return stored ? stored->value.asDouble() : defaultValue;
}

std::string PreferenceStore::getString(const std::string& key, const std::string& defaultValue) const {
    auto stored = impl_->read(key);
    return stored ? textOf(*stored) : defaultValue;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return impl_->read(key).has_value();
}

void PreferenceStore::setBool(const std::string& key, bool value) {
    impl_->write(key, kBool, Value(value));
}
void PreferenceStore::setInt(const std::string& key, int value) {
    impl_->write(key, kInt, Value(value));
}
void PreferenceStore::setFloat(const std::string& key, float value) {
    impl_->write(key, kFloat, Value(value));
}
void PreferenceStore::setDouble(const std::string& key, double value) {
    impl_->write(key, kDouble, Value(value));
}
void PreferenceStore::setString(const std::string& key, const std::string& value) {
    impl_->write(key, kString, Value(value));
}
void PreferenceStore::remove(const std::string& key) {
    impl_->remove(key);
}

void PreferenceStore::flush() {}

void PreferenceStore::checkpoint() {
    if (!impl_->db || impl_->depth > 0) return;
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) impl_->report("checkpointing", "", rc);
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
    store_.impl_->beginScope();
}
PreferenceStore::Transaction::~Transaction() {
    store_.impl_->endScope();
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::entries() const {
    std::vector<std::pair<std::string, std::string>> rows;
    sqlite3_stmt* all = impl_->all;
    if (!all) return rows;
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        std::string keyText(key ? key : "", key ? static_cast<size_t>(sqlite3_column_bytes(all, 0)) : 0);
        rows.emplace_back(std::move(keyText),
                          textOf(Stored{sqlite3_column_int(all, 1), columnValue(all, 2)}));
    }
    if (rc != SQLITE_DONE) impl_->report("listing", "", rc);
    sqlite3_reset(all);
    return rows;
}

}  // namespace engine
