// The main thread's cost of the network and analytics in a frame: polling ten requests that a
// loopback server holds open, the services' whole frame with ten tracked requests in flight, and
// the analytics per-frame accounting alone.
#include <benchmark/benchmark.h>

#include "Engine/Data/Store.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "GameUtils/AnalyticsManager.h"
#include "GameUtils/KPConfig.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/RequestManager.h"
#include "Tests/Support/TestHttpServer.h"

namespace {

// Weighs network and analytics work on the main thread, using a local server that keeps its
// requests open and a scene text holding KPManager with five child services. One benchmark drives
// HttpClient directly; the other two adopt the services into a Runtime over an in-memory store.
// Where requests are involved, they are sent and given time to connect before timing starts, and
// the server is released before it is stopped.
constexpr int InFlight = 10;

const char* kServices = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
    {"name": "Data", "components": [{"type": "KPDataManager"}]},
    {"name": "Ads", "components": [{"type": "AdsManager"}]},
    {"name": "AB", "components": [{"type": "ABTestingManager"}]},
    {"name": "Requests", "components": [{"type": "RequestManager"}]},
    {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}]}
]})";

// The route is registered before the server starts. Its handler captures this, so the object must
// stay where it was built while requests are being served.
struct HeldBackend {
    HeldBackend() {
        server.server.Get(R"(/v6/.*)", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold(std::chrono::seconds(120));
            res.set_content("{}", "application/json");
        });
        server.Start();
    }
    ~HeldBackend() { server.Stop(); }
    Testing::TestHttpServer server;
};

void BM_PollTenRequestsInFlight(benchmark::State& state) {
    HeldBackend backend;
    Engine::HttpClient client;
    std::vector<std::shared_ptr<Engine::HttpRequest>> requests;
    for (int i = 0; i < InFlight; ++i) {
        requests.push_back(Engine::HttpRequest::Get(backend.server.Url("/v6/ads/request?n=" + std::to_string(i))));
        client.Send(requests.back());
    }
    // At 2 ms a round, this gives the connections at least 100 ms to settle, outside the timed
    // loop.
    for (int i = 0; i < 50; ++i) {  // connected and waiting
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (auto _ : state) client.Poll();
    // Read after the loop, this shows how many requests were still open; a value under 10 means
    // some of the timed polls had less to do.
    state.counters["in_flight"] = static_cast<double>(client.inFlight());
    // Handlers still waiting in Hold are let go here, before the backend's destructor calls Stop.
    backend.server.Release();
}
BENCHMARK(BM_PollTenRequestsInFlight);

void BM_ServicesFrameWithTenRequestsInFlight(benchmark::State& state) {
    HeldBackend backend;
    auto store = Engine::Store::InMemory();
    Engine::Store::Current(store.get());
    {
        Engine::Runtime runtime;
        auto config = std::make_shared<Kappora::GameUtils::KPConfig>();
        // The handler matches only paths starting with /v6/, so requests are held only if GetUrl
        // continues this base with "6/".
        config->RequestUrlProd = backend.server.Url("/v");
        auto roots = Engine::SceneFile::ParseScene("bench.scene.json", kServices);
        // The configuration is attached before AdoptAll hands the roots to the runtime, so the
        // services find it from their first frame.
        roots[0]->GetComponent<Kappora::GameUtils::KPManager>()->kpConfig = config;
        runtime.AdoptAll(std::move(roots));
        runtime.Step(1.0 / 60);
        auto& requests = *Kappora::GameUtils::KPManager::instance->requestManager();
        for (int i = 0; i < InFlight; ++i) requests.SendGet(requests.GetUrl("ads/request"), [](const std::optional<std::string>&) {});
        for (int i = 0; i < 50; ++i) {
            runtime.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (auto _ : state) runtime.Step(1.0 / 60);
        state.counters["in_flight"] = static_cast<double>(requests.trackedCount());
        backend.server.Release();
    }
    Engine::Store::Current(nullptr);
}
BENCHMARK(BM_ServicesFrameWithTenRequestsInFlight);

void BM_AnalyticsFrameStep(benchmark::State& state) {
    auto store = Engine::Store::InMemory();
    Engine::Store::Current(store.get());
    {
        Engine::Runtime runtime;
        auto roots = Engine::SceneFile::ParseScene("bench.scene.json", kServices);
        roots[0]->GetComponent<Kappora::GameUtils::KPManager>()->kpConfig = std::make_shared<Kappora::GameUtils::KPConfig>();
        runtime.AdoptAll(std::move(roots));
        // Twenty steps cover a third of a second of game time.
        for (int i = 0; i < 20; ++i) runtime.Step(1.0 / 60);  // past the load frames
        auto& analytics = *Kappora::GameUtils::KPManager::instance->analyticsManager();
        for (auto _ : state) analytics.CountFrame(1.0 / 60);
        benchmark::DoNotOptimize(analytics.GetFps());
    }
    Engine::Store::Current(nullptr);
}
BENCHMARK(BM_AnalyticsFrameStep);

}  // namespace
