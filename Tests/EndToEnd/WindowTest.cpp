// The real program in a real X session (a virtual X server with a window manager): minimising the
// window and moving the focus away pause the game, and bringing it back resumes it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Program.h"

extern char** environ;

namespace EndToEnd {
namespace {

// A helper program started in the background and ended (by its own id) when this goes.
class Background {
public:
    explicit Background(std::vector<std::string> argv) {
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&_pid, raw[0], &actions, nullptr, raw.data(), environ) != 0) _pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Background() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
    bool started() const { return _pid > 0; }

private:
    pid_t _pid = 0;
};

// Runs a command line to its end; its standard output.
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool OnPath(const char* tool) { return !Capture(std::string("command -v ") + tool).empty(); }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

TEST(Window, MinimisingOrLeavingTheWindowPausesTheGameUnderAWindowManager) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xmessage"})
        ASSERT_TRUE(OnPath(tool)) << tool << " is missing: Tools/install-deps.sh installs it";
    // A display number of our own.
    int display = 90 + static_cast<int>(getpid() % 100);
    while (std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")) ++display;
    const std::string name = ":" + std::to_string(display);
    Background server({"Xvfb", name, "-screen", "0", "1280x1100x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server.started());
    setenv("DISPLAY", name.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    for (int i = 0; i < 100 && Capture("xdpyinfo >/dev/null 2>&1 && echo up") != "up"; ++i) Sleep(0.05);
    Background manager({"openbox"});
    ASSERT_TRUE(manager.started());
    Sleep(0.5);

    // The game quits after 16 s of real time; meanwhile, once it runs, it is minimised for 4 s
    // and loses the focus to another window for 4 s.
    TempDir dir;
    const std::string script = (dir.path() / "quit.json").string(), dump = (dir.path() / "state.json").string();
    std::ofstream(script) << R"([{"t": 16, "quit": true}])";
    std::thread driver([] {
        const std::string id = Capture("xdotool search --sync --onlyvisible --name '^Potion Shop$' | head -1");
        if (id.empty()) return;
        Sleep(4);  // the scene loads after the window shows
        Capture("xdotool windowminimize --sync " + id);
        Sleep(4);
        Capture("xdotool windowactivate --sync " + id);
        Sleep(1);
        Background other({"xmessage", "-name", "other", "elsewhere"});
        Sleep(4);
        Capture("xdotool windowactivate --sync " + id);
    });
    const EndToEnd::Run run = RunProgram({"--data-dir", dir.str(), "--size", "234x506", "--script", script, "--dump-state", dump}, 60);
    driver.join();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    const double gameTime = state.at("time").get<double>();
    EXPECT_LT(gameTime, 16.0 - 5.0) << "about 8 s of the 16 were paused, yet the game ran " << gameTime << " s";
    EXPECT_GT(gameTime, 2.0) << "the game resumed: it ran " << gameTime << " s";
}

}  // namespace
}  // namespace EndToEnd
