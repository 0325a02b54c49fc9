/*
 * Starts a child process, collects its standard output and error separately, and turns the way it
 * ended into one exit code. The game's own runs only put the binary's path in front of the
 * arguments and then take the same route as any other command. Reading goes on until both pipes
 * reach their end or the deadline passes, and only then is the child waited for. Temporary
 * directories for the tests' data are made and removed here too.
 */
#include "Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <stdexcept>

extern char** environ;

namespace EndToEnd {

Run RunProgram(const std::vector<std::string>& arguments, int timeoutSeconds) {
    std::vector<std::string> argv{POTIONSHOP_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunCommand(argv, timeoutSeconds);
}

// Throws only when the pipes or the process cannot be made; a failing child is reported through
// exitCode. argv must hold at least the program's path.
Run RunCommand(const std::vector<std::string>& argv, int timeoutSeconds) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // A child that reads its input gets end of file at once instead of waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> raw;
    for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));  // posix_spawn does not write them
    raw.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the reads below would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);

    Run run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            run.err += "\n[killed after " + std::to_string(timeoutSeconds) + " s]";
            break;
        }
        // A timeout and an interrupted poll both go back to the deadline check.
        if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, which is how a finished pipe is marked. A closed
            // pipe may report POLLHUP without POLLIN.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    // Only a timeout leaves descriptors open here.
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TempDir::TempDir() {
    std::random_device random;
    _path = std::filesystem::temp_directory_path() /
            ("potionshop-test-" + std::to_string(random()) + std::to_string(getpid()));
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    // With an error code, remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace EndToEnd
