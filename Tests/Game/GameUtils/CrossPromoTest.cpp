/*
 * Runs the cross-promotion box against a loopback backend that serves advertisements and videos,
 * good and broken, and logs each query. The box asks for an advertisement, downloads and prepares
 * its video, appears once it has been asked for, and reports displays and clicks; hiding it starts
 * the next request. Tests advance game time in fixed steps and wait for the network in Settle(),
 * which freezes game time so that a slow answer cannot use up the 5 s retry delay. Most scenes
 * hold just the services, and one test plays the shipped game. The final test covers the parsing
 * of answers by itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Automation/HeadlessGame.h"
#include "Brewing/MenuShop.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Store.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/SceneFile.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "Engine/Video/VideoDownload.h"
#include "Engine/Video/VideoPlayer.h"
#include "Framework/Game.h"
#include "Framework/KPBehaviour.h"
#include "GameUtils/Ads.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/RequestManager.h"
#include "GameUtils/UtilsAds.h"
#include "Menus/MenuGame.h"
#include "Support/StepUntil.h"
#include "Support/TestHttpServer.h"

namespace Kappora::GameUtils {
namespace {

// A file that cannot be opened gives an empty string, so a test may poll for a file that is not
// there yet.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path kVideo = std::filesystem::path(POTIONSHOP_SOURCE_DIR) / "Tools" / "devbackend" / "media" / "crosspromo.mp4";

// A backend for the box: answers "ads/request" with an advertisement (after failing the first
// failures requests with a 500), and records every query it was sent.
class PromoBackend {
public:
    PromoBackend() {
        // Read once; the media handlers keep their own copies, so serving a video does not touch
        // the disk.
        const std::string video = ReadFile(kVideo);
        // One route takes the requests as well as the display and click reports; the captured word
        // tells them apart.
        _server.Get(R"(/v6/ads/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string event = req.matches[1];
            // Handlers run on the server's threads while the test reads the log from its own.
            std::lock_guard lock(_mutex);
            // Logged before a failure is decided, so requests answered with a 500 count in
            // Events() too.
            _log.push_back(event + "?" + Query(req));
            // Reports such as display and click are recorded and answered without a body.
            if (event != "request") return;
            if (failures > 0) {
                --failures;
                res.status = 500;
                return;
            }
            res.set_content(_answer.empty() ? Answer(Url("/media/promo.mp4")) : _answer, "application/json");
        });
        _server.Get("/media/promo.mp4", [video](const httplib::Request&, httplib::Response& res) { res.set_content(video, "video/mp4"); });
        _server.Get("/media/cut.mp4", [video](const httplib::Request&, httplib::Response& res) {
            // Half of the file, sent as a complete and successful response, so the client can tell
            // from the video data alone that something is missing.
            res.set_content(video.substr(0, video.size() / 2), "video/mp4");
        });
        _server.Get("/media/garbled.mp4", [video](const httplib::Request&, httplib::Response& res) {
            std::string damaged = video;
            // Flips bits in 64 bytes from the middle. The length and the start of the file stay as
            // they were, so the damage sits in the data alone.
            for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
            res.set_content(damaged, "video/mp4");
        });
        _server.Get("/media/page.mp4", [](const httplib::Request&, httplib::Response& res) {
            // A successful answer whose body is a web page, as a proxy or an overloaded server
            // might send.
            res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
        });
        _server.Get("/media/empty.mp4", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "video/mp4"); });
        // Started last, once each route has been registered.
        _http.Start();
    }
    // The handlers use the members below: the server stops before they go.
    ~PromoBackend() { _http.Stop(); }
    std::string Url(const std::string& path) const { return _http.Url(path); }
    static std::string Answer(const std::string& video, const std::string& link = "https://store.example/goose-dash") {
        // The ids differ from one another, so a query that mixes them up does not match kAdKeys.
        Engine::Json record = {{"game_key", "goose-dash"}, {"game_id", 7}, {"video_id", 31}, {"device_id", 4242},
                               {"link", link}, {"video", video}, {"name", "Goose Dash"}};
        return Engine::Json{{"data", record}}.dump();
    }
    std::vector<std::string> log() const {
        // Returns a copy made under the lock, so the caller can go through it while new queries
        // arrive.
        std::lock_guard lock(_mutex);
        return _log;
    }
    std::vector<std::string> Events(const std::string& event) const {
        std::vector<std::string> out;
        for (const auto& line : log())
            if (line.rfind(event + "?", 0) == 0) out.push_back(line);
        return out;
    }

    // What "ads/request" answers from now on (empty: the advertisement of promo.mp4).
    void SetAnswer(std::string answer) {
        std::lock_guard lock(_mutex);
        _answer = std::move(answer);
    }

    // Counts down by one with each failed request. It is atomic because a test sets it without
    // taking the lock.
    std::atomic<int> failures{0};

private:
    // The query as sent, in order ("a=1&b=2"), so that the test reads the keys the box added.
    static std::string Query(const httplib::Request& req) {
        // Cut from the raw target, because a parsed parameter map would lose the order in which
        // the keys were sent.
        const auto q = req.target.find('?');
        return q == std::string::npos ? "" : req.target.substr(q + 1);
    }

    ::Testing::TestHttpServer _http;
    // Refers into _http, which therefore has to be declared before it.
    httplib::Server& _server = _http.server;
    // Guards _log and _answer, and is mutable so that log() can stay const.
    mutable std::mutex _mutex;
    std::vector<std::string> _log;
    std::string _answer;
};

// Here a ref gives the id of a component, not of an object. The picture and the name sit below the
// button, so moving the button moves the whole box.
constexpr const char* kServices = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
    {"name": "Data", "components": [{"type": "KPDataManager"}]},
    {"name": "Requests", "components": [{"type": "RequestManager"}]},
    {"name": "InApp", "components": [{"type": "InAppManager"}]},
    {"name": "Ads", "components": [
       {"type": "Ads", "fields": {"utilsAds": {"ref": "utils"}, "videoPlayer": {"ref": "player"}, "view": {"ref": "view"},
                                  "nameGame": {"ref": "name"}, "button": {"ref": "button"}}},
       {"type": "UtilsAds", "id": "utils"}, {"type": "VideoPlayer", "id": "player"}],
     "children": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
       {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "id": "button"}], "children": [
         {"name": "View", "components": [{"type": "RectTransform"}, {"type": "RawImage", "id": "view"}]},
         {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "name"}]}]}]}]}]}]})";

// Steps frames with game time frozen (requests and decoding go on, delayed calls wait) until done()
// or `bound` of real time. A check that something does not happen passes a short bound.
template <class F>
bool Settle(Engine::Runtime& runtime, F done, std::chrono::milliseconds bound = Testing::kPatience) {
    // The scale is remembered and put back whether or not done() came true, so a wait that runs
    // out does not leave the game frozen.
    const float scale = runtime.clock().timeScale();
    runtime.clock().timeScale(0);
    const bool settled = Testing::StepUntil([&] { runtime.Step(1.0 / 60); }, done, bound);
    runtime.clock().timeScale(scale);
    return settled;
}
constexpr std::chrono::milliseconds kQuiet{2'000};  // how long a request that must not come is waited for

class AdsTest : public ::testing::Test {
protected:
    // The process id is part of the directory name, so test processes running side by side do not
    // share downloaded videos.
    AdsTest() : _store(Engine::Store::InMemory()), _data(std::filesystem::temp_directory_path() / ("kappora_ads_" + std::to_string(::getpid()))) {
        Engine::Store::Current(_store.get());
        std::filesystem::create_directories(_data);
        // Downloads land in this directory, which the destructor removes, so a video cached by one
        // test cannot serve another.
        Engine::SystemInfo::DataDirectory(_data);
        RequestManager::BackendOverride(backend.Url("/v"));
    }
    ~AdsTest() override {
        RequestManager::BackendOverride("");
        Engine::Store::Current(nullptr);
        std::filesystem::remove_all(_data);
    }

    void Load(const std::string& gameKey = "K") { LoadInto(runtime, gameKey); }
    // Static and given its runtime, so tests that need several fresh scenes can load each into a
    // runtime of its own.
    static void LoadInto(Engine::Runtime& into, const std::string& gameKey) {
        auto config = std::make_shared<KPConfig>();
        config->gameKpId = gameKey;
        // The product whose purchase takes the box away.
        config->InAppRemoveAds = "remove_ads";
        auto roots = Engine::SceneFile::ParseScene("services.scene.json", kServices);
        for (auto& root : roots)
            if (auto* kp = root->GetComponent<KPManager>()) kp->kpConfig = config;
        into.AdoptAll(std::move(roots));
    }
    // Found through the static CROSSPROMO, not through the fixture's runtime, so it also reaches
    // the box of a scene loaded into another runtime.
    Ads& box() { return *BaseManager::CROSSPROMO; }
    Engine::VideoPlayer& player() { return *box().videoPlayer; }
    void Steps(double seconds, double dt = 1.0 / 60) {
        // The small margin absorbs rounding: sixty additions of 1/60 may end just short of 1, and
        // without it a 61st frame would run.
        for (double t = 0; t + 1e-9 < seconds; t += dt) runtime.Step(dt);
    }

    // Members are destroyed in reverse order, so the runtime goes first, while the backend it may
    // still talk to is up.
    PromoBackend backend;
    std::unique_ptr<Engine::Store> _store;
    std::filesystem::path _data;
    Engine::Runtime runtime;
};

// Ends at the equals sign, so the version's value is not compared.
constexpr const char* kCommon = "&game_key=K&game_version=";
// The values come from the record in PromoBackend::Answer(), in the order in which the box appends
// them.
constexpr const char* kAdKeys = "&ads_game_key=goose-dash&ads_game_id=7&ads_device_id=4242&ads_video_id=31";

TEST_F(AdsTest, TheBoxRequestsAnAdvertisementPreparesItsVideoAndShowsItWhenAsked) {
    Load();
    runtime.Step(1.0 / 60);
    ASSERT_TRUE(Settle(runtime, [&] { return player().isPrepared(); })) << player().error();
    auto requests = backend.Events("request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find(kCommon), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].find("ads_"), std::string::npos) << "first request: only the common keys";
    EXPECT_EQ(box().ad()->name, "Goose Dash");
    EXPECT_EQ(box().nameGame->text(), "Goose Dash");
    EXPECT_FALSE(box().isShown());
    // A hidden box is parked far to the left; its objects are not switched off.
    EXPECT_EQ(box().button->transform().localPosition().x, -10000);
    // A second of game time in which a box that appears by itself would have sent its display
    // report.
    Steps(1);
    EXPECT_TRUE(backend.Events("display").empty()) << "prepared, but nothing asked for the box";

    box().Show();
    // Show() only records the wish; the box comes on screen and starts its video in the next
    // frame.
    runtime.Step(1.0 / 60);
    EXPECT_TRUE(box().isShown());
    EXPECT_EQ(box().button->transform().localPosition().x, 0);
    EXPECT_TRUE(player().isPlaying());
    // The result is not checked here, because the count asserted below fails as well if the report
    // never came.
    Settle(runtime, [&] { return !backend.Events("display").empty(); });
    ASSERT_EQ(backend.Events("display").size(), 1u);
    EXPECT_NE(backend.Events("display")[0].find(std::string(kAdKeys)), std::string::npos) << backend.Events("display")[0];
    EXPECT_EQ(box().view->texture(), player().texture()) << "the view shows the video's picture";

    // A click reports itself and opens the store link through the link opener.
    const auto record = _data / "opened";
    // The script writes to a temporary name and then renames it, so the record appears with its
    // full content and the wait below cannot read half a link.
    std::ofstream(_data / "opener") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".tmp' && mv '" << record.string()
                                    << ".tmp' '" << record.string() << "'\n";
    chmod((_data / "opener").c_str(), 0755);
    Engine::Application::urlOpener((_data / "opener").string());
    box().button->Click();
    Settle(runtime, [&] { return !backend.Events("click").empty() && std::filesystem::exists(record); });
    // The opener is a process-wide setting, so the usual one is put back before later tests run.
    Engine::Application::urlOpener("xdg-open");
    ASSERT_EQ(backend.Events("click").size(), 1u);
    EXPECT_NE(backend.Events("click")[0].find(std::string(kAdKeys)), std::string::npos);
    EXPECT_EQ(ReadFile(record), "https://store.example/goose-dash");

    // Hiding moves the box away and asks for the next advertisement, naming the current one.
    box().Hide();
    // Unlike showing, hiding takes effect at once, without a frame in between.
    EXPECT_FALSE(box().isShown());
    EXPECT_EQ(box().button->transform().localPosition().x, -10000);
    Settle(runtime, [&] { return backend.Events("request").size() == 2; });
    requests = backend.Events("request");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find(std::string(kAdKeys)), std::string::npos) << requests[1];
    EXPECT_LT(requests[1].find(kCommon), requests[1].find("&ads_game_key=")) << "after the common keys";
}

// A failed request is tried again after 5 s of game time, whatever the frame rate; frozen game
// time holds the retry back. The box recovers once the backend answers.
TEST_F(AdsTest, AFailedRequestIsRetriedEveryFiveSecondsOfGameTime) {
    for (const double dt : {1.0 / 20, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE(dt);
        Engine::Runtime own;  // a fresh scene for each frame rate
        // The first two requests get a 500 and the third an advertisement, which makes three
        // requests in each round.
        backend.failures = 2;
        // The backend's log spans the three frame rates, so each round counts from here.
        const size_t before = backend.Events("request").size();
        LoadInto(own, "K");
        auto count = [&] { return backend.Events("request").size() - before; };
        auto answered = [&](size_t n, std::chrono::milliseconds bound = Testing::kPatience) {
            // The query reaches the log before its answer is handled. Waiting until nothing is
            // tracked makes sure the box has seen the failure, from which the 5 s run.
            return Settle(own, [&] { return count() == n && KPManager::instance->requestManager()->trackedCount() == 0; }, bound);
        };
        auto step = [&](double seconds) {
            for (double t = 0; t + 1e-9 < seconds; t += dt) own.Step(dt);
        };
        // Steps until the box has a request in flight, then lets it end with game time frozen, so
        // that the next 5 s count from that very frame, however long the answer takes.
        auto stepUntilAsked = [&](double limit) {
            auto& requests = *KPManager::instance->requestManager();
            for (double t = 0; t + 1e-9 < limit; t += dt) {
                own.Step(dt);
                // Returns in the very frame the request starts; another frame of game time would
                // shift the start of the next 5 s.
                if (requests.trackedCount() > 0) return Settle(own, [&] { return requests.trackedCount() == 0; });
            }
            return false;
        };
        // The limit is a single frame: the first request has to leave at once.
        ASSERT_TRUE(stepUntilAsked(dt));
        ASSERT_TRUE(answered(1));
        step(4.8);
        own.clock().timeScale(0);
        // If frozen time counted, 4.8 + 3 = 7.8 s would be well past the delay and a second
        // request would have gone out.
        step(3);
        own.clock().timeScale(1);
        EXPECT_FALSE(answered(2, kQuiet)) << "not before 5 s of game time";
        // 4.8 s have passed, so the retry falls within these 0.4 s, on either side of which lie
        // 4.8 and 5.2 s.
        ASSERT_TRUE(stepUntilAsked(0.4));
        ASSERT_TRUE(answered(2));
        step(4.8);
        EXPECT_FALSE(answered(3, kQuiet));
        ASSERT_TRUE(stepUntilAsked(0.4));
        ASSERT_TRUE(answered(3));
        EXPECT_TRUE(Settle(own, [&] { return BaseManager::CROSSPROMO->videoPlayer->isPrepared(); })) << "recovered";
        // Longer than one retry delay, so a timer left running after the success would show up as
        // a fourth request.
        step(6);
        EXPECT_EQ(count(), 3u) << "no request once an advertisement is there";
    }
}

TEST_F(AdsTest, AnUnreadableAnswerIsRetriedFiveSecondsLater) {
    Engine::LogCapture log;
    // Valid JSON whose data member is a text instead of an object, so the transfer succeeds and
    // the reading fails.
    backend.SetAnswer(R"({"data": "none"})");
    Load();
    runtime.Step(1.0 / 60);
    ASSERT_TRUE(Settle(runtime, [&] { return log.Contains("[ADS] unreadable advertisement answer"); }));
    EXPECT_FALSE(box().ad());
    backend.SetAnswer("");
    // Settle() kept game time frozen, so 4.9 s are still too early, and the 0.2 s below bring the
    // total to 5.1 s.
    Steps(4.9);
    EXPECT_EQ(backend.Events("request").size(), 1u);
    Steps(0.2);
    EXPECT_TRUE(Settle(runtime, [&] { return player().isPrepared(); })) << player().error();
    EXPECT_EQ(backend.Events("request").size(), 2u);
}

// A download that is not a whole, sound video is refused with the reason, named by its address, and
// is not kept; the box stays off screen even when asked, and asks for an advertisement again 5 s of
// game time later, showing it once the backend serves a good video.
TEST_F(AdsTest, ABrokenTruncatedOrForeignVideoIsRefusedAndTheBoxAsksAgain) {
    struct Case {
        const char* media;
        const char* reason;
    };
    // The cases differ in the stage at which they fail: the video data, the file's length, its
    // type, an answer with no content, and an address with no route. The last reason is kept short
    // because the rest of that message is not compared.
    const Case cases[] = {
        {"/media/garbled.mp4", "damaged video data"},
        {"/media/cut.mp4", "truncated"},
        {"/media/page.mp4", "not a video file"},
        {"/media/empty.mp4", "download failed (empty answer)"},
        {"/media/none.mp4", "download failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        Engine::LogCapture log;
        Engine::Runtime own;
        const std::string url = backend.Url(c.media);
        backend.SetAnswer(PromoBackend::Answer(url));
        // Earlier cases have left queries in the log, so both counts are taken as differences.
        const size_t before = backend.Events("request").size(), displays = backend.Events("display").size();
        LoadInto(own, "K");
        auto steps = [&](double seconds) {
            for (double t = 0; t + 1e-9 < seconds; t += 1.0 / 30) own.Step(1.0 / 30);
        };
        own.Step(1.0 / 30);
        // Asked for before a video exists. The wish has to survive the refusal, since Show() is
        // not called again in this case.
        box().Show();
        ASSERT_TRUE(Settle(own, [&] { return !player().error().empty(); }));
        EXPECT_NE(player().error().find(c.reason), std::string::npos) << player().error();
        EXPECT_TRUE(log.Contains("[VIDEO] " + url + ": " + player().error()));
        EXPECT_FALSE(std::filesystem::exists(Engine::VideoDownload::CachePath(url))) << "a refused download is not kept";
        steps(1);
        EXPECT_FALSE(box().isShown());
        EXPECT_FALSE(player().isPrepared());

        backend.SetAnswer(PromoBackend::Answer(backend.Url("/media/promo.mp4")));
        // Together with the second above this makes 4.8 s, still short of the delay; the 0.4 s
        // after it lead to 5.2 s.
        steps(3.8);
        EXPECT_EQ(backend.Events("request").size() - before, 1u) << "not before 5 s";
        steps(0.4);
        ASSERT_TRUE(Settle(own, [&] { return player().isPrepared(); })) << player().error();
        EXPECT_EQ(backend.Events("request").size() - before, 2u);
        own.Step(1.0 / 30);
        EXPECT_TRUE(box().isShown()) << "asked for before, shown once prepared";
        Settle(own, [&] { return backend.Events("display").size() > displays; });
        // Exactly one more: the refused video must not have been reported as displayed.
        EXPECT_EQ(backend.Events("display").size(), displays + 1);
    }
}

// The store link comes from the backend: only a plain http or https link is handed to the system's
// opener. Anything else is refused with a warning; the click itself is still reported.
TEST_F(AdsTest, OnlyAWebLinkIsOpenedOnAClick) {
    const auto record = _data / "opened";
    // This script appends, so a link opened twice leaves two lines and fails the comparison.
    std::ofstream(_data / "opener") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
    chmod((_data / "opener").c_str(), 0755);
    Engine::Application::urlOpener((_data / "opener").string());
    struct Case {
        std::string link;
        bool opens;
    };
    // The refused links have another scheme, start like a command-line option, or hold a space or
    // a line break after a good beginning, so looking at the first characters alone does not pass
    // the test.
    const Case cases[] = {
        {"https://store.example/goose-dash?ref=potionshop", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"--new-window https://store.example", false},
        {"https://store.example/a b", false},
        {"https://store.example/\n--help", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        Engine::LogCapture log;
        Engine::Runtime own;
        backend.SetAnswer(PromoBackend::Answer(backend.Url("/media/promo.mp4"), c.link));
        const size_t clicks = backend.Events("click").size();
        // Removed before each case, so a record found later was written by this click.
        std::filesystem::remove(record);
        LoadInto(own, "K");
        own.Step(1.0 / 60);
        ASSERT_TRUE(Settle(own, [&] { return player().isPrepared(); })) << player().error();
        box().Show();
        own.Step(1.0 / 60);
        ASSERT_TRUE(box().isShown());
        box().button->Click();
        // A link that must open is waited for in the record too; for the others the click report
        // ends the wait.
        Settle(own, [&] { return backend.Events("click").size() > clicks && (!c.opens || ReadFile(record) == c.link + "\n"); });
        EXPECT_EQ(backend.Events("click").size(), clicks + 1);
        if (c.opens) {
            EXPECT_EQ(ReadFile(record), c.link + "\n");
        } else {
            // The opener is a process of its own, so one started by mistake gets 100 ms to write
            // its record before the check that there is none.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(std::filesystem::exists(record)) << ReadFile(record);
            EXPECT_TRUE(log.Contains("refused to open the link"));
        }
    }
    Engine::Application::urlOpener("xdg-open");
}

TEST_F(AdsTest, TheRemoveAdsPurchaseTakesTheBoxAwayAndShowStaysQuietAfterwards) {
    Load();
    runtime.Step(1.0 / 60);
    ASSERT_TRUE(Settle(runtime, [&] { return player().isPrepared(); }));
    box().Show();
    Steps(0.1);
    ASSERT_TRUE(box().isShown());
    // The display report travels over HTTP: wait for it, so the count below is not a race.
    ASSERT_TRUE(Settle(runtime, [&] { return backend.Events("display").size() == 1; }));
    // Announcing some other product must leave the box alone; the handler compares the name with
    // the configured one.
    KPManager::instance->inAppManager()->onPurchased().Invoke("another_product");
    EXPECT_TRUE(box().isShown());
    // The box goes at once, in the same way as with Hide(), and so asks for the next advertisement
    // as well.
    KPManager::instance->inAppManager()->onPurchased().Invoke("remove_ads");
    EXPECT_FALSE(box().isShown());
    Settle(runtime, [&] { return backend.Events("request").size() == 2; });
    EXPECT_EQ(backend.Events("request").size(), 2u) << "the next advertisement is requested";

    // The event above took the box away; this call records the purchase, and from then on Show()
    // has no effect even with a prepared video.
    KPManager::instance->dataManager()->BuyAdsShow();
    runtime.Step(1.0 / 60);
    ASSERT_TRUE(Settle(runtime, [&] { return player().isPrepared(); }));
    box().Show();
    Steps(1);
    EXPECT_FALSE(box().isShown());
    // A false result is the success here: the whole quiet period passed without a second report.
    EXPECT_FALSE(Settle(runtime, [&] { return backend.Events("display").size() > 1; }, kQuiet)) << "no second display report";
}

TEST_F(AdsTest, WithoutABackendKeyNothingIsEverSent) {
    Load("");
    // Twelve seconds cover two retry delays of 5 s, so a box that merely asks late would be caught
    // too.
    Steps(12);
    box().Show();
    Steps(1);
    EXPECT_TRUE(backend.log().empty());
    EXPECT_FALSE(box().ad());
    EXPECT_FALSE(box().isShown());
}

// In the shipped main scene the shop screen puts the box up when it opens (once the video is
// prepared) and takes it away when it closes, which asks for the next advertisement; opening the
// shop again shows the box again.
TEST_F(AdsTest, TheShopScreenShowsTheBoxWhenItOpensAndHidesItWhenItCloses) {
    // The game brings its own runtime, and the fixture's stays empty. The backend override set in
    // the constructor leads the shipped scene's requests to the loopback server.
    HeadlessGame game(540, 1170);
    Engine::Runtime& scene = game.runtime();
    Game& root = *KPBehaviour::GAME;
    // The first frame sends the request that Settle() then waits on.
    scene.Step(1.0 / 60);
    ASSERT_TRUE(Settle(scene, [&] { return player().isPrepared(); })) << player().error();
    EXPECT_FALSE(box().isShown()) << "prepared, not yet asked for";

    for (size_t opened = 1; opened <= 2; ++opened) {
        SCOPED_TRACE(opened);
        root.menuGame->bShop->Click();
        ASSERT_TRUE(root.menuShop->gameObject().activeSelf());
        // One frame between the click and the box, as with a direct Show().
        scene.Step(1.0 / 60);
        EXPECT_TRUE(box().isShown());
        EXPECT_TRUE(player().isPlaying());
        EXPECT_TRUE(Settle(scene, [&] { return backend.Events("display").size() == opened; }));

        root.menuShop->bBack->Click();
        EXPECT_FALSE(root.menuShop->gameObject().activeSelf());
        EXPECT_FALSE(box().isShown());
        EXPECT_FALSE(player().isPlaying());
        // One request came from the start of the scene and each closing adds one, so the first
        // round ends at 2 and the second at 3.
        ASSERT_TRUE(Settle(scene, [&] { return backend.Events("request").size() == opened + 1; }));
        EXPECT_NE(backend.Events("request").back().find("&ads_game_key=goose-dash"), std::string::npos) << "names the one shown";
        // The next round expects the box one frame after the click, so the request sent by this
        // closing has to be finished first.
        ASSERT_TRUE(Settle(scene, [&] { return KPManager::instance->requestManager()->trackedCount() == 0; }));
    }
    EXPECT_EQ(backend.Events("display").size(), 2u);
}

TEST(UtilsAds, JsonToObjectReadsTheDataMemberOrNothing) {
    Engine::LogCapture log;
    auto ad = UtilsAds::JsonToObject<AdJson>(R"({"data": {"game_key": "g", "game_id": 3, "link": "https://x.org", "name": "N"}})");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->game_key, "g");
    EXPECT_EQ(ad->game_id, 3);
    // A member missing from the record keeps its default, whereas one of the wrong type, such as
    // the text for game_id below, makes the whole answer unreadable.
    EXPECT_EQ(ad->video, "");
    // The texts fail at different depths: the document itself, a root that is no object, a data
    // member that is missing or no object, a field of the wrong type, and JSON that breaks off.
    // Each must give no record and must not throw.
    for (const char* bad : {"", "null", "[1]", R"({"data": 3})", R"({"other": {}})", R"({"data": {"game_id": "three"}})", "{\"data\": {"})
        EXPECT_FALSE(UtilsAds::JsonToObject<AdJson>(bad)) << bad;
    EXPECT_TRUE(log.Contains("[ADS] unreadable advertisement answer"));
}

}  // namespace
}  // namespace Kappora::GameUtils
