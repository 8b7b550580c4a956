// SQLite behind the preference store: a WAL database per save, one typed row per key, statements
// prepared once. Exclusive locking keeps the WAL index in process memory, so a commit is one write.
#include "engine/store/PreferenceStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/base/Log.h"
#include "engine/base/MoveAside.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kBackupLabel = ".backup-";

// A checkpoint every thousand pages (a megabyte of log, minutes of play): a crash with a damaged
// log can then lose minutes, not hours, and the sync it costs is rare beside the commits.
constexpr int kAutoCheckpointPages = 1000;

struct Stored {
    int kind = PreferenceStore::kString;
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
    if (stored.kind == PreferenceStore::kBool) return stored.value.asBool() ? "true" : "false";
    if (stored.kind == PreferenceStore::kFloat) return shortestText(stored.value.asFloat());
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

std::string columnText(sqlite3_stmt* statement, int column) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "",
                       text ? static_cast<size_t>(sqlite3_column_bytes(statement, column)) : 0);
}

bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

uintmax_t sizeOf(const std::string& path) {
    std::error_code error;
    uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

std::string folderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Whether this process may change the save: the file (and its log) when they exist, else the
// folder that would hold them. Root passes every mode check, as it passes SQLite's.
bool writableByUs(const std::string& path, std::string& why) {
    for (const std::string& file : {path, path + "-wal"}) {
        if (exists(file) && ::access(file.c_str(), W_OK) != 0) {
            why = file + " is read-only";
            return false;
        }
    }
    const std::string folder = folderOf(path);
    if (fs::is_directory(folder) && ::access(folder.c_str(), W_OK) != 0) {
        why = "the folder " + folder + " is read-only";
        return false;
    }
    return true;
}

// A file: URI for sqlite3_open_v2, so a path with '?', '#' or '%' stays a path.
std::string uriOf(const std::string& path, const char* query) {
    std::string uri = "file:";
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

uint32_t bigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

uint32_t littleEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[0];
}

// The running checksum of a write-ahead log over data (a multiple of 8 bytes), in the word order
// the log's magic names.
void walChecksum(bool bigEndianWords, const unsigned char* data, size_t size, uint32_t& s1, uint32_t& s2) {
    auto word = bigEndianWords ? bigEndian32 : littleEndian32;
    for (size_t i = 0; i + 8 <= size; i += 8) {
        s1 += word(data + i) + s2;
        s2 += word(data + i + 4) + s1;
    }
}

// "YYYY-MM-DD", the day in a daily backup's name.
bool isBackupDay(const std::string& day) {
    if (day.size() != 10) return false;
    for (size_t i = 0; i < day.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? day[i] != '-' : !std::isdigit(static_cast<unsigned char>(day[i]))) return false;
    }
    return true;
}

// The frames of a write-ahead log up to its last intact commit of the current generation, each
// frame checked by itself (its checksum continues the one stored in the frame before): what
// recovery keeps from an undamaged log. Recovery stops at the first damaged frame instead, so a
// later commit that checks out here is one it dropped. A commit torn by the crash fails its own
// check and was never acknowledged. A log restarted after a checkpoint keeps older frames behind
// the new ones, with other salts: the header names the current salts, or, when the header itself
// is damaged, the first frame does.
int64_t committedFramesIn(const std::string& walPath, const std::string& databasePath) {
    std::ifstream database(databasePath, std::ios::binary);
    unsigned char header[100] = {};
    if (!database.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    uint32_t pageSize = (uint32_t{header[16]} << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512) return 0;

    std::ifstream wal(walPath, std::ios::binary);
    unsigned char walHeader[32] = {};
    if (!wal.read(reinterpret_cast<char*>(walHeader), sizeof walHeader)) return 0;
    const uint32_t magic = bigEndian32(walHeader);
    const bool bigEndianWords = (magic & ~1u) == 0x377f0682u ? (magic & 1) != 0 : false;
    uint32_t s1 = 0, s2 = 0;
    walChecksum(bigEndianWords, walHeader, 24, s1, s2);
    const bool headerIntact = (magic & ~1u) == 0x377f0682u && s1 == bigEndian32(walHeader + 24) &&
                              s2 == bigEndian32(walHeader + 28);
    uint32_t salt1 = bigEndian32(walHeader + 16), salt2 = bigEndian32(walHeader + 20);
    // The first frame's checksum goes on from the header's: from what it should be when the stored
    // one is damaged, so a log of a single commit behind a damaged header still counts it.
    uint32_t previous1 = s1, previous2 = s2;

    std::vector<unsigned char> frame(24 + pageSize);
    int64_t committed = 0;
    for (int64_t index = 1;
         wal.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
         ++index) {
        if (index == 1 && !headerIntact) {
            salt1 = bigEndian32(frame.data() + 8);
            salt2 = bigEndian32(frame.data() + 12);
        }
        s1 = previous1;
        s2 = previous2;
        walChecksum(bigEndianWords, frame.data(), 8, s1, s2);
        walChecksum(bigEndianWords, frame.data() + 24, pageSize, s1, s2);
        previous1 = bigEndian32(frame.data() + 16);
        previous2 = bigEndian32(frame.data() + 20);
        const bool intact = s1 == previous1 && s2 == previous2;
        const bool current =
            bigEndian32(frame.data() + 8) == salt1 && bigEndian32(frame.data() + 12) == salt2;
        if (intact && current && bigEndian32(frame.data() + 4) != 0) committed = index;
    }
    return committed;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    return fs::copy_file(from, to, fs::copy_options::none, error);
}

std::string localDay(int64_t now) {
    std::time_t time = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&time, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

// The files SQLite keeps beside a database.
constexpr std::initializer_list<const char*> kCompanions = {"-wal", "-shm", "-journal"};

// A copy being made beside the save carries this process's id until it is finished.
constexpr const char* kUnfinished = ".partial-";

std::string unfinishedName(const std::string& file) {
    return file + kUnfinished + std::to_string(::getpid());
}

bool processIsGone(long pid) {
    return pid > 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Copies beside the save at path that a killed process left unfinished
// ("<save>.<label>-<stamp>.partial-<pid>", with SQLite's "-journal" or "-wal" after it): a crash
// copy whose log was already kept is finished, every other one removed. A copy kept on purpose
// never carries the mark, and one of a process still running is left to it.
void removeUnfinishedCopies(const std::string& path) {
    const std::string prefix = fs::path(path).filename().string() + ".";
    struct Unfinished {
        fs::path file;
        std::string finished;  // the name it would have had; empty for SQLite's files beside it
    };
    std::vector<Unfinished> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderOf(path), error)) {
        const std::string name = entry.path().filename().string();
        const size_t mark = name.rfind(kUnfinished);
        if (name.compare(0, prefix.size(), prefix) != 0 || mark == std::string::npos) continue;
        std::string pid = name.substr(mark + std::strlen(kUnfinished));
        bool companion = false;
        for (const std::string tail : {"-journal", "-wal"}) {
            if (pid.size() > tail.size() && pid.compare(pid.size() - tail.size(), tail.size(), tail) == 0) {
                pid.resize(pid.size() - tail.size());
                companion = true;
            }
        }
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!processIsGone(std::stol(pid))) continue;
        found.push_back(
            {entry.path(), companion ? "" : (entry.path().parent_path() / name.substr(0, mark)).string()});
    }
    const std::string wal = "-wal";
    for (const Unfinished& copy : found) {
        // A crash copy whose log already took its finished name was being kept: it is finished.
        const std::string& finished = copy.finished;
        const bool isCrashCopy = finished.find(".crashed-", folderOf(path).size()) != std::string::npos;
        const bool isLog = finished.size() > wal.size() &&
                           finished.compare(finished.size() - wal.size(), wal.size(), wal) == 0;
        if (isCrashCopy && !isLog && exists(finished + wal) && renameNoReplace(copy.file.string(), finished))
            continue;
        fs::remove(copy.file, error);
        log("PreferenceStore: removed \"%s\", a copy a killed session left unfinished", copy.file.c_str());
    }
}

}  // namespace

struct PreferenceStore::Impl {
    enum class Mode { ReadWrite, ReadOnly, Memory };

    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    std::string name;
    int depth = 0;
    // A write in the open transaction failed: the rest of the scope is dropped and rolled back.
    bool scopeFailed = false;
    // The outermost scope's transaction was begun, and its writes so far (to try them again).
    bool scopeOpened = false;
    std::vector<std::pair<std::string, std::optional<Stored>>> scopeLog;
    // A full disk: writes wait here, and reads see them first. The open scope's wait apart, so
    // that a scope that fails drops them alone.
    bool holding = false;
    std::map<std::string, std::optional<Stored>> held;
    std::map<std::string, std::optional<Stored>> scopeHeld;
    std::function<void(bool)> onHolding;
    mutable std::set<std::string> reported;
    uint64_t commits = 0;

    ~Impl() { close(); }

    void close() {
        if (holding && db) {
            flushHeld();
            if (holding)
                log("PreferenceStore: \"%s\" is still full; the %zu keys held in memory are lost",
                    name.c_str(), held.size());
        }
        holding = false;
        held.clear();
        for (sqlite3_stmt** statement : {&get, &set, &erase, &eraseAll, &all, &begin, &commit, &rollback}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }

    // Runs sql to the end; the first column of every row goes to column.
    int exec(const char* sql, std::vector<std::string>* column = nullptr) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            if (column) column->push_back(columnText(statement, 0));
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    int exec(const char* sql, std::string& first) {
        std::vector<std::string> column;
        int rc = exec(sql, &column);
        first = column.empty() ? "" : column.front();
        return rc;
    }

    // Reads, never writes: is this an empty database, a store, or something else (why says what)?
    // Reading the schema is also what recovers a crashed write-ahead log.
    int checkSchema(bool& empty, std::string& why) {
        std::vector<std::string> tables;
        int rc = exec("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", &tables);
        if (rc != SQLITE_OK) return rc;
        empty = tables.empty();
        if (empty) return SQLITE_OK;
        std::vector<std::string> columns;
        if (tables == std::vector<std::string>{"preferences"}) {
            if ((rc = exec("SELECT name FROM pragma_table_info('preferences') ORDER BY cid", &columns)) !=
                SQLITE_OK)
                return rc;
            if (columns == std::vector<std::string>{"key", "kind", "value"}) return SQLITE_OK;
        }
        std::string list;
        for (const auto& table : tables) list += (list.empty() ? "" : ", ") + table;
        why = "not a save of this game: it holds the table" + std::string(tables.size() > 1 ? "s " : " ") +
              list + (columns.empty() ? "" : " with other columns");
        return SQLITE_FORMAT;
    }

    // Opens file and readies it; on failure cause and code say why and the handle is closed.
    bool connect(const std::string& file, Mode mode, std::string& cause, int& code) {
        name = file;
        int flags = SQLITE_OPEN_NOMUTEX;
        std::string target = file;
        if (mode == Mode::ReadOnly) {
            // Without a log to read the file is taken as it is: nothing beside it is created.
            target = uriOf(file, sizeOf(file + "-wal") > 0 ? "mode=ro" : "mode=ro&immutable=1");
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        } else {
            flags |= SQLITE_OPEN_READWRITE;
            // Only a missing file is created; one that vanishes meanwhile is not silently replaced.
            if (mode == Mode::Memory || !exists(file)) flags |= SQLITE_OPEN_CREATE;
        }
        code = sqlite3_open_v2(target.c_str(), &db, flags, nullptr);
        auto failed = [&](int rc, std::string why) {
            code = rc;
            cause = why.empty() ? (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) : std::move(why);
            close();
            return false;
        };
        if (code != SQLITE_OK) return failed(code, "");
        sqlite3_extended_result_codes(db, 1);
        // A previous copy of the program may still be letting go of the file.
        sqlite3_busy_timeout(db, 250);
        int rc = exec("PRAGMA locking_mode=EXCLUSIVE");
        if (rc != SQLITE_OK) return failed(rc, "");

        // Nothing is written until the file is known to be a store (or empty).
        bool empty = false;
        std::string why;
        if ((rc = checkSchema(empty, why)) != SQLITE_OK) return failed(rc, why);
        std::string check;
        if ((rc = exec("PRAGMA quick_check", check)) != SQLITE_OK) return failed(rc, "");
        if (check != "ok") return failed(SQLITE_CORRUPT, "damaged: " + check);
        if (mode == Mode::ReadOnly && empty)
            return failed(SQLITE_FORMAT, "not a save of this game: it is empty");

        if (mode != Mode::ReadOnly) {
            if (sqlite3_db_readonly(db, "main") == 1) return failed(SQLITE_READONLY, "the file is read-only");
            // Small pages for a new store: a save is a few hundred short rows, and a commit writes
            // one page to the log, so a smaller page is a cheaper write.
            if (empty && (rc = exec("PRAGMA page_size=1024")) != SQLITE_OK) return failed(rc, "");
            std::string journal;
            if ((rc = exec("PRAGMA journal_mode=WAL", journal)) != SQLITE_OK) return failed(rc, "");
            if (mode == Mode::ReadWrite && journal != "wal")
                return failed(SQLITE_CANTOPEN, "cannot use a write-ahead log (" + journal + ")");
            // Commits reach the WAL with one write and no fsync: safe against a killed process,
            // and a power cut can only lose the last commits. Checkpoints still sync.
            if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc, "");
            const std::string autoCheckpoint =
                "PRAGMA wal_autocheckpoint=" + std::to_string(kAutoCheckpointPages);
            if ((rc = exec(autoCheckpoint.c_str())) != SQLITE_OK) return failed(rc, "");
            // The log is reused in place, never left larger than this after a checkpoint.
            if ((rc = exec("PRAGMA journal_size_limit=4194304")) != SQLITE_OK) return failed(rc, "");
            if (empty && (rc = exec(kSchema)) != SQLITE_OK) return failed(rc, "");
        }
        sqlite3_commit_hook(
            db,
            [](void* counter) {
                ++*static_cast<uint64_t*>(counter);
                return 0;
            },
            &commits);
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&get, "SELECT kind, value FROM preferences WHERE key = ?1"},
            {&set, "INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"},
            {&erase, "DELETE FROM preferences WHERE key = ?1"},
            {&eraseAll, "DELETE FROM preferences"},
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
        if (holding) {
            for (const auto* memory : {&scopeHeld, &held}) {
                auto found = memory->find(key);
                if (found != memory->end()) return found->second;
            }
        }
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

    std::vector<Row> rows() const {
        std::vector<Row> rows;
        if (!all) return rows;
        int rc;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW)
            rows.push_back({columnText(all, 0), sqlite3_column_int(all, 1), columnValue(all, 2)});
        if (rc != SQLITE_DONE) report("listing", "", rc);
        sqlite3_reset(all);
        if (holding) {
            std::map<std::string, std::optional<Stored>> changes = held;
            for (const auto& [key, stored] : scopeHeld) changes[key] = stored;
            std::map<std::string, Row> merged;
            for (Row& row : rows) merged.emplace(row.key, std::move(row));
            for (const auto& [key, stored] : changes) {
                if (stored)
                    merged[key] = Row{key, stored->kind, stored->value};
                else
                    merged.erase(key);
            }
            rows.clear();
            for (auto& [key, row] : merged) rows.push_back(std::move(row));
        }
        return rows;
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

    // One change as the disk takes it: a value set, or (nullopt) the key removed.
    using Change = std::pair<std::string, std::optional<Stored>>;

    // The change's statement, run; SQLite's result.
    int apply(const Change& change) {
        const auto& [key, stored] = change;
        sqlite3_stmt* statement = stored ? set : erase;
        if (!bindKey(statement, key)) return SQLITE_TOOBIG;
        if (stored) {
            sqlite3_bind_int(set, 2, stored->kind);
            const Value& value = stored->value;
            switch (value.type()) {
                case Value::Type::Null:
                    sqlite3_bind_null(set, 3);
                    break;
                case Value::Type::Bool:
                case Value::Type::Integer:
                    sqlite3_bind_int64(set, 3, value.asInt64());
                    break;
                case Value::Type::Real:
                    sqlite3_bind_double(set, 3, value.asDouble());
                    break;
                default: {
                    const std::string text = value.asString();
                    if (text.size() > INT_MAX) return SQLITE_TOOBIG;
                    sqlite3_bind_text(set, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                }
            }
        }
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc;
    }

    static bool isFull(int rc) { return (rc & 0xff) == SQLITE_FULL; }

    bool inTransaction() const { return db && !sqlite3_get_autocommit(db); }
    void rollBack() {
        if (inTransaction()) step(rollback, "rolling back a transaction for", "");
    }

    // The disk is full: a checkpoint lets the log be reused from its start instead of growing.
    void makeRoom() {
        rollBack();
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    // changes in one transaction; when keepOpen the transaction is left open for the scope that
    // goes on. False (and rolled back) when any of them fails.
    bool applyAll(const std::vector<Change>& changes, bool keepOpen, int& rc) {
        rc = sqlite3_step(begin);
        sqlite3_reset(begin);
        if (rc != SQLITE_DONE) return false;
        for (const Change& change : changes) {
            if ((rc = apply(change)) != SQLITE_DONE) {
                rollBack();
                return false;
            }
        }
        if (keepOpen) return true;
        rc = sqlite3_step(commit);
        sqlite3_reset(commit);
        if (rc == SQLITE_DONE) return true;
        rollBack();
        return false;
    }

    // From now on writes are kept here until the disk takes them again; the owner is told once.
    void hold(const std::vector<Change>& changes) {
        if (!holding) {
            holding = true;
            log("PreferenceStore: the disk holding \"%s\" is full; play goes on from memory and every "
                "write is kept for when there is room again",
                name.c_str());
            if (onHolding) onHolding(true);
        }
        for (const Change& change : changes) held[change.first] = change.second;
    }

    // Writes everything held in one transaction, when the disk takes it.
    void flushHeld() {
        if (!holding || depth > 0) return;
        std::vector<Change> changes(held.begin(), held.end());
        int rc = SQLITE_OK;
        if (!applyAll(changes, false, rc)) return;
        held.clear();
        holding = false;
        log("PreferenceStore: \"%s\" can be written again; the %zu keys held in memory are written",
            name.c_str(), changes.size());
        if (onHolding) onHolding(false);
    }

    bool writable() const { return db && !(depth > 0 && scopeFailed); }

    // A write or removal. A full disk gets a checkpoint and one more try (of the whole scope in a
    // transaction); when that fails too, the write is held in memory, never dropped.
    void change(Change change, const char* operation) {
        if (!writable()) return;
        if (holding) {
            (depth > 0 ? scopeHeld : held)[change.first] = std::move(change.second);
            flushHeld();
            return;
        }
        if (depth > 0) scopeLog.push_back(change);
        int rc = apply(change);
        if (rc == SQLITE_DONE) return;
        if (isFull(rc)) {
            makeRoom();
            if (depth == 0) {
                if (!applyAll({change}, false, rc)) hold({change});
                return;
            }
            if (scopeOpened && applyAll(scopeLog, true, rc)) return;
            // The scope goes on in memory; it reaches the disk whole or not at all.
            holdScope();
            return;
        }
        report(operation, change.first, rc);
        if (depth > 0) scopeFailed = true;
    }

    // The open scope's writes move to memory: they are held whole when the scope ends.
    void holdScope() {
        rollBack();
        if (!holding) hold({});
        for (Change& logged : scopeLog) scopeHeld[logged.first] = std::move(logged.second);
        scopeLog.clear();
    }

    void write(const std::string& key, int kind, const Value& value) {
        if (!writable()) return;
        // The reads of a key pass every row before it; a huge row would be loaded by each of them.
        const size_t size = value.type() == Value::Type::String ? value.asString().size() : 0;
        if (key.size() > PreferenceStore::kLargestKey || size > PreferenceStore::kLargestValue) {
            if (reported.insert("too large:" + key.substr(0, 64)).second)
                log("PreferenceStore: writing \"%s\" in \"%s\" failed: a key of %zu bytes with a value of "
                    "%zu "
                    "bytes is past what a save holds (%zu and %zu)",
                    key.substr(0, 64).c_str(), name.c_str(), key.size(), size, PreferenceStore::kLargestKey,
                    PreferenceStore::kLargestValue);
            if (depth > 0) scopeFailed = true;
            return;
        }
        change({key, Stored{kind, value}}, "writing");
    }

    void remove(const std::string& key) {
        if (key.size() > PreferenceStore::kLargestKey) return;
        change({key, std::nullopt}, "removing");
    }

    void beginScope() {
        if (depth++ > 0 || !db) return;
        scopeFailed = false;
        scopeLog.clear();
        scopeHeld.clear();
        scopeOpened = false;
        if (holding) return;
        int rc = sqlite3_step(begin);
        sqlite3_reset(begin);
        if (isFull(rc)) {
            makeRoom();
            rc = sqlite3_step(begin);
            sqlite3_reset(begin);
        }
        scopeOpened = rc == SQLITE_DONE;
        if (scopeOpened) return;
        report("beginning a transaction for", "", rc);
        // The scope's writes wait in memory rather than each committing alone.
        if (isFull(rc))
            hold({});
        else
            scopeFailed = true;
    }

    // True when the scope's writes were committed (or an outer scope still holds them).
    bool endScope() {
        if (--depth > 0 || !db) return !scopeFailed;
        bool committed = !scopeFailed;
        if (committed && !holding) {
            int rc = SQLITE_DONE;
            if (scopeOpened) {
                rc = sqlite3_step(commit);
                sqlite3_reset(commit);
            }
            if (!scopeOpened || rc != SQLITE_DONE) {
                if (scopeOpened && !isFull(rc)) {
                    report("committing a transaction for", "", rc);
                    committed = false;
                } else {
                    makeRoom();
                    if (!applyAll(scopeLog, false, rc)) holdScope();
                }
            }
        }
        if (committed && holding) {
            for (auto& [key, stored] : scopeHeld) held[key] = std::move(stored);
        }
        if (scopeFailed) rollBack();
        scopeFailed = false;
        scopeOpened = false;
        scopeLog.clear();
        scopeHeld.clear();
        flushHeld();
        return committed;
    }

    // An online copy of the whole database into a new file at to (through a temporary name, so a
    // half-made copy never carries the final name).
    bool copyTo(const std::string& to, std::string& cause) {
        if (!db) return false;
        const std::string partial = unfinishedName(to);
        std::error_code error;
        for (const char* companion : {"", "-journal"}) fs::remove(partial + companion, error);
        sqlite3* target = nullptr;
        int rc = sqlite3_open_v2(partial.c_str(), &target,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(target, "main", db, "main");
            if (backup) {
                rc = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            } else {
                rc = sqlite3_errcode(target);
            }
        }
        if (rc != SQLITE_OK) cause = target ? sqlite3_errmsg(target) : sqlite3_errstr(rc);
        if (sqlite3_close(target) != SQLITE_OK && rc == SQLITE_OK) {
            rc = SQLITE_IOERR;
            cause = "cannot close the copy";
        }
        if (rc == SQLITE_OK && !renameNoReplace(partial, to)) {
            rc = SQLITE_CANTOPEN;
            cause = std::strerror(errno);
        }
        if (rc != SQLITE_OK) fs::remove(partial, error);
        return rc == SQLITE_OK;
    }
};

PreferenceStore::PreferenceStore() : impl_(std::make_unique<Impl>()) {}
PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& path) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->path_ = path;
    if (store->openFile(path)) return store;
    store->startInMemory();
    return store;
}

bool PreferenceStore::openFile(const std::string& path) {
    std::string why;
    const bool writable = writableByUs(path, why);
    if (writable) {
        removeUnfinishedCopies(path);
        // SQLite never makes a link beside a save; one planted there would be written through, or
        // make SQLite refuse a sound save. The link goes, never what it points at.
        for (const char* companion : kCompanions) {
            std::error_code error;
            if (!fs::is_symlink(fs::symlink_status(path + companion, error))) continue;
            fs::remove(path + companion, error);
            log("PreferenceStore: \"%s%s\" was a link; it is removed, and what it pointed at is left alone",
                path.c_str(), companion);
        }
    }
    if (!writable) {
        if (!exists(path)) {
            log("PreferenceStore: cannot create \"%s\" (%s); progress will not be saved this session",
                path.c_str(), why.c_str());
            return false;
        }
        if (openReadOnlyCopy(path)) {
            log("PreferenceStore: \"%s\" cannot be written (%s); playing from a copy in memory, progress "
                "will "
                "not be kept this session",
                path.c_str(), why.c_str());
            return true;
        }
        // Not even readable as a store: it is broken, and is moved aside if the folder lets us.
    }

    // A log left non-empty means the last session crashed. Recovery keeps what it can; in case the
    // log is damaged, the save and the log as found are copied first.
    const std::string wal = path + "-wal";
    const int64_t loggedFrames = sizeOf(wal) > 0 ? committedFramesIn(wal, path) : 0;
    // The copy is made under unfinished names and takes its own only when it is kept, so a kill
    // before that leaves nothing the next launch could take for a copy kept on purpose.
    std::optional<std::string> crashCopy;
    if (loggedFrames > 0 && writable) {
        std::string copy = asideName(path, "crashed", {"-wal"});
        if (copyFile(path, unfinishedName(copy)) && copyFile(wal, unfinishedName(copy + "-wal"))) {
            crashCopy = copy;
        } else {
            log("PreferenceStore: cannot keep a copy of \"%s\" and its log before recovering it",
                path.c_str());
            std::error_code error;
            fs::remove(unfinishedName(copy), error);
            fs::remove(unfinishedName(copy + "-wal"), error);
        }
    }
    auto dropCrashCopy = [&] {
        if (!crashCopy) return;
        std::error_code error;
        fs::remove(unfinishedName(*crashCopy), error);
        fs::remove(unfinishedName(*crashCopy + "-wal"), error);
        crashCopy.reset();
    };

    // SQLite removes a log or journal it cannot use, even beside a file it then refuses: a second
    // name for each keeps them as found, to follow a broken save aside.
    struct Links {
        std::vector<std::pair<std::string, std::string>> list;
        ~Links() {
            std::error_code error;
            for (const auto& entry : list) fs::remove(entry.second, error);
        }
    } links;
    auto& asFound = links.list;
    if (writable) {
        for (const char* companion : kCompanions) {
            if (sizeOf(path + companion) == 0) continue;
            const std::string link = unfinishedName(path + ".as-found" + companion);
            std::error_code error;
            fs::remove(link, error);
            fs::create_hard_link(path + companion, link, error);
            if (!error) asFound.emplace_back(companion, link);
        }
    }
    std::string cause;
    int code = SQLITE_OK;
    if (impl_->connect(path, Impl::Mode::ReadWrite, cause, code)) {
        persistent_ = true;
        if (loggedFrames > 0) {
            int recovered = 0, copied = 0;
            sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &recovered, &copied);
            if (recovered < loggedFrames && crashCopy) {
                log("PreferenceStore: the write-ahead log of \"%s\" was damaged: recovery kept %d of %lld "
                    "logged "
                    "frames; the save and its log as found are kept as \"%s\"",
                    path.c_str(), recovered, static_cast<long long>(loggedFrames), crashCopy->c_str());
                // The log first: a finished log is what says the pair was kept.
                if (renameNoReplace(unfinishedName(*crashCopy + "-wal"), *crashCopy + "-wal") &&
                    renameNoReplace(unfinishedName(*crashCopy), *crashCopy)) {
                    damagedLogCopy_ = crashCopy;
                    crashCopy.reset();
                }
            }
        }
        dropCrashCopy();
        dropOversizedRows();
        return true;
    }
    dropCrashCopy();
    const int primary = code & 0xff;
    if (primary == SQLITE_READONLY && openReadOnlyCopy(path)) {
        log("PreferenceStore: \"%s\" cannot be written (%s); playing from a copy in memory, progress will "
            "not "
            "be kept this session",
            path.c_str(), cause.c_str());
        return true;
    }
    // Only a file that is itself unusable is moved; a busy, full or out-of-memory store is left alone.
    const bool unusable = exists(path) && primary != SQLITE_BUSY && primary != SQLITE_LOCKED &&
                          primary != SQLITE_FULL && primary != SQLITE_NOMEM && primary != SQLITE_INTERRUPT;
    if (unusable) {
        std::string aside = asideName(path, "broken", kCompanions);
        if (renameNoReplace(path, aside)) {
            for (const auto& [companion, link] : asFound) {
                if (renameNoReplace(link, aside + companion)) ::unlink((path + companion).c_str());
            }
            for (const char* companion : kCompanions) {
                if (exists(path + companion)) renameNoReplace(path + companion, aside + companion);
            }
            log("PreferenceStore: cannot open \"%s\" (%s); moved it aside to \"%s\" and started a fresh "
                "store",
                path.c_str(), cause.c_str(), aside.c_str());
            movedAside_ = aside;
            if (impl_->connect(path, Impl::Mode::ReadWrite, cause, code)) {
                persistent_ = true;
                return true;
            }
        } else {
            cause += std::string("; moving it aside failed: ") + std::strerror(errno);
        }
    }
    log("PreferenceStore: cannot open \"%s\" (%s); progress will not be saved this session", path.c_str(),
        cause.c_str());
    return false;
}

void PreferenceStore::dropOversizedRows() {
    const std::string past = "length(CAST(key AS BLOB)) > " + std::to_string(kLargestKey) +
                             " OR (typeof(value) IN ('text', 'blob') AND length(CAST(value AS BLOB)) > " +
                             std::to_string(kLargestValue) + ")";
    std::vector<std::string> keys;
    if (impl_->exec(("SELECT substr(key, 1, 64) FROM preferences WHERE " + past).c_str(), &keys) !=
            SQLITE_OK ||
        keys.empty())
        return;
    std::string list;
    for (const std::string& key : keys) list += (list.empty() ? "\"" : ", \"") + key + "\"";
    std::optional<std::string> aside = keepCopyAside("oversized");
    if (!aside) {
        log("PreferenceStore: \"%s\" holds rows past what a save holds (%s), which slow every read; they "
            "stay, "
            "as no copy of the save could be kept first",
            path_.c_str(), list.c_str());
        return;
    }
    int rc = impl_->exec(("DELETE FROM preferences WHERE " + past).c_str());
    // The pages they took go back to the disk: the copy aside holds them.
    if (rc == SQLITE_OK) rc = impl_->exec("VACUUM");
    log("PreferenceStore: \"%s\" held rows past what a save holds (%s), which slow every read: %s; the save "
        "with them is kept as \"%s\"",
        path_.c_str(), list.c_str(), rc == SQLITE_OK ? "they are taken out" : sqlite3_errstr(rc),
        aside->c_str());
}

bool PreferenceStore::openReadOnlyCopy(const std::string& path) {
    std::string cause;
    auto rows = readRowsOf(path, cause);
    if (!rows) return false;
    startInMemory();
    readOnlyCopy_ = replaceAll(*rows);
    return readOnlyCopy_;
}

void PreferenceStore::startInMemory() {
    impl_->close();
    std::string cause;
    int code = SQLITE_OK;
    if (!impl_->connect(":memory:", Impl::Mode::Memory, cause, code))
        log("PreferenceStore: in-memory store: %s", cause.c_str());
    persistent_ = false;
}

std::unique_ptr<PreferenceStore> PreferenceStore::openInMemory() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore());
    store->path_ = ":memory:";
    store->startInMemory();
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

std::optional<Value> PreferenceStore::getValue(const std::string& key) const {
    auto stored = impl_->read(key);
    if (!stored) return std::nullopt;
    return std::move(stored->value);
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
    impl_->flushHeld();
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) impl_->report("checkpointing", "", rc);
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) {
    store_.impl_->beginScope();
}
PreferenceStore::Transaction::~Transaction() {
    store_.impl_->endScope();
}

bool PreferenceStore::isHoldingWrites() const {
    return impl_->holding;
}

void PreferenceStore::setHoldingObserver(std::function<void(bool holding)> observer) {
    impl_->onHolding = std::move(observer);
}

uint64_t PreferenceStore::commitCount() const {
    return impl_->commits;
}

std::vector<PreferenceStore::Row> PreferenceStore::rows() const {
    return impl_->rows();
}

std::vector<std::pair<std::string, std::string>> PreferenceStore::entries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (Row& row : impl_->rows()) {
        std::string text = textOf(Stored{row.kind, std::move(row.value)});
        entries.emplace_back(std::move(row.key), std::move(text));
    }
    return entries;
}

std::optional<std::vector<PreferenceStore::Row>> PreferenceStore::readRowsOf(const std::string& path,
                                                                             std::string& error) {
    if (!exists(path)) {
        error = path + ": no such file";
        return std::nullopt;
    }
    // A log left by a crash needs a recovery that writes: it is done on a private copy, so the
    // file read (perhaps read-only, perhaps a backup) is never touched.
    std::string source = path;
    std::string scratch;
    if (sizeOf(path + "-wal") > 0) {
        std::string pattern = (fs::temp_directory_path() / "mt-recover-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = path + ": no room to recover its log: " + std::strerror(errno);
            return std::nullopt;
        }
        scratch = pattern;
        source = scratch + "/save";
        if (!copyFile(path, source) || !copyFile(path + "-wal", source + "-wal")) {
            error = path + ": cannot copy it to recover its log";
            source.clear();
        }
    }
    std::optional<std::vector<Row>> rows;
    if (!source.empty()) {
        Impl reader;
        int code = SQLITE_OK;
        if (reader.connect(source, scratch.empty() ? Impl::Mode::ReadOnly : Impl::Mode::ReadWrite, error,
                           code)) {
            rows = reader.rows();
        } else {
            error = path + ": " + error;
        }
    }
    if (!scratch.empty()) {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    return rows;
}

bool PreferenceStore::replaceAll(const std::vector<Row>& rows) {
    if (!impl_->db || impl_->holding) return false;
    impl_->beginScope();
    impl_->step(impl_->eraseAll, "clearing", "");
    for (const Row& row : rows) impl_->write(row.key, row.kind, row.value);
    return impl_->endScope();
}

std::optional<std::string> PreferenceStore::keepCopyAside(const std::string& label) {
    if (!persistent_) return std::nullopt;
    const std::string aside = asideName(path_, label, {"-wal"});
    std::string cause;
    if (!impl_->copyTo(aside, cause)) {
        log("PreferenceStore: cannot copy \"%s\" to \"%s\": %s", path_.c_str(), aside.c_str(), cause.c_str());
        return std::nullopt;
    }
    return aside;
}

std::optional<std::string> PreferenceStore::backUpDaily(int64_t now, int keepDays) {
    if (!persistent_ || impl_->depth > 0) return std::nullopt;
    const std::string today = path_ + kBackupLabel + localDay(now);
    std::optional<std::string> made;
    if (!exists(today)) {
        std::string cause;
        if (impl_->copyTo(today, cause)) {
            made = today;
        } else {
            log("PreferenceStore: cannot back up \"%s\" to \"%s\": %s", path_.c_str(), today.c_str(),
                cause.c_str());
        }
    }
    // Rotation: the oldest go once there are more than keepDays.
    std::vector<std::string> backups = backupsOf(path_);
    for (size_t i = static_cast<size_t>(std::max(keepDays, 1)); i < backups.size(); ++i) {
        std::error_code error;
        fs::remove(backups[i], error);
    }
    return made;
}

std::vector<std::string> PreferenceStore::backupsOf(const std::string& path) {
    std::vector<std::string> backups;
    const std::string prefix = fs::path(path).filename().string() + kBackupLabel;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderOf(path), error)) {
        const std::string name = entry.path().filename().string();
        // "<save>.backup-YYYY-MM-DD" exactly: not a half-made copy, not a log beside one, and not a
        // file of the player's own, which the rotation would delete.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (isBackupDay(name.substr(prefix.size()))) backups.push_back(entry.path().string());
    }
    std::sort(backups.rbegin(), backups.rend());
    return backups;
}

std::optional<std::string> PreferenceStore::newestUsableBackup(const std::string& path) {
    for (const std::string& backup : backupsOf(path)) {
        std::string error;
        if (readRowsOf(backup, error)) return backup;
        log("PreferenceStore: the backup %s", error.c_str());
    }
    return std::nullopt;
}

bool PreferenceStore::restoreFrom(const std::string& source, std::string& keptAside, std::string& error) {
    auto rows = readRowsOf(source, error);
    if (!rows) return false;
    if (!persistent_) {
        error = path_ + " cannot be written now";
        return false;
    }
    std::optional<std::string> aside = keepCopyAside("before-restore");
    if (!aside) {
        error = "cannot keep the current save aside first";
        return false;
    }
    keptAside = *aside;
    if (!replaceAll(*rows)) {
        error = "cannot write " + path_;
        return false;
    }
    checkpoint();
    return true;
}

}  // namespace engine
