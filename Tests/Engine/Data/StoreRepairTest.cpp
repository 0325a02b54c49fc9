// Damaged, read-only and full stores: what is still readable is kept, the log stays small, and a
// full disk is reported once and survived.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <tuple>

#include "Engine/App/SaveFailureNotice.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Data/Store.h"
#include "Engine/Data/StoreCommitter.h"
#include "Engine/Data/StoreLog.h"
#include "Engine/Scene/Runtime.h"
#include "Support/SmallDisk.h"
#include "TempDirectory.h"

using namespace Engine;
using Engine::Testing::TempDirectory;

namespace {

std::unique_ptr<Store> OpenOrFail(const std::filesystem::path& directory) {
    std::string error;
    auto store = Store::Open(directory, &error);
    EXPECT_TRUE(store) << error;
    return store;
}

// A store of `count` entries "KEY<i>" = i, saved and closed.
void MakeStore(const std::filesystem::path& directory, int count) {
    auto store = OpenOrFail(directory);
    for (int i = 0; i < count; ++i) store->SetString("KEY" + std::to_string(i), std::string(100, 'a' + i % 26) + std::to_string(i));
    ASSERT_TRUE(store->Save());
}

void Overwrite(const std::filesystem::path& file, std::streamoff offset, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uintmax_t SizeOrZero(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

TEST(StoreRepair, ADamagedStoreKeepsEveryEntryThatCanStillBeRead) {
    const struct {
        const char* what;
        std::streamoff offset;  // where the damage goes
        std::string bytes;
        size_t least, most;  // how many of the 300 entries can still be read
    } cases[] = {
        // A write version SQLite does not know: it opens the file read-only, so nothing could be saved.
        {"read-only header", 18, std::string(1, '\x07'), 300, 300},
        // A page of entries in the middle of the table overwritten with noise.
        {"damaged page", 4096 * 4 + 100, std::string(3000, '\x5a'), 101, 299},
        // A schema format number no SQLite knows: nothing can be read, and the game still starts.
        {"unknown schema format", 47, std::string(1, '\x05'), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory dir;
        MakeStore(dir.path(), 300);
        Overwrite(dir.path() / "prefs.sqlite", c.offset, c.bytes);

        LogCapture log;
        auto store = OpenOrFail(dir.path());
        ASSERT_TRUE(store);
        const size_t kept = store->ToJson().size();
        EXPECT_TRUE(kept >= c.least && kept <= c.most) << kept;
        const OrderedJson entries = store->ToJson();
        for (const auto& [key, value] : entries.items()) {
            const std::string n = key.substr(3);
            EXPECT_EQ(value, std::string(100, 'a' + std::stoi(n) % 26) + n) << key;
        }
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("is damaged")) << log.lines()[0].text;
        EXPECT_TRUE(log.Contains("the new store starts with the " + std::to_string(kept) + " entries that could still be read"))
            << log.lines()[0].text;

        // The new store saves, and what was carried over is in its file.
        store->SetInt("AFTER", 1);
        ASSERT_TRUE(store->Save());
        store.reset();
        log.Clear();
        store = OpenOrFail(dir.path());
        EXPECT_EQ(store->ToJson().size(), kept + 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
}

TEST(StoreRepair, TheLogStaysSmallAndASaveLeavesNothingInIt) {
    TempDirectory dir;
    const auto wal = dir.path() / "prefs.sqlite-wal";
    auto store = OpenOrFail(dir.path());
    Store::Current(store.get());
    uintmax_t largest = 0;
    {
        Runtime runtime;
        runtime.Service<StoreCommitter>();
        for (int frame = 0; frame < 600; ++frame) {
            Prefs::SetInt("FRAME", frame);
            runtime.Step(1.0 / 60);
            largest = std::max(largest, SizeOrZero(wal));
        }
        EXPECT_EQ(store->commitCount(), 600u);
        EXPECT_LE(largest, 128u * 1024) << "the log grew to " << largest << " bytes";

        Prefs::SetInt("PAUSED", 1);
        runtime.Pause(true);
        EXPECT_EQ(SizeOrZero(wal), 0u) << "pausing checkpoints the log";
        runtime.Pause(false);
    }
    Store::Current(nullptr);
    store->SetInt("SAVED", 2);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(SizeOrZero(wal), 0u);
    store.reset();
    // Everything lives in the database file itself: a lost log loses nothing.
    std::filesystem::remove(wal);
    store = OpenOrFail(dir.path());
    EXPECT_EQ(store->GetInt("FRAME"), 599);
    EXPECT_EQ(store->GetInt("PAUSED"), 1);
    EXPECT_EQ(store->GetInt("SAVED"), 2);
}

TEST(StoreRepair, ValuesOfTheWrongKindAreReportedOnceAndRemoved) {
    TempDirectory dir;
    OpenOrFail(dir.path())->SetInt("GOOD", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('TEXT_AS_INT', 0, 'seven'), ('HUGE_FLOAT', 1, 1e300)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    for (size_t expectedWarnings : {2u, 0u}) {
        LogCapture log;
        auto store = OpenOrFail(dir.path());
        EXPECT_EQ(store->ToJson().dump(), R"({"GOOD":1})");
        EXPECT_EQ(log.Count(LogLevel::Warning), expectedWarnings);
    }
}

TEST(StoreRepair, ASnapshotReadsAStoreInUseWithoutChangingIt) {
    TempDirectory dir;
    auto running = OpenOrFail(dir.path());
    running->SetInt("LEVEL", 4);
    running->CommitIfDirty();  // in the log only
    const auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    std::string error;
    auto snapshot = Store::Snapshot(dir.path(), &error);
    ASSERT_TRUE(snapshot) << error;
    EXPECT_EQ(snapshot->GetInt("LEVEL"), 4);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before);
    running->SetInt("LEVEL", 5);
    EXPECT_TRUE(running->Save()) << "the snapshot holds nothing";

    auto empty = Store::Snapshot(dir.path() / "none", &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->ToJson().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
}

// The files of the store in `directory` as a game killed right after `write` leaves them: what it
// wrote last lives only in the log.
void CopyFiles(const std::filesystem::path& directory, const std::filesystem::path& into) {
    std::filesystem::create_directories(into);
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-logid"})
        if (std::filesystem::exists(directory / name))
            std::filesystem::copy_file(directory / name, into / name, std::filesystem::copy_options::overwrite_existing);
}

void CopyAsKilled(const std::filesystem::path& directory, const std::filesystem::path& into, const std::function<void(Store&)>& write) {
    auto store = OpenOrFail(directory);
    write(*store);
    store->CommitIfDirty();
    CopyFiles(directory, into);
}

// Makes the record say that the log is being begun, as when the game is killed between the log's
// first transaction and the record of its salt.
void RecordAsBeingBegun(const std::filesystem::path& directory) {
    auto record = StoreLog::ReadRecord(directory / "prefs.sqlite");
    ASSERT_TRUE(record);
    record->salt1 = record->salt2 = 0;
    ASSERT_TRUE(StoreLog::WriteRecord(directory / "prefs.sqlite", *record, nullptr));
}

size_t RefusedLogs(const std::filesystem::path& directory) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        count += entry.path().filename().string().starts_with("prefs.sqlite.log-refused-");
    return count;
}

// A log is only read with the database it was written for: one from another store, or one left
// beside a database that was replaced, is moved aside, and the database is read as it is.
TEST(StoreRepair, ALogWrittenForAnotherDatabaseIsRefused) {
    TempDirectory dir;
    const auto a = dir.path() / "a", b = dir.path() / "b";
    for (const auto& [where, who, level] : {std::tuple{a, "a", 1}, std::tuple{b, "b", 9}}) {
        auto store = OpenOrFail(where);
        store->SetString("WHO", who);
        for (int i = 0; i < 50; ++i) store->SetString("FILL" + std::to_string(i), std::string(100, who[0]));
        store->SetInt("LEVEL", level);
        ASSERT_TRUE(store->Save());
    }
    CopyAsKilled(a, dir.path() / "a-killed", [](Store& s) { s.SetInt("LEVEL", 4); });
    CopyAsKilled(b, dir.path() / "b-killed", [](Store& s) { s.SetInt("LEVEL", 7); s.SetString("WHO", "b2"); });
    // A store just opened: its log holds the first transaction of a log being begun and nothing else.
    CopyAsKilled(a, dir.path() / "a-opened", [](Store&) {});
    RecordAsBeingBegun(dir.path() / "a-opened");

    const auto killedA = dir.path() / "a-killed", killedB = dir.path() / "b-killed";
    const struct {
        const char* what;
        std::filesystem::path database, log, record;  // empty record: none
        int level;
        const char* refusal;  // nullptr: the log is read
    } cases[] = {
        {"its own log", killedA, killedA, killedA, 4, nullptr},
        {"a store without a record", killedA, killedA, {}, 4, nullptr},
        {"another store's log", killedA, killedB, killedA, 1, "its salt does not match"},
        {"another store's log and record", killedA, killedB, killedB, 1, "the database under it is not the one it was written for"},
        {"a log begun before it was recorded", dir.path() / "a-opened", dir.path() / "a-opened", dir.path() / "a-opened", 4, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDirectory mixed;
        std::filesystem::copy_file(c.database / "prefs.sqlite", mixed.path() / "prefs.sqlite");
        std::filesystem::copy_file(c.log / "prefs.sqlite-wal", mixed.path() / "prefs.sqlite-wal");
        if (!c.record.empty()) std::filesystem::copy_file(c.record / "prefs.sqlite-logid", mixed.path() / "prefs.sqlite-logid");

        LogCapture log;
        std::string error;
        auto snapshot = Store::Snapshot(mixed.path(), &error);
        ASSERT_TRUE(snapshot) << error;
        EXPECT_EQ(snapshot->GetInt("LEVEL"), c.level);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.refusal ? 1u : 0u);

        auto store = OpenOrFail(mixed.path());
        EXPECT_EQ(store->GetInt("LEVEL"), c.level);
        EXPECT_EQ(store->GetString("WHO"), "a");
        EXPECT_EQ(store->ToJson().size(), 52u);
        EXPECT_EQ(RefusedLogs(mixed.path()), c.refusal ? 1u : 0u);
        if (c.refusal) {
            ASSERT_EQ(log.Count(LogLevel::Error), 1u);
            EXPECT_TRUE(log.Contains(std::string("does not belong to the store (") + c.refusal)) << log.lines().back().text;
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.lines().back().text;
        }
        // What is written next is kept, in a log of its own.
        store->SetInt("LEVEL", 5);
        store->CommitIfDirty();
        CopyFiles(mixed.path(), mixed.path() / "again");
        store.reset();
        log.Clear();
        EXPECT_EQ(OpenOrFail(mixed.path() / "again")->GetInt("LEVEL"), 5);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }

    // The record of a log being begun accepts nothing else in the log.
    TempDirectory mixed;
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-logid"}) std::filesystem::copy_file(killedA / name, mixed.path() / name);
    RecordAsBeingBegun(mixed.path());
    LogCapture log;
    EXPECT_EQ(OpenOrFail(mixed.path())->GetInt("LEVEL"), 1);
    EXPECT_TRUE(log.Contains("its salt does not match"));
}

// Changes that lived only in a log that then went missing are reported, not lost without a word;
// the store goes on from its database. A store closed normally leaves no log and says nothing.
TEST(StoreRepair, ALogThatWentMissingWithChangesInItIsReported) {
    TempDirectory dir;
    {
        auto store = OpenOrFail(dir.path());
        store->SetInt("LEVEL", 1);
        ASSERT_TRUE(store->Save());
    }
    const auto killed = dir.path() / "killed";
    CopyAsKilled(dir.path(), killed, [](Store& s) { s.SetInt("LEVEL", 4); });
    {
        TempDirectory whole;
        CopyFiles(killed, whole.path());
        LogCapture log;
        EXPECT_EQ(OpenOrFail(whole.path())->GetInt("LEVEL"), 4);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
    std::filesystem::remove(killed / "prefs.sqlite-wal");
    LogCapture log;
    EXPECT_EQ(OpenOrFail(killed)->GetInt("LEVEL"), 1);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("prefs.sqlite-wal of the store is missing: what was saved in it since the last checkpoint is lost"));
    log.Clear();
    EXPECT_EQ(OpenOrFail(killed)->GetInt("LEVEL"), 1);  // told once: the next start has nothing to say
    EXPECT_EQ(OpenOrFail(dir.path())->GetInt("LEVEL"), 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// On a disk that fills up, commits fail, the player is told once on screen, writes stay pending
// and are saved as soon as there is room again.
TEST(StoreRepair, AFullDiskIsToldOnceAndSavingResumesWhenThereIsRoom) {
    const auto result = Testing::RunOnSmallDisk(512 * 1024, [](Testing::SmallDisk& small) -> std::string {
        const auto& disk = small.path();
        std::string error;
        auto store = Store::Open(disk / "data", &error);
        if (!store) return "open: " + error;
        Store::Current(store.get());
        for (int i = 0; i < 40; ++i) store->SetString("OLD" + std::to_string(i), std::string(200, 'o'));
        if (!store->Save()) return "the first save failed";
        small.Fill();

        LogCapture log;
        Runtime runtime;
        runtime.Service<StoreCommitter>();
        auto& notice = runtime.Service<SaveFailureNotice>();
        for (int frame = 0; frame < 30; ++frame) {
            Prefs::SetString("NEW" + std::to_string(frame), std::string(2000, 'n'));
            runtime.Step(1.0 / 30);
        }
        if (!store->failing()) return "commits on a full disk did not fail";
        if (!notice.shown()) return "no message on screen";
        if (log.Count(LogLevel::Error) != 1) return "the failure was logged " + std::to_string(log.Count(LogLevel::Error)) + " times";
        if (store->Save()) return "a save on a full disk reported success";

        small.Free();
        runtime.Step(1.0 / 30);
        if (store->failing() || store->dirty()) return "the pending writes were not saved once there was room";
        runtime.Step(1.0 / 30);
        if (notice.shown()) return "the message stayed after saving resumed";
        runtime.Quit();
        Store::Current(nullptr);
        store.reset();
        store = Store::Open(disk / "data", &error);
        if (!store) return "reopen: " + error;
        if (store->ToJson().size() != 70) return "the store holds " + std::to_string(store->ToJson().size()) + " entries, not 70";
        return "";
    });
    if (!result) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(*result, "");
}

}  // namespace
