/*
 * Drives the key-value store through its life on disk and in memory: typed values across restarts,
 * deletion, commits tied to frames, damaged files, bad rows, locking and a killed writer. Most
 * tests write through one store, close it and read the same directory back through another,
 * because a directory admits one open store at a time. The frame tests install a store as current,
 * so that writes made through Prefs reach it and the committer service saves them as the runtime
 * steps, pauses or quits.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Data/Store.h"
#include "Engine/Data/StoreCommitter.h"
#include "Engine/Scene/Runtime.h"
#include "TempDirectory.h"

using namespace Engine;
using Engine::Testing::ReadFile;
using Engine::Testing::TempDirectory;

namespace {

std::unique_ptr<Store> OpenOrFail(const std::filesystem::path& directory) {
    std::string error;
    auto store = Store::Open(directory, &error);
    // A failed open is recorded but does not stop the test, so null can come back; callers that go
    // on using the store assert it first or dereference it at once.
    EXPECT_TRUE(store) << error;
    return store;
}

std::vector<std::filesystem::path> DamagedFiles(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) found.push_back(entry.path());
    // Directory order is unspecified. Sorting puts the database before its companions, since a
    // name sorts ahead of the same name with "-wal" appended.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Store, ValuesKeepTheirTypesAcrossRestarts) {
    TempDirectory dir;
    // Pasted into SQL text, this key would end the statement and drop the table; it survives only
    // if keys are passed as data.
    const std::string awkwardKey = "x'); DROP TABLE prefs; --";
    {
        auto store = OpenOrFail(dir.path() / "nested" / "data");
        ASSERT_TRUE(store);
        store->SetInt("LEVEL1", 7);
        store->SetFloat("VOLUME", 1.0f);
        // 0.1f has no exact binary form; widened to double it is 0.10000000149011612, the number
        // expected in the JSON below.
        store->SetFloat("PITCH", 0.1f);
        store->SetString("PSEUDO1", "Zoé \"the\" brewer\nline two");
        // An empty value must still count as a present key, which HasKey checks after the reopen.
        store->SetString(awkwardKey, "");
        store->SetInt("GONE", 3);
        store->Save();
        // The save before this puts GONE in the database, so the deletion has to remove a stored
        // row and not just cancel a pending write.
        store->DeleteKey("GONE");
        store->Save();
    }
    auto store = OpenOrFail(dir.path() / "nested" / "data");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("LEVEL1"), 7);
    EXPECT_EQ(store->GetFloat("PITCH"), 0.1f);
    EXPECT_EQ(store->GetString("PSEUDO1"), "Zoé \"the\" brewer\nline two");
    EXPECT_TRUE(store->HasKey(awkwardKey));
    EXPECT_FALSE(store->HasKey("GONE"));
    // A key read as another type gives the default.
    EXPECT_EQ(store->GetInt("VOLUME", -1), -1);
    EXPECT_EQ(store->GetString("LEVEL1", "none"), "none");
    EXPECT_EQ(store->GetFloat("PSEUDO1", 2.5f), 2.5f);

    const OrderedJson json = store->ToJson();
    // Keys come out sorted, not in the order written: PITCH precedes VOLUME although it was set
    // later. VOLUME prints as 1.0, so a whole float does not turn into an integer.
    EXPECT_EQ(json.dump(), R"({"LEVEL1":7,"PITCH":0.10000000149011612,"PSEUDO1":"Zoé \"the\" brewer\nline two","VOLUME":1.0,")" +
                               awkwardKey + R"(":""})");
    EXPECT_TRUE(json["VOLUME"].is_number_float());
    EXPECT_TRUE(json["LEVEL1"].is_number_integer());
}

TEST(Store, DeleteAllEmptiesTheDatabaseAndKeepsLaterWritesOfTheSameCommit) {
    TempDirectory dir;
    {
        auto store = OpenOrFail(dir.path());
        store->SetInt("COINS", 40);
        store->SetString("KP_PLAYER_SAMPLE", "1-control");
        store->Save();
        // The rows are already saved here, so the next commit must clear the table first and then
        // write LEVEL1; the other order would lose LEVEL1 too.
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("COINS"));
        store->SetInt("LEVEL1", 2);
        store->Save();
    }
    auto store = OpenOrFail(dir.path());
    EXPECT_EQ(store->ToJson().dump(), R"({"LEVEL1":2})");
}

TEST(Store, CommitsAtTheEndOfFramesThatWroteAndAtPauseAndQuit) {
    // Declared outside the block so that it outlives the runtime, whose committer still uses it at
    // Quit.
    auto store = Store::InMemory();
    Store::Current(store.get());
    {
        Runtime runtime;
        runtime.Service<StoreCommitter>();
        runtime.Step(1.0 / 60);
        EXPECT_EQ(store->commitCount(), 0u);

        Prefs::SetInt("COINS", 5);
        Prefs::SetInt("LEVEL1", 2);
        runtime.Step(1.0 / 60);
        EXPECT_EQ(store->commitCount(), 1u) << "one transaction for the frame's writes";
        runtime.Step(1.0 / 60);
        // Writing the value already held leaves the store clean, so the count stays at 1 after
        // this frame.
        Prefs::SetInt("COINS", 5);  // unchanged value
        runtime.Step(1.0 / 60);
        EXPECT_EQ(store->commitCount(), 1u);

        Prefs::SetInt("COINS", 6);
        // No step runs between the write and the pause, so the second commit can only come from
        // pausing.
        runtime.Pause(true);
        EXPECT_EQ(store->commitCount(), 2u);
        runtime.Pause(false);
        // A deletion is a change like a write: quitting commits it as the third transaction.
        Prefs::DeleteKey("COINS");
        runtime.Quit();
        EXPECT_EQ(store->commitCount(), 3u);
        EXPECT_FALSE(store->dirty());
    }
    Store::Current(nullptr);
}

TEST(Store, PrefsUseAStoreInMemoryUntilOneIsInstalled) {
    Store::Current(nullptr);
    Prefs::SetString("PSEUDO1", "Fallback");
    EXPECT_EQ(Prefs::GetString("PSEUDO1"), "Fallback");
    {
        auto store = Store::InMemory();
        Store::Current(store.get());
        // The installed store starts without the fallback's keys; the two are never merged.
        EXPECT_FALSE(Prefs::HasKey("PSEUDO1"));
        Prefs::SetInt("LEVEL1", 4);
        EXPECT_EQ(store->GetInt("LEVEL1"), 4);
    }
    // The destroyed store uninstalled itself.
    EXPECT_EQ(Prefs::GetString("PSEUDO1"), "Fallback");
    EXPECT_FALSE(Prefs::HasKey("LEVEL1"));
    // The fallback outlives this test, so it is emptied to keep PSEUDO1 from reaching later ones.
    Prefs::DeleteAll();
}

TEST(Store, ADamagedDatabaseIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string notADatabase = "these are not the bytes of a database\n";
    // The 15 characters and the null byte make SQLite's full 16-byte file signature, so this case
    // passes a signature check and fails only on what follows.
    std::string badPages = std::string("SQLite format 3") + '\0';
    for (int i = 0; i < 8192; ++i) badPages += static_cast<char>((i * 37) & 0xff);
    for (const std::string& content : {notADatabase, badPages}) {
        TempDirectory dir;
        dir.Write("prefs.sqlite", content);
        // The journal has to move along with its database; left in place, it would sit beside the
        // fresh one.
        dir.Write("prefs.sqlite-wal", "stale journal");
        LogCapture log;
        auto store = OpenOrFail(dir.path());
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->ToJson().empty());
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains((dir.path() / "prefs.sqlite").string() + " is damaged"));

        const auto moved = DamagedFiles(dir.path());
        ASSERT_GE(moved.size(), 2u);  // the database and its journal (and SQLite's -shm, if made)
        EXPECT_EQ(ReadFile(moved[0]), content);
        EXPECT_EQ(ReadFile(moved[0].string() + "-wal"), "stale journal");

        // The fresh database works and is kept.
        store->SetInt("LEVEL1", 3);
        // There was no Save: closing the store commits the pending write and releases the
        // directory for the reopen.
        store.reset();
        EXPECT_EQ(OpenOrFail(dir.path())->GetInt("LEVEL1"), 3);
    }
}

TEST(Store, StoredRowsOfTheWrongShapeAreSkippedWithAWarning) {
    TempDirectory dir;
    // The temporary store dies at the end of this statement, which commits GOOD and closes the
    // file before raw SQL touches it.
    OpenOrFail(dir.path())->SetInt("GOOD", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    // Each row breaks a different rule: text under the integer kind 0, a number above the 32-bit
    // maximum of 2147483647, and a kind, 7, that the store does not know.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('TEXT_AS_INT', 0, 'seven'), ('HUGE', 0, 9000000000), ('ODD_KIND', 7, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    auto store = OpenOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->ToJson().dump(), R"({"GOOD":1})");
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains("unreadable value under \"HUGE\""));
}

TEST(Store, ASecondInstanceOnTheSameDirectoryIsRefused) {
    TempDirectory dir;
    auto first = OpenOrFail(dir.path());
    std::string error;
    // Both opens happen in one process, so the lock must hold within a process as well as between
    // two.
    EXPECT_FALSE(Store::Open(dir.path(), &error));
    EXPECT_NE(error.find("another Potion Shop is running with the data directory " + dir.path().string()), std::string::npos) << error;
    first.reset();
    EXPECT_TRUE(Store::Open(dir.path(), &error)) << error;
}

TEST(Store, ADirectoryThatCannotBeMadeFailsWithItsName) {
    TempDirectory dir;
    dir.Write("file", "x");
    std::string error;
    // The parent of the wanted directory is a regular file, so creation fails whatever the user's
    // permissions.
    EXPECT_FALSE(Store::Open(dir.path() / "file" / "data", &error));
    EXPECT_NE(error.find("cannot create the data directory " + (dir.path() / "file" / "data").string()), std::string::npos) << error;
}

// A child process plays frames that each write a key, reporting every frame it finished; it is
// killed mid-run, and every reported frame must be in the store.
TEST(Store, AKilledWriterLosesNothingItCommitted) {
    TempDirectory dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        std::string error;
        auto store = Store::Open(dir.path(), &error);
        // Leaving with _exit skips destructors and the test framework's shutdown; a normal exit in
        // the forked child could run the parent's cleanup a second time.
        if (!store) _exit(3);
        Store::Current(store.get());
        Runtime runtime;
        runtime.Service<StoreCommitter>();
        for (int frame = 0; frame < 1000000; ++frame) {
            Prefs::SetInt("FRAME" + std::to_string(frame), frame);
            Prefs::SetString("LAST", std::to_string(frame));
            // The step commits the frame before its number goes into the pipe, so a reported frame
            // is one already committed.
            runtime.Step(1.0 / 60);
            if (write(pipeFds[1], &frame, sizeof frame) != sizeof frame) _exit(4);
        }
        _exit(0);
    }
    // The parent must drop its own write end, or the draining loop after the kill would never see
    // end of file and would hang.
    close(pipeFds[1]);
    int reported = -1, frame = 0;
    while (reported < 400 && read(pipeFds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
    // SIGKILL lets no destructor run, so only what the frames committed themselves can be found
    // afterwards.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &frame, sizeof frame) == sizeof frame) reported = frame;
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
    ASSERT_GE(reported, 400);

    auto store = OpenOrFail(dir.path());  // the killed writer's lock is gone with it
    ASSERT_TRUE(store);
    int missing = 0;
    // The default of -1 equals no frame number, so an absent key counts as missing, frame 0
    // included.
    for (int i = 0; i <= reported; ++i) missing += store->GetInt("FRAME" + std::to_string(i), -1) == i ? 0 : 1;
    EXPECT_EQ(missing, 0);
    // LAST may be ahead of the reports: a child killed after committing frame 412 but before
    // writing it to the pipe leaves 411 reported and 412 stored.
    EXPECT_GE(std::stoi(store->GetString("LAST", "-1")), reported);
}

}  // namespace
