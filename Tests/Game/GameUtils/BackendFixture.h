#pragma once
// The services root with the request, analytics, A/B and data services, its settings pointing at
// a loopback test backend, an in-memory store, and frames stepped one by one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Engine/Data/Store.h"
#include "Engine/Device/AdvertisingIdentifier.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "GameUtils/ABTestingManager.h"
#include "GameUtils/AnalyticsManager.h"
#include "GameUtils/KPConfig.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/RequestManager.h"
#include "Support/StepUntil.h"
#include "Support/TestHttpServer.h"

namespace Kappora::Testing {

inline const char* kBackendScene = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
    {"name": "Data", "components": [{"type": "KPDataManager"}]},
    {"name": "Ads", "components": [{"type": "AdsManager"}]},
    {"name": "AB", "components": [{"type": "ABTestingManager"}]},
    {"name": "Requests", "components": [{"type": "RequestManager"}]},
    {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}]}
]})";

class BackendFixture : public ::testing::Test {
protected:
    BackendFixture() : _store(Engine::Store::InMemory()) {
        Engine::Store::Current(_store.get());
        Engine::AdvertisingIdentifier::Supply("");
        config->gameKpId = "potionshop";
        backend.server.Post("/v6/analytics/session", [this](const httplib::Request& req, httplib::Response& res) { sessionHandler(req, res); });
    }
    ~BackendFixture() override {
        GameUtils::RequestManager::BackendOverride("");
        GameUtils::AnalyticsManager::SHOW_DEBUG = false;
        Engine::AdvertisingIdentifier::Supply("");
        backend.Release();
        Engine::Store::Current(nullptr);
        // The runtime (and with it the client's open connections) goes before the backend.
    }

    // Starts the backend, then loads the scene with the settings aimed at it.
    void Load(const char* scene = kBackendScene) {
        backend.Start();
        config->RequestUrlProd = backend.Url("/v");
        GameUtils::RequestManager::Configure(*config);
        auto roots = Engine::SceneFile::ParseScene("backend.scene.json", scene);
        for (auto& root : roots)
            if (auto* kp = root->GetComponent<GameUtils::KPManager>()) kp->kpConfig = config;
        runtime.AdoptAll(std::move(roots));
    }
    void Frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) runtime.Step(dt);
    }
    // Steps frames until the backend has answered count requests (bounded in real time).
    bool FramesUntilReceived(size_t count) {
        return ::Testing::StepUntil([&] { runtime.Step(1.0 / 60); }, [&] { return backend.received().size() >= count; });
    }

    GameUtils::KPManager& services() { return *GameUtils::KPManager::instance; }
    GameUtils::RequestManager& requests() { return *services().requestManager(); }
    GameUtils::AnalyticsManager& analytics() { return *services().analyticsManager(); }
    GameUtils::ABTestingManager& ab() { return *services().abTestingManager(); }
    Engine::Store& store() { return *_store; }

    std::unique_ptr<Engine::Store> _store;
    // How the backend answers a session post (tests replace it before Load).
    std::function<void(const httplib::Request&, httplib::Response&)> sessionHandler = [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    };
    std::shared_ptr<GameUtils::KPConfig> config = std::make_shared<GameUtils::KPConfig>();
    ::Testing::TestHttpServer backend;
    Engine::Runtime runtime;
};

}  // namespace Kappora::Testing
