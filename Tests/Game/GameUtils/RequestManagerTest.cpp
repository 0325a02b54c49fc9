/*
 * Builds request URLs and sends GET and POST requests to a local test backend, checking what goes
 * out, what is logged and what comes back to callbacks. A test usually registers its routes, calls
 * Load() to bring up the services, sends, and then steps frames, because answers are handed over
 * by frames and not by the network. The base address and its override are static in
 * RequestManager, while the query is filled from the config, the stored preferences and the
 * device. Failed requests reach the callback as an empty optional, which is kept apart from an
 * empty body.
 */
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Device/Application.h"
#include "Engine/Net/HttpClient.h"
#include "BackendFixture.h"

namespace Kappora {
namespace {

using GameUtils::RequestManager;

class RequestManagerTest : public Testing::BackendFixture {};

TEST_F(RequestManagerTest, TheIdentificationQueryComesInItsFixedOrder) {
    // The sample stored here is what comes back as game_ab_testing in the expected query.
    Engine::Prefs::SetString("KP_PLAYER_SAMPLE", "1-control");
    Load();
    // Set after Load() and still found in the URL, so the key has to be read from the shared
    // config when the URL is built, not copied while loading.
    config->gameKpId = "K";
    const std::string url = requests().GetUrl("ads/request");
    // The base ends in "/v" and the manager adds the "6", which gives "/v6/ads/request". The first
    // parameter keeps its ampersand, hence "?&", and an identifier the device lacks is still sent
    // as an empty value.
    EXPECT_EQ(url, backend.Url("/v") + "6/ads/request?&game_key=K&game_version=" + Engine::Application::version() +
                       "&game_ab_testing=1-control&device_platform=2&device_key=" + config->deviceKey() + "&device_advertising_id=");
    // The second URL is cut from the first: the same text before the path, the same query from the
    // question mark on, and the extra text appended as given. The caller therefore supplies the
    // leading ampersand of "&id=3".
    EXPECT_EQ(requests().GetUrl("ads/click", "&id=3"), url.substr(0, url.find("ads/request")) + "ads/click" +
                                                           url.substr(url.find('?')) + "&id=3");
}

TEST_F(RequestManagerTest, QueryValuesArePercentEncoded) {
    Load();
    config->gameKpId = "a b&c=d/é~._-";
    const std::string url = requests().GetUrl("x");
    // Encoding works on UTF-8 bytes, so the single letter é becomes the two escapes %C3%A9. A
    // space turns into %20 rather than a plus sign, and ~ . _ - pass unchanged.
    EXPECT_NE(url.find("&game_key=a%20b%26c%3Dd%2F%C3%A9~._-&game_version="), std::string::npos) << url;
    EXPECT_EQ(RequestManager::EncodeQueryValue("AZaz09-._~"), "AZaz09-._~");
}

TEST_F(RequestManagerTest, DevelopmentModeAndTheRunsBackendChooseTheBase) {
    GameUtils::KPConfig settings;
    settings.RequestUrlProd = "https://api.example.com/v";
    settings.RequestUrlDev = "http://dev.local:9000/v";
    // Three inputs compete for the base. A non-empty override beats everything, then the prod
    // argument forces the production address, and only then does RequestDevMode choose between the
    // two configured ones.
    const struct {
        bool devMode;
        const char* override;
        bool prod;
        const char* expected;
    } cases[] = {
        {false, "", false, "https://api.example.com/v6/analytics/session"},
        {true, "", false, "http://dev.local:9000/v6/analytics/session"},
        {true, "", true, "https://api.example.com/v6/analytics/session"},
        {false, "http://127.0.0.1:8787/v", false, "http://127.0.0.1:8787/v6/analytics/session"},
        {true, "http://127.0.0.1:8787/v", true, "http://127.0.0.1:8787/v6/analytics/session"},
    };
    for (const auto& c : cases) {
        settings.RequestDevMode = c.devMode;
        RequestManager::BackendOverride(c.override);
        RequestManager::Configure(settings);
        EXPECT_EQ(RequestManager::GetUrlEmptyStatic("analytics/session", c.prod), c.expected);
    }
    // An empty override means none, as the first three cases show. It is static and would outlast
    // this test if left set.
    RequestManager::BackendOverride("");
}

TEST_F(RequestManagerTest, AnswersComeOnePerFrameInSendingOrder) {
    backend.server.Get("/v6/a", [](const httplib::Request&, httplib::Response& res) { res.set_content("first", "text/plain"); });
    backend.server.Get("/v6/b", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    Load();
    std::vector<std::string> answers;
    auto first = requests().SendGet(requests().GetUrlEmpty("a"), [&](const std::optional<std::string>& body) { answers.push_back(body.value_or("<none>")); });
    auto second = requests().SendGet(requests().GetUrlEmpty("b"), [&](const std::optional<std::string>& body) {
        answers.push_back(body.value_or("<none>"));
    });
    // Let both finish without a frame, as if they came back together.
    auto& client = runtime.Service<Engine::HttpClient>();
    // The later request is waited for first, so by the time a frame runs both are complete and
    // only the sending order can decide which is delivered.
    ASSERT_TRUE(client.WaitFor(*second, 5.0) && client.WaitFor(*first, 5.0));
    Frames(1);
    // Both answers are ready, yet one frame hands over just one; the second needs a frame of its
    // own.
    EXPECT_EQ(answers, std::vector<std::string>{"first"});
    Frames(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"first", ""})) << "an empty body is an answer, not a failure";
    EXPECT_EQ(requests().trackedCount(), 0u);
}

TEST_F(RequestManagerTest, FailuresReachTheCallbackAsNothingWithOneErrorLine) {
    backend.server.Post("/v6/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    Load();
    // Capturing starts after Load(), so lines logged while the services start cannot disturb the
    // warning count below.
    Engine::LogCapture log;
    // The outer optional tells whether the callback ran at all, the inner one whether it was given
    // a body.
    std::optional<std::optional<std::string>> answer;
    const std::string url = requests().GetUrlEmpty("broken");
    requests().SendPost(url, R"({"x":1})", [&](const std::optional<std::string>& body) { answer = body; });
    requests().SendPost(url, R"({"y":2})");  // untracked: its failure goes unheard
    EXPECT_TRUE(log.Contains("[REQUEST][POST] " + url + R"( = {"x":1})"));
    ASSERT_TRUE(FramesUntilReceived(2));
    ASSERT_TRUE(::Testing::StepUntil([&] { Frames(1); }, [&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    // Two posts fail, but only the one with a callback is tracked, so a single warning is
    // expected.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("[REQUEST][HttpRequest][ERROR] " + url + " HTTP status 500"));
    EXPECT_EQ(backend.received()[0].contentType, "application/json");
}

TEST_F(RequestManagerTest, APostedBodyIsLoggedWithItsAdvertisementUnitIdsMasked) {
    Load();
    Engine::LogCapture log;
    const std::string url = requests().GetUrlEmpty("analytics/session");
    requests().SendPost(url, R"({"ads_rewarded":[{"revenue":0.01,"ad_unit_id":"unit-1234abcd"}]})");
    // Masking keeps the last four characters: "unit-1234abcd" is logged as "****abcd". It touches
    // the logged copy only.
    EXPECT_TRUE(log.Contains("[REQUEST][POST] " + url + R"( = {"ads_rewarded":[{"revenue":0.01,"ad_unit_id":"****abcd"}]})"));
    EXPECT_FALSE(log.Contains("unit-1234abcd"));
    ASSERT_TRUE(FramesUntilReceived(1));
    EXPECT_NE(backend.received()[0].body.find("unit-1234abcd"), std::string::npos) << "the backend gets the record as it is";
}

TEST_F(RequestManagerTest, WithoutAProductionBaseNothingIsSent) {
    config->RequestUrlProd = "";
    backend.Start();
    // The scene is assembled by hand so that the emptied production address is already in the
    // config and in RequestManager when the services start.
    RequestManager::Configure(*config);
    auto roots = Engine::SceneFile::ParseScene("backend.scene.json", Testing::kBackendScene);
    roots[0]->GetComponent<GameUtils::KPManager>()->kpConfig = config;
    runtime.AdoptAll(std::move(roots));

    Engine::LogCapture log;
    bool failed = false;
    requests().SendGet(requests().GetUrl("ads/request"), [&](const std::optional<std::string>& body) { failed = !body; });
    Frames(1);
    EXPECT_TRUE(failed) << "fails at once, in the next frame";
    // With no base in front, the URL begins directly with the version digit, which is how the
    // failed request shows up in the log.
    EXPECT_TRUE(log.Contains("[REQUEST][HttpRequest][ERROR] 6/ads/request?&game_key="));
    EXPECT_TRUE(backend.received().empty());
}

TEST_F(RequestManagerTest, TheAdvertisingIdentifierIsKeptWhenThePlatformHasOne) {
    Load();
    Frames(3);
    EXPECT_EQ(requests().GetDeviceAdvertisingId(), "") << "a desktop has none";
    EXPECT_FALSE(store().HasKey("ADVERTISING_ID1"));

    // The next run's device answers with one: it is stored and sent.
    runtime.Quit();
    // A second runtime plays the part of the next launch. The store is shared by both, which is
    // how a value can be looked up after the first one has quit.
    Engine::Runtime next;
    Engine::AdvertisingIdentifier::Supply("38400000-8cf0-11bd-b23e-10b96e40000d");
    auto roots = Engine::SceneFile::ParseScene("backend.scene.json", Testing::kBackendScene);
    roots[0]->GetComponent<GameUtils::KPManager>()->kpConfig = config;
    next.AdoptAll(std::move(roots));
    EXPECT_EQ(requests().GetDeviceAdvertisingId(), "") << "asked at the first frame, answered later";
    // The request for the identifier goes out in the first frame and its answer has been stored by
    // the end of the second, so one step would be too few to rely on.
    next.Step(1.0 / 60);
    next.Step(1.0 / 60);
    EXPECT_EQ(store().GetString("ADVERTISING_ID1", ""), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_NE(requests().GetUrl("x").find("&device_advertising_id=38400000-8cf0-11bd-b23e-10b96e40000d"), std::string::npos);
    next.Quit();
}

}  // namespace
}  // namespace Kappora
