/*
 * Steps the services scene against a loopback backend and checks the session document that
 * analytics builds and posts. The tests report games, advertisements and purchases, then pause or
 * quit the runtime, because either one closes the open session and sends it. A post travels on its
 * own connection, so a test waits for its arrival before it parses what the backend recorded. Some
 * checks need no post and read the live session text or the log instead. The last tests time how
 * long a quit blocks on a post that is still unanswered.
 */
#include <regex>

#include "Engine/Core/Log.h"
#include "Engine/Core/Type.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Device/SystemInfo.h"
#include "BackendFixture.h"

namespace Kappora {
namespace {

using GameUtils::AnalyticsManager;

// Sessions() parses the received bodies afresh on each call and returns them by value, so a test
// keeps the vector, or copies the part it needs, before it looks inside.
class AnalyticsTest : public Testing::BackendFixture {
protected:
    // The documents the backend received, parsed, in arrival order.
    std::vector<Engine::OrderedJson> Sessions() const {
        std::vector<Engine::OrderedJson> out;
        for (const auto& r : backend.received())
            if (r.path == "/v6/analytics/session") out.push_back(Engine::OrderedJson::parse(r.body));
        return out;
    }
    // Engine::OrderedJson iterates in document order, so comparing this list checks the order of
    // the keys as well as their presence.
    static std::vector<std::string> Keys(const Engine::OrderedJson& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }
};

TEST_F(AnalyticsTest, APausedSessionPostsTheWholeDocumentInDeclaredOrder) {
    // Stored before Load so that the sample is already there when the services wake; it comes back
    // below as game_ab_testing.
    Engine::Prefs::SetString("KP_PLAYER_SAMPLE", "1-A");
    Load();
    Frames(12);
    services().OnGameStarted(4);
    Frames(60);  // one second of game time
    services().OnGameFinished(true);
    services().OnGameStarted(5);
    Frames(30);
    services().OnGameFinished(false, 1.5f);
    // The pause is what sends the session; both games are finished by then.
    runtime.Pause(true);
    ASSERT_TRUE(FramesUntilReceived(1));
    const auto sessions = Sessions();
    // An assertion, not an expectation, because the next line indexes the vector.
    ASSERT_EQ(sessions.size(), 1u);
    const Engine::OrderedJson& doc = sessions[0];

    EXPECT_EQ(Keys(doc), (std::vector<std::string>{"device_key", "device_platform", "device_advertising_id", "device_model",
                                                   "device_os_version", "device_memory_size", "device_processor_count",
                                                   "device_processor_frequency", "device_processor_type", "game_key", "game_version",
                                                   "game_ab_testing", "sdk_version", "session"}));
    EXPECT_EQ(doc["device_key"], config->deviceKey());
    EXPECT_EQ(doc["device_platform"], 2);
    EXPECT_EQ(doc["device_advertising_id"], "");
    EXPECT_EQ(doc["device_model"], Engine::SystemInfo::deviceModel());
    EXPECT_EQ(doc["device_memory_size"], Engine::SystemInfo::systemMemorySize());
    EXPECT_TRUE(doc["device_processor_count"].is_number_integer());
    EXPECT_EQ(doc["game_key"], "potionshop");
    EXPECT_EQ(doc["game_ab_testing"], "1-A");
    EXPECT_EQ(doc["sdk_version"], "1.20.0");

    const Engine::OrderedJson& s = doc["session"];
    EXPECT_EQ(Keys(s), (std::vector<std::string>{"key", "is_first", "nb_start", "nb_win", "nb_lose", "playtime", "time_load",
                                                 "time_no_ads", "time_ads", "fps", "fps_no_ads", "fps_ads", "app_tracking_status",
                                                 "push_notif_status", "tenjin", "events", "games", "inApps", "ads_interstitial",
                                                 "ads_rewarded", "ads_banner"}));
    // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(s["key"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(s["is_first"], true);
    // nb_start counts games still open when the session closes, so it is 0 here although two games
    // were started: one moved to nb_win, the other to nb_lose.
    EXPECT_EQ(s["nb_start"], 0);
    EXPECT_EQ(s["nb_win"], 1);
    EXPECT_EQ(s["nb_lose"], 1);
    EXPECT_EQ(s["app_tracking_status"], "");
    // The backend scene has no MmpManager, so there is no attribution record to report.
    EXPECT_TRUE(s["tenjin"].is_null());
    EXPECT_TRUE(s["events"].is_object() && s["events"].empty());
    ASSERT_EQ(s["games"].size(), 2u);
    EXPECT_EQ(Keys(s["games"][0]), (std::vector<std::string>{"level", "score", "status", "playtime"}));
    EXPECT_EQ(s["games"][0]["level"], 4);
    EXPECT_EQ(s["games"][0]["status"], "WIN");
    // Playtime is in milliseconds: 60 frames of 1/60 s make 1000, and the margin of 20 allows for
    // one frame (16.7 ms) more or less.
    EXPECT_NEAR(s["games"][0]["playtime"].get<int>(), 1000, 20);
    EXPECT_EQ(s["games"][1]["status"], "LOSE");
    EXPECT_FLOAT_EQ(s["games"][1]["score"].get<float>(), 1.5f);
    for (const char* list : {"inApps", "ads_interstitial", "ads_rewarded", "ads_banner"}) EXPECT_TRUE(s[list].is_array() && s[list].empty());
    EXPECT_FALSE(analytics().HasSession()) << "dropped after the post";
}

TEST_F(AnalyticsTest, AGameOpenAtThePauseIsReportedAsStartedAndForgottenAfter) {
    Load();
    Frames(1);
    services().OnGameStarted(2);
    Frames(30);
    // The pause posts the session with its unfinished game, and the resume opens an empty one.
    // Both happen without a frame in between.
    runtime.Pause(true);
    runtime.Pause(false);
    services().OnGameFinished(true);  // the record went with the old session
    Frames(1);
    // Each post has its own connection, so two posts can reach the backend in either order: the
    // first one is in before the second is sent.
    ASSERT_TRUE(FramesUntilReceived(1));
    runtime.Pause(true);
    ASSERT_TRUE(FramesUntilReceived(2));
    const auto sessions = Sessions();
    const auto& first = sessions[0]["session"];
    EXPECT_EQ(first["nb_start"], 1);
    ASSERT_EQ(first["games"].size(), 1u);
    EXPECT_EQ(first["games"][0]["status"], "START");
    // 30 frames of 1/60 s are 500 ms, counted up to the pause although the game never finished.
    EXPECT_NEAR(first["games"][0]["playtime"].get<int>(), 500, 20);
    const auto& second = sessions[1]["session"];
    EXPECT_NE(second["key"], first["key"]) << "a resume opens a new session";
    EXPECT_TRUE(second["games"].empty());
    // The finish reported after the resume found no open game, so it adds neither a record nor a
    // win.
    EXPECT_EQ(second["nb_win"], 0);
}

TEST_F(AnalyticsTest, LoadTimeAndFrameRatesCoverTheWholeProcessAtAnyFrameRate) {
    // The first ten frames are loading time and the later ones give the rate. With dt 0.25,
    // loading is 10 x 0.25 = 2.5 s, reported as 2, and the 4 later frames last 1 s, so fps is 4.
    // With dt 0.75, 4 frames in 3 s are 1.33, reported as 1.
    const struct {
        double dt;
        int laterFrames;
        int timeLoad;   // ten frames, rounded half to even
        int fps;
    } cases[] = {
        {0.25, 4, 2, 4},      // 2.5 s of loading rounds down to 2
        {0.75, 4, 8, 1},      // 7.5 s rounds up to 8; 4 frames in 3 s
        {1.0 / 30, 90, 0, 30},
        {1.0 / 144, 288, 0, 144},
    };
    // Load() is not used, because each case builds its own runtime; the backend and the address
    // are set up here once for all cases.
    backend.Start();
    config->RequestUrlProd = backend.Url("/v");
    size_t posted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        // A store for each case keeps saved values from reaching the next one. It is declared
        // outside the inner block so that it outlives the runtime that uses it.
        auto store = Engine::Store::InMemory();
        Engine::Store::Current(store.get());
        {
            Engine::Runtime run;  // a process of its own
            auto roots = Engine::SceneFile::ParseScene("backend.scene.json", Testing::kBackendScene);
            roots[0]->GetComponent<GameUtils::KPManager>()->kpConfig = config;
            run.AdoptAll(std::move(roots));
            for (int i = 0; i < 10 + c.laterFrames; ++i) run.Step(c.dt);
            EXPECT_EQ(analytics().GetFpsAds(), 0);
            // Quitting posts the session, just as a pause does.
            run.Quit();
        }
        // The backend keeps the posts of earlier cases, so the number waited for grows by one each
        // time, and the last document is the one of this case.
        ASSERT_TRUE(backend.WaitForReceived(++posted));
        const Engine::OrderedJson s = Sessions().back()["session"];
        EXPECT_EQ(s["time_load"], c.timeLoad);
        EXPECT_EQ(s["fps"], c.fps);
        EXPECT_EQ(s["fps_no_ads"], c.fps) << "no advertisement was shown";
        EXPECT_EQ(s["fps_ads"], 0);
        EXPECT_EQ(s["time_ads"], 0);
    }
    // The last case's store is gone by now, so the fixture's own store is made current again
    // before teardown.
    Engine::Store::Current(_store.get());
}

TEST_F(AnalyticsTest, SessionFiguresAreRoundedHalfToEvenAndZeroBeforeAnyCountedFrame) {
    // Exact halves go to the even neighbour, so 1.5 and 2.5 both give 2, while 2.4999 is no tie
    // and rounds down in the usual way.
    for (const auto& [x, rounded] : std::vector<std::pair<double, double>>{
             {0.5, 0}, {1.5, 2}, {2.5, 2}, {2.4999, 2}, {3.5, 4}, {59.5, 60}, {60.5, 60}, {0.0, 0}}) {
        EXPECT_EQ(AnalyticsManager::RoundHalfToEven(x), rounded) << x;
    }
    Load();
    Frames(5, 0.25);  // still loading: 1.25 s
    runtime.Pause(true);
    ASSERT_TRUE(FramesUntilReceived(1));
    const Engine::OrderedJson s = Sessions()[0]["session"];
    EXPECT_EQ(s["time_load"], 1);
    // Five frames are fewer than the ten of loading, so no frame has been counted, and the rates
    // must come out as 0 rather than as a division by zero.
    for (const char* key : {"fps", "fps_no_ads", "fps_ads", "time_ads", "time_no_ads"}) EXPECT_EQ(s[key], 0) << key;
}

TEST_F(AnalyticsTest, EventsCountByNameInTheOrderTheyCame) {
    Load();
    Frames(1);
    analytics().RewardedShow();
    analytics().InterstitialShow();
    analytics().RewardedShow();
    analytics().InAppBought("gems", 1.99f, "FR");
    // The raw text is searched because the order matters: rewarded_show came first and keeps its
    // place when its count rises to 2 after the other event.
    EXPECT_EQ(analytics().GetSessionJson().find(R"("events":{"rewarded_show":2,"interstitial_show":1})") != std::string::npos, true)
        << analytics().GetSessionJson();
    // The searched text stops right after 1.99, so further digits from the float price would still
    // match.
    EXPECT_NE(analytics().GetSessionJson().find(R"("inApps":[{"id":"gems","price":1.99)"), std::string::npos);
}

TEST_F(AnalyticsTest, OnlyTheFirstLaunchIsFirst) {
    Engine::Prefs::SetInt("KP_PLAYER_LAUNCH_COUNT", 1);  // a run before this one
    Load();
    Frames(1);
    runtime.Pause(true);
    ASSERT_TRUE(FramesUntilReceived(1));
    EXPECT_EQ(Sessions()[0]["session"]["is_first"], false);
}

TEST_F(AnalyticsTest, DebugModeLogsEveryChange) {
    // The flag is static, so it can be set before the scene exists, which lets the session's
    // opening be logged too. The fixture's destructor clears it for the next test.
    AnalyticsManager::SHOW_DEBUG = true;
    Engine::LogCapture log;
    Load();
    Frames(1);
    services().OnGameStarted(1);
    size_t lines = 0;
    // rfind with position 0 matches at the start of the line alone, and the comparison adds 1 or 0
    // to the count.
    for (const auto& line : log.lines()) lines += line.text.rfind("DebugSession {\"key\":", 0) == 0;
    EXPECT_EQ(lines, 2u) << "the session's opening and the game's start";
}

TEST_F(AnalyticsTest, TheQuitWaitsForTheLastPost) {
    sessionHandler = [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("{}", "application/json");
    };
    Load();
    Frames(1);
    const auto start = std::chrono::steady_clock::now();
    runtime.Quit();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The handler takes 300 ms; the bound is slightly lower to leave room for timer differences.
    EXPECT_GE(waited, 0.28) << "the quit returned before the backend answered";
    EXPECT_LT(waited, 2.0);
    ASSERT_TRUE(backend.WaitForReceived(1));
    EXPECT_EQ(Sessions().size(), 1u);
}

TEST_F(AnalyticsTest, APausesPostStillOnItsWayAtTheQuitIsWaitedForToo) {
    sessionHandler = [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("{}", "application/json");
    };
    Load();
    Frames(1);
    runtime.Pause(true);  // posts; the window is closed right after
    const auto start = std::chrono::steady_clock::now();
    runtime.Quit();       // no session is open: nothing new to post
    // The post is already under way when the clock starts, so part of the 300 ms may have passed;
    // hence a lower bound than in the test above.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.2);
    ASSERT_TRUE(backend.WaitForReceived(1));
    EXPECT_EQ(Sessions().size(), 1u);
}

TEST_F(AnalyticsTest, TheQuitGivesUpOnABackendThatNeverAnswers) {
    // The answer is held back until Release() at the end, so the quit can return only through its
    // own time limit, which the bounds place between 1.5 and 4 s.
    sessionHandler = [this](const httplib::Request&, httplib::Response&) { backend.Hold(); };
    Load();
    Frames(1);
    const auto start = std::chrono::steady_clock::now();
    runtime.Quit();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 1.5);
    EXPECT_LT(waited, 4.0);
    backend.Release();
}

}  // namespace
}  // namespace Kappora
