#pragma once
// A loopback HTTP server for tests, on a free port, serving from its own thread. Routes answer
// from handlers; every request that arrives is recorded.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StepUntil.h"

namespace Testing {

class TestHttpServer {
public:
    struct Received {
        std::string method;
        std::string path;
        std::string query;  // the raw target after "?"
        std::string body;
        std::string contentType;
    };

    TestHttpServer() {
        // Enough workers that held-open connections never starve the others.
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        server.set_keep_alive_timeout(1);  // idle connections go soon, so stopping is quick
        // Recorded after the handler and before the answer is written, so a client that has its
        // answer always finds its request here.
        server.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard<std::mutex> lock(_mutex);
            const auto q = req.target.find('?');
            _received.push_back({req.method, req.path, q == std::string::npos ? "" : req.target.substr(q + 1), req.body,
                                 req.get_header_value("Content-Type")});
        });
    }
    ~TestHttpServer() { Stop(); }

    // Starts serving; the routes must be set before.
    void Start() {
        _port = server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        Release();
        if (_thread.joinable()) {
            server.stop();
            _thread.join();
        }
    }

    int port() const { return _port; }
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Handlers that hold a connection open wait here until Release (or the server stops).
    void Hold(std::chrono::milliseconds atMost = std::chrono::milliseconds(10'000)) {
        std::unique_lock<std::mutex> lock(_mutex);
        _holdCondition.wait_for(lock, atMost, [this] { return _released; });
    }
    void Release() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _released = true;
        }
        _holdCondition.notify_all();
    }

    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }
    // Waits (bounded) until count requests have been answered.
    bool WaitForReceived(size_t count, std::chrono::milliseconds atMost = kPatience) const {
        const auto deadline = std::chrono::steady_clock::now() + atMost;
        while (std::chrono::steady_clock::now() < deadline) {
            if (received().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    httplib::Server server;

private:
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _holdCondition;
    bool _released = false;
    std::vector<Received> _received;
};

}  // namespace Testing
