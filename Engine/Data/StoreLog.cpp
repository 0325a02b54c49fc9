/*
 * Decides whether a write-ahead log found beside a database may be read with it, by comparing the
 * salts in the log's header and the user_version in the database file with a small text record.
 * The checks read raw bytes and do not go through SQLite, so the user_version they see is the one
 * in the database file itself, not one that a log would lay over it. WriteRecord is the one
 * function here that changes files.
 */
#include "Engine/Data/StoreLog.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace Engine::StoreLog {
namespace {

constexpr uint32_t LogMagic = 0x377f0682;  // either value of the last bit
constexpr size_t HeaderBytes = 32;
constexpr size_t FrameHeaderBytes = 24;
constexpr size_t UserVersionOffset = 60;  // in the database header, and so in page 1
constexpr const char* RecordTag = "potionshop-log 1";

uint32_t BigEndian(const unsigned char* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// length bytes of file from offset; fewer when the file is shorter.
std::vector<unsigned char> ReadAt(const std::filesystem::path& file, std::streamoff offset, size_t length) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes(length);
    if (!in || !in.seekg(offset)) return {};
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    // A read past the end fails the stream but still counts what arrived, so callers learn of a
    // short file from the size of the result.
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

// The user_version in the header of the database file itself (0 for a file not yet written).
uint32_t FileUserVersion(const std::filesystem::path& database) {
    const auto bytes = ReadAt(database, UserVersionOffset, 4);
    return bytes.size() == 4 ? BigEndian(bytes.data()) : 0;
}

// Whether the log holds exactly one frame, of page 1, with the given user_version: the first
// transaction of a log being begun, written before its salt could be recorded.
bool OnlyTheFirstTransaction(const std::filesystem::path& log, const Header& header, uint32_t userVersion) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(log, ec);
    // The exact size rules out a second frame: with 4096-byte pages it must be 32 + 24 + 4096 =
    // 4152 bytes.
    if (ec || size != HeaderBytes + FrameHeaderBytes + header.pageSize) return false;
    const auto frame = ReadAt(log, HeaderBytes, FrameHeaderBytes + UserVersionOffset + 4);
    if (frame.size() != FrameHeaderBytes + UserVersionOffset + 4) return false;
    // A frame header starts with its page number and repeats the log's salts at bytes 8 and 12, so
    // a frame left from an earlier log does not pass.
    return BigEndian(frame.data()) == 1 && BigEndian(frame.data() + 8) == header.salt1 && BigEndian(frame.data() + 12) == header.salt2 &&
           BigEndian(frame.data() + FrameHeaderBytes + UserVersionOffset) == userVersion;
}

}  // namespace

std::filesystem::path LogFile(const std::filesystem::path& database) { return database.string() + "-wal"; }
std::filesystem::path RecordFile(const std::filesystem::path& database) { return database.string() + "-logid"; }

std::optional<Header> ReadHeader(const std::filesystem::path& log) {
    const auto bytes = ReadAt(log, 0, HeaderBytes);
    if (bytes.size() != HeaderBytes || (BigEndian(bytes.data()) & ~1u) != LogMagic) return std::nullopt;
    return Header{BigEndian(bytes.data() + 8), BigEndian(bytes.data() + 16), BigEndian(bytes.data() + 20)};
}

std::optional<Record> ReadRecord(const std::filesystem::path& database) {
    std::ifstream in(RecordFile(database));
    std::string line;
    if (!in || !std::getline(in, line) || !line.starts_with(RecordTag)) return std::nullopt;
    std::istringstream fields(line.substr(std::char_traits<char>::length(RecordTag)));
    Record record;
    std::string rest;
    // Four numbers and nothing after them; a record cut short or with trailing text counts as
    // unreadable.
    if (!(fields >> record.salt1 >> record.salt2 >> record.base >> record.next) || (fields >> rest)) return std::nullopt;
    return record;
}

bool WriteRecord(const std::filesystem::path& database, const Record& record, std::string* error) {
    const std::filesystem::path file = RecordFile(database);
    const std::filesystem::path fresh = file.string() + ".new";
    {
        // The inner block closes the stream before the rename, since Windows may refuse to rename
        // an open file.
        std::ofstream out(fresh, std::ios::trunc);
        out << RecordTag << ' ' << record.salt1 << ' ' << record.salt2 << ' ' << record.base << ' ' << record.next << '\n';
        // Buffered output can fail as late as here, so the flush has to come before the check.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + fresh.string();
            std::error_code ignored;
            std::filesystem::remove(fresh, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(fresh, file, ec);
    if (ec) {
        if (error) *error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(fresh, ec);
        return false;
    }
    return true;
}

bool LogBelongs(const std::filesystem::path& database, std::string* reason) {
    const auto log = LogFile(database);
    const auto header = ReadHeader(log);
    if (!header) return true;  // no log: SQLite starts a new one
    const auto record = ReadRecord(database);
    if (!record) {
        std::error_code ec;
        // A missing record is accepted, but one that exists and cannot be parsed refuses the log.
        if (!std::filesystem::exists(RecordFile(database), ec)) return true;
        if (reason) *reason = "its record " + RecordFile(database).string() + " cannot be read";
        return false;
    }
    const uint32_t userVersion = FileUserVersion(database);
    // Both values are valid because a checkpoint moves the file from base to next: with base 4 and
    // next 5, a file at 4 or 5 passes and one at 6 is refused.
    if (userVersion != record->base && userVersion != record->next) {
        if (reason) *reason = "the database under it is not the one it was written for";
        return false;
    }
    // With no salt recorded yet, the log has to prove itself by its content: one frame that takes
    // the file from base to next.
    if (record->salt1 == 0 && record->salt2 == 0) {
        if (userVersion == record->base && OnlyTheFirstTransaction(log, *header, record->next)) return true;
    } else if (header->salt1 == record->salt1 && header->salt2 == record->salt2) {
        return true;
    }
    if (reason) *reason = "its salt does not match the one recorded for this store";
    return false;
}

bool LogLost(const std::filesystem::path& database) {
    if (ReadHeader(LogFile(database))) return false;
    const auto record = ReadRecord(database);
    // Equal base and next could not show whether the first transaction reached the file, so no
    // loss is reported.
    if (!record || (record->salt1 == 0 && record->salt2 == 0) || record->base == record->next) return false;
    std::error_code ec;
    // Still at base means that transaction was only in the log; at next, a checkpoint had already
    // copied it.
    return std::filesystem::exists(database, ec) && FileUserVersion(database) == record->base;
}

}  // namespace Engine::StoreLog
