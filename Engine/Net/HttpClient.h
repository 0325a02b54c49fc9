#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "Engine/Net/HttpRequest.h"
#include "Engine/Scene/System.h"

namespace Engine {

// Runs HTTP requests on libcurl's multi interface without a thread of ours: the runtime polls it
// once at the start of every frame, which moves every transfer on by what its socket allows and
// marks the finished ones done. TLS certificates and host names are always verified.
// At quit, requests still in flight are abandoned (marked done with a network error) except
// those kept with FinishBeforeQuit, which get up to their grace time first.
class HttpClient : public System {
public:
    struct Limits {
        long connectTimeoutMs = 10'000;
        long totalTimeoutMs = 60'000;
        size_t maxBodyBytes = 8u << 20;  // 8 MiB
    };

    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request. A URL that is not http:// or https:// fails at once (done, network
    // error) and nothing is sent. A request is sent once; sending it again does nothing.
    void Send(const std::shared_ptr<HttpRequest>& request);
    // Moves every transfer on without blocking and finishes those that are complete.
    void Poll();
    size_t inFlight() const { return _transfers.size(); }

    // Blocks until the request is done or maxSeconds have passed; true when it is done. For
    // tools and for the quit grace, never for a running game frame.
    bool WaitFor(const HttpRequest& request, double maxSeconds);
    // At quit, gives this request up to maxSeconds to finish before the rest are abandoned.
    void FinishBeforeQuit(const std::shared_ptr<HttpRequest>& request, double maxSeconds);

    const Limits& limits() const { return _limits; }
    // Applies to requests sent afterwards.
    void limits(const Limits& value) { _limits = value; }

    void OnEarlyUpdate() override { Poll(); }
    void OnQuit() override;

private:
    struct Transfer;
    struct Kept {
        std::shared_ptr<HttpRequest> request;
        double maxSeconds;
    };

    // Sets libcurl up on first use; false when it cannot be.
    bool Start();
    void Complete(Transfer& transfer, int code);
    void Remove(Transfer& transfer);
    void AbandonAll();

    void* _multi = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> _transfers;
    std::vector<Kept> _kept;
    Limits _limits;
};

}  // namespace Engine
