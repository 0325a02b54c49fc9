#pragma once
// A development backend running in this process on a free loopback port, storing into a fresh
// temporary file, and the documents the tests post to it.
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "Tools/devbackend/BackendServer.h"
#include "Tools/devbackend/BackendStore.h"

namespace DevBackendTest {

// A session document as the game posts it: one won game, one lost, two event counters.
nlohmann::ordered_json ValidSession(const std::string& key);
// A GUID made from a number, so that each test document has its own session key.
std::string KeyFor(int n);

class RunningBackend {
public:
    // clock: the receive time to stamp every session with; empty for the system clock.
    explicit RunningBackend(std::string clock = "");
    ~RunningBackend();

    DevBackend::BackendStore& store() { return *_store; }
    httplib::Client Client() const;
    const std::string& baseUrl() const { return _server->baseUrl(); }
    const std::filesystem::path& folder() const { return _folder; }
    void clock(std::string value) { *_clock = std::move(value); }

    httplib::Result PostSession(const std::string& body) const;

private:
    std::filesystem::path _folder;
    std::shared_ptr<std::string> _clock;
    std::unique_ptr<DevBackend::BackendStore> _store;
    std::unique_ptr<DevBackend::BackendServer> _server;
    int _port = -1;
    std::thread _thread;
};

}  // namespace DevBackendTest
