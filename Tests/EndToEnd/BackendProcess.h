#pragma once
// Runs the real development backend as a child process on a free loopback port.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace EndToEnd {

// A loopback port with nothing listening on it (free a moment ago).
int FreePort();

class BackendProcess {
public:
    // Starts the backend storing into folder/store.sqlite on port (0: a free one) and waits until it
    // listens; throws when it does not come up within a few seconds. Its output goes to
    // folder/backend.log.
    explicit BackendProcess(const std::filesystem::path& folder, int port = 0);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    int port() const { return _port; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string log() const;
    // Stops it (SIGTERM, then SIGKILL after 10 s); the exit code, or 128 + the signal.
    int Stop();

private:
    std::filesystem::path _folder;
    pid_t _pid = -1;
    int _port = -1;
};

}  // namespace EndToEnd
