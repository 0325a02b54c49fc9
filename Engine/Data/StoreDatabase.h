#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Data/StoreLog.h"
#include "Engine/Data/StoreValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// The SQLite file behind the persistent store: one table of (key, kind, value) rows, WAL journal.
// Every access goes through prepared statements bound with the key and value.
class StoreDatabase {
public:
    // Opens (or creates) the database and reads every entry into entries. A file that is not a
    // database, or is corrupt, is moved aside with an error in the log and replaced by a new one.
    // nullptr with a message when the file cannot be opened or created at all.
    static std::unique_ptr<StoreDatabase> Open(const std::filesystem::path& file, std::map<std::string, StoreValue, std::less<>>& entries,
                                               std::string* error);
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // Writes the changes in one transaction (after deleting every row when clearFirst); on a
    // failure nothing is written and error says why.
    bool Commit(bool clearFirst, const StoreChanges& changes, std::string* error);
    // Copies every committed change from the write-ahead log into the database file and empties
    // the log, so that it takes no room and a lost log loses nothing. Commit does it too once
    // the log passes 16 pages.
    bool Checkpoint(std::string* error);

    // Every entry of file that can still be read, without changing it (a damaged file gives what
    // lies outside its damage). The number of entries read, or nothing when it cannot be opened.
    static std::optional<size_t> ReadEntries(const std::filesystem::path& file, std::map<std::string, StoreValue, std::less<>>& entries,
                                             std::string* error);

private:
    enum class Outcome { Ready, Damaged, Failed };
    StoreDatabase() = default;
    Outcome Prepare(std::map<std::string, StoreValue, std::less<>>& entries, std::string* message);
    bool CarryOver(const std::map<std::string, StoreValue, std::less<>>& salvaged, std::string* error);
    bool Run(sqlite3_stmt* statement, std::string* error);
    bool BeginLog();
    void RecordLog(const StoreLog::Record* versions);
    uint32_t UserVersion();
    std::string LastError() const;

    sqlite3* _db = nullptr;
    std::filesystem::path _file;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _clear = nullptr;
    int _logPages = 0;      // frames in the log after the last commit
    bool _logEmpty = false;  // emptied by a checkpoint: the next write begins a new log
    std::optional<StoreLog::Record> _record;  // what prefs.sqlite-logid says now
};

}  // namespace Engine
