/*
 * Runs the game program with chosen arguments and judges it by its exit code, its output and the
 * files it leaves. The cases are independent, and those that touch saved data each use a TempDir
 * of their own. They tell three exit codes apart: 0 for a completed run, 1 for a data directory in
 * use and 2 for refused arguments.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Program.h"

using EndToEnd::RunProgram;
using EndToEnd::TempDir;

namespace {

TEST(CommandLine, BadArgumentsPrintTheUsageAndExitWithCode2) {
    // The entries are a missing value, a non-number, half a size, a negative step, an unknown
    // option, a zero count and a value given to a plain switch. The first spells out its type so
    // that the braced list can be deduced.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--frames"}, {"--frames", "zero"}, {"--size", "100"}, {"--fixed-dt", "-1"}, {"--bogus"},
          {"--autoplay", "0"}, {"--headless=yes"}}) {
        const auto run = RunProgram(args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_NE(run.err.find("usage: potionshop"), std::string::npos) << run.err;
    }
}

TEST(CommandLine, HelpPrintsTheUsage) {
    const auto run = RunProgram({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--dump-state FILE"), std::string::npos);
}

TEST(CommandLine, AHeadlessRunOfSomeFramesQuitsCleanlyAndPrefsPrintAsOneJsonObject) {
    TempDir data;
    const auto run = RunProgram({"--headless", "--frames", "10", "--data-dir", data.str(), "--seed", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
    const auto prefs = RunProgram({"--data-dir", data.str(), "--print-prefs"});
    ASSERT_EQ(prefs.exitCode, 0) << prefs.err;
    const auto parsed = nlohmann::json::parse(prefs.out, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << prefs.out;
}

TEST(CommandLine, AnUnreadableScriptIsABadArgument) {
    TempDir dir;
    std::ofstream(dir.path() / "bad.json") << R"([{"t": 0, "pointer": "sideways", "x": 1, "y": 2}])";
    const auto run = RunProgram({"--headless", "--data-dir", dir.str(), "--script", (dir.path() / "bad.json").string()});
    EXPECT_EQ(run.exitCode, 2);
    // Steps are counted from 0, so this names the script's only one.
    EXPECT_NE(run.err.find("step 0"), std::string::npos) << run.err;
}

TEST(CommandLine, ADamagedStoreIsMovedAsideAndTheGameStartsEmpty) {
    TempDir data;
    std::ofstream(data.path() / "prefs.sqlite") << "this is not a database, it is a potato";
    const auto run = RunProgram({"--headless", "--frames", "3", "--data-dir", data.str()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("prefs.sqlite"), std::string::npos) << run.err;
    // Any file name containing "damaged" will do; the exact name is left open.
    bool movedAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        movedAside = movedAside || entry.path().filename().string().find("damaged") != std::string::npos;
    EXPECT_TRUE(movedAside);
}

TEST(CommandLine, ASecondGameOnTheSameDataDirectoryIsRefusedWithAClearMessage) {
    TempDir data;
    // Hold the directory the way a running game does.
    const int fd = open((data.path() / "prefs.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const auto run = RunProgram({"--headless", "--frames", "3", "--data-dir", data.str()});
    // The flock holds until this close, so it has to follow the run.
    close(fd);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("another Potion Shop is running"), std::string::npos) << run.err;
}

}  // namespace
