/*
 * Starts the development backend as a child, learns its port from the address it prints, and ends
 * it again. The constructor returns only once that address has appeared in backend.out; errors go
 * to backend.log, which log() and the exceptions quote. _pid ties the methods together: it is the
 * child to signal and reap, and -1 once there is none, so the destructor does nothing after an
 * explicit Stop.
 */
#include "BackendProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace EndToEnd {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, which lets the system choose a free one; getsockname then reads
    // back the choice.
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

BackendProcess::BackendProcess(const std::filesystem::path& folder, int port) : _folder(folder) {
    const std::string out = (folder / "backend.out").string(), log = (folder / "backend.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // O_TRUNC matters: an address left by an earlier run in the same folder would be taken for
    // this one's.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv{DEVBACKEND_BINARY, "--port", std::to_string(port), "--store", (folder / "store.sqlite").string()};
    std::vector<char*> raw;
    for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));  // posix_spawn does not write them
    raw.push_back(nullptr);
    const int spawned = posix_spawn(&_pid, DEVBACKEND_BINARY, &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " DEVBACKEND_BINARY);

    // It prints its address once it listens.
    const std::regex address(R"(http://127\.0\.0\.1:(\d+)/)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch found;
        const std::string printed = ReadFile(out);
        // The pattern's slash after the digits proves the number complete: 8123/ gives 8123, while
        // a half-written 81 does not match yet.
        if (std::regex_search(printed, found, address)) {
            _port = std::stoi(found[1]);
            return;
        }
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            throw std::runtime_error("the backend ended at start: " + ReadFile(log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A constructor that throws gets no destructor call, so the child has to be ended here.
    Stop();
    throw std::runtime_error("the backend did not start listening within 30 s: " + ReadFile(log));
}

BackendProcess::~BackendProcess() { Stop(); }

std::string BackendProcess::log() const { return ReadFile(_folder / "backend.log"); }

int BackendProcess::Stop() {
    if (_pid < 0) return -1;
    kill(_pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    _pid = -1;
    // A normal exit keeps its code; a child ended by SIGKILL gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace EndToEnd
