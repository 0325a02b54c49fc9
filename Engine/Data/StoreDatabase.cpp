#include "Engine/Data/StoreDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <ctime>
#include <system_error>
#include <vector>

#include "Engine/Core/Log.h"

namespace Engine {
namespace {

// The kind column: the type a value was written with, so a float 1.0 reads back as a float.
enum Kind { KindInt = 0, KindFloat = 1, KindString = 2 };

// Whether a failure says the file is damaged. A schema format number no SQLite knows (a damaged
// header byte) is reported as a plain error with its own message.
bool IsDamage(int code, const std::string& message) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           (primary == SQLITE_ERROR && message == "unsupported file format");
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _rc(sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr)) {}
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return _rc; }
    sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3_stmt* _statement = nullptr;
    int _rc;
};

// Runs a statement without parameters; the first column of its first row goes to firstRow.
int Execute(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    Statement statement(db, sql);
    if (statement.prepared() != SQLITE_OK) return statement.prepared();
    bool first = true;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (first && firstRow) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
            *firstRow = text ? text : "";
        }
        first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads the (key, kind, value) row a statement stands on; false for a value of no known kind.
bool ReadRow(sqlite3_stmt* s, std::map<std::string, StoreValue, std::less<>>& entries, std::string& key) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    key.assign(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    const int kind = sqlite3_column_int(s, 1);
    const int stored = sqlite3_column_type(s, 2);
    const sqlite3_int64 whole = sqlite3_column_int64(s, 2);
    if (kind == KindInt && stored == SQLITE_INTEGER && whole >= INT_MIN && whole <= INT_MAX) {
        entries[key] = static_cast<int>(whole);
    } else if (kind == KindFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) && std::isfinite(sqlite3_column_double(s, 2)) &&
               std::abs(sqlite3_column_double(s, 2)) <= std::numeric_limits<float>::max()) {
        entries[key] = static_cast<float>(sqlite3_column_double(s, 2));
    } else if (kind == KindString && stored == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        entries[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
    } else {
        return false;
    }
    return true;
}

std::string UtcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Moves the damaged file and its -wal, -shm and -logid companions to prefs.sqlite.damaged-<time>, keeping
// them together so that the set can still be examined later.
// Returns the new name, or nothing with a message in error.
std::optional<std::string> MoveAside(const std::filesystem::path& file, const std::string& reason, std::string* error) {
    std::string aside = file.string() + ".damaged-" + UtcTimestamp();
    for (int n = 2; std::filesystem::exists(aside); ++n) aside = file.string() + ".damaged-" + UtcTimestamp() + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        if (error) *error = "the store " + file.string() + " is damaged (" + reason + ") and cannot be moved aside: " + ec.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm", "-logid"}) {
        const std::filesystem::path from = file.string() + companion;
        if (std::filesystem::exists(from)) std::filesystem::rename(from, aside + companion, ec);
    }
    return aside;
}

// Moves a log that does not belong to the database aside, so that SQLite starts a new one instead
// of laying the log's pages over the database; its shared-memory index goes with it.
bool RefuseLog(const std::filesystem::path& file, const std::string& reason, std::string* error) {
    const std::filesystem::path log = StoreLog::LogFile(file);
    std::string aside = file.string() + ".log-refused-" + UtcTimestamp();
    for (int n = 2; std::filesystem::exists(aside); ++n) aside = file.string() + ".log-refused-" + UtcTimestamp() + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(log, aside, ec);
    if (ec) {
        if (error) *error = "the log " + log.string() + " does not belong to the store (" + reason + ") and cannot be moved aside: " + ec.message();
        return false;
    }
    std::filesystem::remove(file.string() + "-shm", ec);
    Log::Error("the log " + log.string() + " does not belong to the store (" + reason + "); moved it aside to " + aside +
               " and left the changes in it out");
    return true;
}

}  // namespace

std::unique_ptr<StoreDatabase> StoreDatabase::Open(const std::filesystem::path& file, std::map<std::string, StoreValue, std::less<>>& entries,
                                                   std::string* error) {
    std::map<std::string, StoreValue, std::less<>> salvaged;  // what a damaged file still held
    std::string damage;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A log that is gone is told of; one that is there but not this store's is refused (and told of).
        const bool lost = attempt == 0 && StoreLog::LogLost(file);
        std::string foreign;
        if (!StoreLog::LogBelongs(file, &foreign) && !RefuseLog(file, foreign, error)) return nullptr;
        if (lost)
            Log::Error("the log " + StoreLog::LogFile(file).string() + " of the store is missing: what was saved in it since the " +
                       "last checkpoint is lost; the store goes on from what its database holds");
        std::unique_ptr<StoreDatabase> db(new StoreDatabase());
        db->_file = file;
        const int rc = sqlite3_open_v2(file.c_str(), &db->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            if (error) *error = "cannot open the store " + file.string() + ": " + db->LastError();
            return nullptr;
        }
        // Until the file is known to be sound, SQLite must not delete its -wal file on close:
        // a damaged database is moved aside together with its journal.
        int keepJournal = 1;
        sqlite3_file_control(db->_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepJournal);
        entries.clear();
        std::string message;
        switch (db->Prepare(entries, &message)) {
            case Outcome::Ready:
                keepJournal = 0;
                sqlite3_file_control(db->_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepJournal);
                if (attempt == 1) {
                    if (!db->CarryOver(salvaged, &message)) {
                        if (error) *error = "cannot carry the readable entries into the new store " + file.string() + ": " + message;
                        return nullptr;
                    }
                    entries = salvaged;
                    Log::Error(damage + "; the new store starts with the " + std::to_string(salvaged.size()) +
                               (salvaged.size() == 1 ? " entry" : " entries") + " that could still be read");
                }
                return db;
            case Outcome::Failed:
                if (error) *error = "cannot open the store " + file.string() + ": " + message;
                return nullptr;
            case Outcome::Damaged: {
                db.reset();  // closed before its file moves
                entries.clear();
                if (attempt == 1) {
                    if (error) *error = "the store " + file.string() + " is still damaged after a fresh start: " + message;
                    return nullptr;
                }
                std::string unread;
                ReadEntries(file, salvaged, &unread);
                const auto aside = MoveAside(file, message, error);
                if (!aside) return nullptr;
                damage = "the store " + file.string() + " is damaged (" + message + "); moved it aside to " + *aside;
                break;
            }
        }
    }
    return nullptr;
}

StoreDatabase::Outcome StoreDatabase::Prepare(std::map<std::string, StoreValue, std::less<>>& entries, std::string* message) {
    const auto outcome = [&](int rc, Outcome otherwise) {
        *message = LastError();
        return IsDamage(rc, *message) ? Outcome::Damaged : otherwise;
    };
    std::string row;
    if (int rc = Execute(_db, "PRAGMA journal_mode=WAL", &row); rc != SQLITE_OK) return outcome(rc, Outcome::Failed);
    // The first three problems found are enough to say why (a damaged file can list a hundred).
    if (int rc = Execute(_db, "PRAGMA quick_check(3)", &row); rc != SQLITE_OK) return outcome(rc, Outcome::Failed);
    if (row != "ok") {
        *message = "integrity check: " + row;
        return Outcome::Damaged;
    }
    // SQLite opens a file with a damaged header read-only; nothing could be saved in it.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        *message = "it can only be opened read-only";
        return Outcome::Damaged;
    }
    if (int rc = Execute(_db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        *message = "it cannot be written: " + LastError();
        return primary == SQLITE_READONLY || IsDamage(rc, LastError()) ? Outcome::Damaged : Outcome::Failed;
    }
    if (int rc = Execute(_db, "COMMIT"); rc != SQLITE_OK) return outcome(rc, Outcome::Failed);
    // NORMAL in WAL mode: a commit survives the process being killed; only a power cut can lose
    // the last commits before a checkpoint. It keeps a frame's commit far below a millisecond.
    if (int rc = Execute(_db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return outcome(rc, Outcome::Failed);
    // Commit checkpoints the log once it passes 16 pages (SQLite's own checkpoints are replaced by
    // the hook, which only counts), and the file is cut back to 64 KB, so that it never grows far
    // beyond the store itself (Save checkpoints it too).
    sqlite3_wal_hook(
        _db,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<StoreDatabase*>(self)->_logPages = pages;
            return SQLITE_OK;
        },
        this);
    if (int rc = Execute(_db, "PRAGMA journal_size_limit=65536"); rc != SQLITE_OK) return outcome(rc, Outcome::Failed);
    // Whatever an earlier run left in the log goes into the database file; the log begun next is
    // recorded before anything is written to it.
    _record = StoreLog::ReadRecord(_file);
    if (Checkpoint(nullptr)) BeginLog();
    // A table of another shape (someone else's database) is as unreadable as a damaged file.
    if (int rc = Execute(_db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        rc != SQLITE_OK)
        return outcome(rc, (rc & 0xff) == SQLITE_ERROR ? Outcome::Damaged : Outcome::Failed);

    std::vector<std::string> unreadable;
    {
        Statement select(_db, "SELECT key, kind, value FROM prefs");
        if (select.prepared() != SQLITE_OK)
            return outcome(select.prepared(), (select.prepared() & 0xff) == SQLITE_ERROR ? Outcome::Damaged : Outcome::Failed);
        int rc;
        std::string key;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
            if (!ReadRow(select.get(), entries, key)) unreadable.push_back(key);
        if (rc != SQLITE_DONE) return outcome(rc, Outcome::Failed);
    }
    // A value of the wrong kind is reported once and removed, instead of at every start.
    for (const std::string& key : unreadable) {
        Statement drop(_db, "DELETE FROM prefs WHERE key = ?1");
        sqlite3_bind_text(drop.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(drop.get()) == SQLITE_DONE)
            Log::Warning("the store " + _file.string() + " had an unreadable value under \"" + key + "\"; it is removed");
        else
            Log::Warning("the store " + _file.string() + " has an unreadable value under \"" + key + "\"; it is ignored");
    }

    const struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&_begin, "BEGIN"},
        {&_commit, "COMMIT"},
        {&_rollback, "ROLLBACK"},
        {&_put, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_clear, "DELETE FROM prefs"},
    };
    for (const auto& statement : statements)
        if (int prc = sqlite3_prepare_v3(_db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.slot, nullptr); prc != SQLITE_OK)
            return outcome(prc, Outcome::Failed);
    return Outcome::Ready;
}

StoreDatabase::~StoreDatabase() {
    for (sqlite3_stmt* s : {_begin, _commit, _rollback, _put, _delete, _clear}) sqlite3_finalize(s);
    sqlite3_close_v2(_db);
}

std::string StoreDatabase::LastError() const { return _db ? sqlite3_errmsg(_db) : "out of memory"; }

bool StoreDatabase::Run(sqlite3_stmt* statement, std::string* error) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && error) *error = LastError();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

bool StoreDatabase::Commit(bool clearFirst, const StoreChanges& changes, std::string* error) {
    if (_logEmpty) BeginLog();
    if (!Run(_begin, error)) return false;
    bool ok = !clearFirst || Run(_clear, error);
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
        const std::string& key = it->first;
        if (!it->second) {
            sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Run(_delete, error);
            continue;
        }
        sqlite3_bind_text(_put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const StoreValue& value = *it->second;
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(_put, 2, KindInt);
            sqlite3_bind_int(_put, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(_put, 2, KindFloat);
            sqlite3_bind_double(_put, 3, *f);
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(_put, 2, KindString);
            sqlite3_bind_text(_put, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = Run(_put, error);
    }
    if (ok) ok = Run(_commit, error);
    if (!ok) {
        if (!sqlite3_get_autocommit(_db)) Run(_rollback, nullptr);
        return false;
    }
    _logEmpty = false;
    RecordLog(nullptr);
    if (_logPages >= 16) Checkpoint(nullptr);
    return true;
}

bool StoreDatabase::Checkpoint(std::string* error) {
    const int rc = sqlite3_wal_checkpoint_v2(_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = LastError();
        return false;
    }
    _logPages = 0;
    _logEmpty = true;
    return true;
}

uint32_t StoreDatabase::UserVersion() {
    std::string value;
    if (Execute(_db, "PRAGMA user_version", &value) != SQLITE_OK) return 0;
    return static_cast<uint32_t>(std::strtoll(value.c_str(), nullptr, 10));
}

// The log is empty: its first transaction gives the database a new user_version, which makes
// SQLite write the log's header with fresh salts, and the record is written before (as being
// begun) and after (with the salts), so no change of the game's ever sits in a log whose record
// says otherwise.
bool StoreDatabase::BeginLog() {
    const uint32_t base = UserVersion();
    uint32_t next = base;
    while (next == base) sqlite3_randomness(sizeof next, &next);
    const StoreLog::Record beginning{0, 0, base, next};
    if (!StoreLog::WriteRecord(_file, beginning, nullptr)) return false;
    _record = beginning;
    const std::string sql = "PRAGMA user_version = " + std::to_string(static_cast<int32_t>(next));
    if (Execute(_db, sql.c_str()) != SQLITE_OK) return false;
    _logEmpty = false;
    const StoreLog::Record versions{0, 0, base, next};
    RecordLog(&versions);
    return true;
}

// After a write: when the log's salt is not the recorded one (SQLite began a new log on its own,
// or the log was just begun) the record is brought up to date; when that fails, the log is
// checkpointed, so that what was written lives in the database file.
void StoreDatabase::RecordLog(const StoreLog::Record* versions) {
    const auto header = StoreLog::ReadHeader(StoreLog::LogFile(_file));
    if (!header || (_record && _record->salt1 == header->salt1 && _record->salt2 == header->salt2)) return;
    StoreLog::Record record{header->salt1, header->salt2, 0, 0};
    if (versions) {
        record.base = versions->base;
        record.next = versions->next;
    } else {
        record.base = record.next = UserVersion();
    }
    if (StoreLog::WriteRecord(_file, record, nullptr)) _record = record;
    else Checkpoint(nullptr);
}

bool StoreDatabase::CarryOver(const std::map<std::string, StoreValue, std::less<>>& salvaged, std::string* error) {
    if (salvaged.empty()) return true;
    StoreChanges changes;
    for (const auto& [key, value] : salvaged) changes[key] = value;
    return Commit(false, changes, error) && Checkpoint(error);
}

std::optional<size_t> StoreDatabase::ReadEntries(const std::filesystem::path& file, std::map<std::string, StoreValue, std::less<>>& entries,
                                                 std::string* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const auto done = [&](std::optional<size_t> result) {
        if (!result && error) *error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return result;
    };
    if (rc != SQLITE_OK) return done(std::nullopt);
    // Damage stops a scan where it lies: read from the first row forward, then from the last
    // row back, to keep what lies on both sides of it.
    const size_t before = entries.size();
    bool prepared = false;
    for (const char* sql : {"SELECT key, kind, value FROM prefs ORDER BY rowid", "SELECT key, kind, value FROM prefs ORDER BY rowid DESC"}) {
        Statement select(db, sql);
        if (select.prepared() != SQLITE_OK) continue;
        prepared = true;
        std::string key;
        int step;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) ReadRow(select.get(), entries, key);
        if (step == SQLITE_DONE) break;
    }
    return done(prepared ? std::optional<size_t>(entries.size() - before) : std::nullopt);
}

}  // namespace Engine
