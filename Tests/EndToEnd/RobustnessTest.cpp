// The program against bad arguments, a full disk and a directory in use: a clear message and an
// exit code that says what happened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Program.h"
#include "Support/SmallDisk.h"

using EndToEnd::RunProgram;
using EndToEnd::TempDir;

namespace {

TEST(Robustness, TimeStepsTooSmallToMoveTheGameAreBadArguments) {
    for (const char* dt : {"1e-300", "0.00001", "0"}) {
        const auto run = RunProgram({"--headless", "--fixed-dt", dt, "--autoplay", "1"});
        EXPECT_EQ(run.exitCode, 2) << dt;
        EXPECT_NE(run.err.find("--fixed-dt needs a number of seconds from 0.0001 to 1"), std::string::npos) << run.err;
    }
}

TEST(Robustness, AStateDumpThatCannotBeWrittenFailsTheRun) {
    TempDir data;
    const auto run = RunProgram({"--headless", "--frames", "2", "--data-dir", data.str(), "--dump-state", "/dev/full"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("/dev/full: cannot be written"), std::string::npos) << run.err;
}

TEST(Robustness, PrefsPrintFromADirectoryInUseAndChangeNothingThere) {
    TempDir data;
    ASSERT_EQ(RunProgram({"--headless", "--frames", "5", "--data-dir", data.str()}).exitCode, 0);
    const int fd = open((data.path() / "prefs.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // held as a running game holds it
    const auto before = std::distance(std::filesystem::directory_iterator(data.path()), {});
    const auto run = RunProgram({"--data-dir", data.str(), "--print-prefs"});
    close(fd);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto prefs = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_TRUE(prefs.is_object() && !prefs.empty()) << run.out;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()), {}), before);
}

// A data directory on a disk mounted read-only (as after a filesystem error) still prints, and the
// game itself says it cannot use it.
TEST(Robustness, PrefsPrintFromAReadOnlyDisk) {
    const auto result = Engine::Testing::RunOnSmallDisk(1 << 20, [](Engine::Testing::SmallDisk& small) -> std::string {
        const auto& disk = small.path();
        const auto data = disk / "data";
        const auto first = RunProgram({"--headless", "--frames", "3", "--data-dir", data.string()});
        if (first.exitCode != 0) return "the first run failed: " + first.err;
        if (::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return "cannot remount read-only";
        const auto run = RunProgram({"--data-dir", data.string(), "--print-prefs"});
        if (run.exitCode != 0) return "--print-prefs exit code " + std::to_string(run.exitCode) + ": " + run.err;
        const auto prefs = nlohmann::json::parse(run.out, nullptr, false);
        if (!prefs.is_object() || prefs.empty()) return "not the entries: " + run.out;
        const auto play = RunProgram({"--headless", "--frames", "3", "--data-dir", data.string()});
        if (play.exitCode == 0) return "the game played on a store it cannot write";
        if (play.err.find(data.string()) == std::string::npos) return "no message naming the directory: " + play.err;
        return "";
    }, Engine::Testing::DiskKind::RealOnly);
    if (!result) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(*result, "");
}

// The game starts on a disk with no room left: it plays on, and the save it cannot make at quit
// is an error with a non-zero exit code.
TEST(Robustness, AFinalSaveThatFailsOnAFullDiskIsAnError) {
    const auto result = Engine::Testing::RunOnSmallDisk(1 << 20, [](Engine::Testing::SmallDisk& disk) -> std::string {
        const auto data = disk.path() / "data";
        auto first = RunProgram({"--headless", "--frames", "3", "--data-dir", data.string()});
        if (first.exitCode != 0) return "the first run failed: " + first.err;
        // Forget what the game writes at start, so that the next start writes it again.
        sqlite3* db = nullptr;
        if (sqlite3_open((data / "prefs.sqlite").c_str(), &db) != SQLITE_OK) return "cannot open the store";
        sqlite3_exec(db, "DELETE FROM prefs; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        // Room for SQLite's shared-memory index (32 KB) and not a byte more: the store opens, and
        // no commit fits. The emulated disk has no room to share out: the index is made before
        // it fills, and kept by this connection.
        if (disk.real()) sqlite3_close(db);
        disk.Fill(32 * 1024);
        const auto run = RunProgram({"--headless", "--frames", "30", "--data-dir", data.string()});
        if (!disk.real()) sqlite3_close(db);
        if (run.exitCode != 1) return "exit code " + std::to_string(run.exitCode) + ": " + run.err;
        if (run.err.find("the game could not be saved in " + data.string()) == std::string::npos) return "no message: " + run.err;
        return "";
    });
    if (!result) GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(*result, "");
}

}  // namespace
