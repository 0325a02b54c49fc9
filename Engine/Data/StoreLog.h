#pragma once
// Ties the store's write-ahead log (prefs.sqlite-wal) to its database. SQLite adopts any log it
// finds next to a database, even one written for another file, and lays its pages over the
// database. The store keeps a small record beside them (prefs.sqlite-logid) with the salt that
// SQLite put into the log's header when the log began, and the value of the database header's
// user_version field before and after the log; a log that does not match its record is refused.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine::StoreLog {

// The parts of a log's 32-byte header that identify it.
struct Header {
    uint32_t pageSize = 0;
    uint32_t salt1 = 0, salt2 = 0;
};

// What the store wrote down about the log in use. Salts of zero: the log is being begun.
// base is the database file's user_version under the log, next the one the log's first
// transaction gives it; a checkpoint moves the file from one to the other.
struct Record {
    uint32_t salt1 = 0, salt2 = 0;
    uint32_t base = 0, next = 0;
    bool operator==(const Record&) const = default;
};

std::filesystem::path LogFile(const std::filesystem::path& database);
std::filesystem::path RecordFile(const std::filesystem::path& database);

// The header of a log file; nothing when the file is missing, shorter than a header or not a log.
std::optional<Header> ReadHeader(const std::filesystem::path& log);
// The record beside database; nothing when there is none or it cannot be read.
std::optional<Record> ReadRecord(const std::filesystem::path& database);
// Replaces the record in one step (a new file renamed over the old one).
bool WriteRecord(const std::filesystem::path& database, const Record& record, std::string* error);

// Whether the log beside database may be read with it: true when there is no log, when there is no
// record (a store written before records were kept), when the log's salt and the database's
// user_version match the record, and when the log holds nothing but the first transaction of a
// log being begun. Otherwise false with the reason.
bool LogBelongs(const std::filesystem::path& database, std::string* reason);

// Whether changes lived in a log that is gone: the record names a log that was begun (its salt
// is known) and whose first transaction never reached the database file, and there is no log.
bool LogLost(const std::filesystem::path& database);

}  // namespace Engine::StoreLog
