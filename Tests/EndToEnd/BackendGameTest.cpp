// The game program against backends: the real development backend receives the sessions that two
// autoplayed levels, a pause and a quit imply; a backend that is down, fails or never answers leaves
// the game playing on at full pace and its saved progress whole.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "BackendProcess.h"
#include "Program.h"
#include "Tests/Support/TestHttpServer.h"

namespace {

using EndToEnd::RunProgram;
using EndToEnd::TempDir;
using Json = nlohmann::ordered_json;

// After the autoplayer's levels: a pause, a resume and a quit, seconds apart.
const char* const PAUSE_RESUME_QUIT =
    R"([{"t": 0.5, "pause": true}, {"t": 1.5, "pause": false}, {"t": 3.5, "quit": true}])";
// Passed to --autoplay and built into the checks: with 2, the run must log two star counts, and
// the first session must hold levels 1 and 2 finished and level 3 open.
constexpr int LEVELS = 2;

struct Played {
    EndToEnd::Run run;
    Json state;
    std::vector<int> stars;  // per autoplayed level, from the player's log
};

// Runs the program to its end with a fixed seed and gathers its three results: the process
// outcome, the state dump and the stars read from its log. The data directory stays behind, so
// Prefs can read afterwards what the run saved.
Played Play(const TempDir& data, const std::string& backend) {
    const auto script = data.path() / "script.json";
    const auto dump = data.path() / "state.json";
    std::ofstream(script) << PAUSE_RESUME_QUIT;
    Played played;
    played.run = RunProgram(
        {"--headless", "--seed", "7", "--data-dir", data.str(), "--backend", backend, "--advertising-id", "ad-e2e",
         "--autoplay", std::to_string(LEVELS), "--script", script.string(), "--dump-state", dump.string()},
        120);
    std::ifstream in(dump);
    // With exceptions off, an absent or malformed dump gives a discarded value, so a test can
    // still report the exit code and the error output first.
    played.state = Json::parse(in, nullptr, false);
    // Captures the star digit alone: "autoplay: took 120 coins for 2 stars" adds 2 to stars. Each
    // match gives one entry, in the order of the log.
    static const std::regex took(R"(autoplay: took \d+ coins for (\d) stars)");
    // Named and kept, because the matches below point into this string. Joining both streams makes
    // the search independent of which one the player logs to.
    const std::string log = played.run.out + played.run.err;
    for (std::sregex_iterator m(log.begin(), log.end(), took), end; m != end; ++m)
        played.stars.push_back(std::stoi((*m)[1]));
    return played;
}

// Asks a second run of the program on the same directory, so the answer comes from what was saved
// and not from the first run's memory. Uses EXPECT because an ASSERT cannot stand in a function
// that returns a value.
Json Prefs(const TempDir& data) {
    const auto run = RunProgram({"--data-dir", data.str(), "--print-prefs"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return Json::parse(run.out, nullptr, false);
}

// The keys come in document order, since ordered_json keeps the order in which they were parsed.
// Comparing them with the lists below therefore checks the order as well as the names, and an
// extra key fails too.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// The pattern asks for lower-case hex, the version digit 4 and a variant digit of 8, 9, a or b: a
// third group 4c1e and a fourth 9d02 pass, while 1c1e or cd02 fail. The type test comes first
// because get<std::string> throws on anything else.
bool IsGuid4(const Json& value) {
    static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return value.is_string() && std::regex_match(value.get<std::string>(), guid);
}

// Must match the posted document key for key and in this order; a field added to the document has
// to be added here at the same place.
const std::vector<std::string> APP_KEYS = {"device_key",
                                           "device_platform",
                                           "device_advertising_id",
                                           "device_model",
                                           "device_os_version",
                                           "device_memory_size",
                                           "device_processor_count",
                                           "device_processor_frequency",
                                           "device_processor_type",
                                           "game_key",
                                           "game_version",
                                           "game_ab_testing",
                                           "sdk_version",
                                           "session"};
const std::vector<std::string> SESSION_KEYS = {"key",
                                               "is_first",
                                               "nb_start",
                                               "nb_win",
                                               "nb_lose",
                                               "playtime",
                                               "time_load",
                                               "time_no_ads",
                                               "time_ads",
                                               "fps",
                                               "fps_no_ads",
                                               "fps_ads",
                                               "app_tracking_status",
                                               "push_notif_status",
                                               "tenjin",
                                               "events",
                                               "games",
                                               "inApps",
                                               "ads_interstitial",
                                               "ads_rewarded",
                                               "ads_banner"};
const std::vector<std::string> GAME_KEYS = {"level", "score", "status", "playtime"};

// What every document of this run carries, whatever its session.
void ExpectDeviceAndGame(const Json& document, const Json& prefs) {
    EXPECT_EQ(Keys(document), APP_KEYS);
    EXPECT_TRUE(document["device_key"].is_string() && !document["device_key"].get<std::string>().empty());
    EXPECT_EQ(document["device_platform"], 2);
    EXPECT_EQ(document["device_advertising_id"], "ad-e2e");
    for (const char* text : {"device_model", "device_os_version", "device_processor_type"})
        EXPECT_TRUE(document[text].is_string() && !document[text].get<std::string>().empty()) << text;
    for (const char* count : {"device_memory_size", "device_processor_count"})
        EXPECT_TRUE(document[count].is_number_integer() && document[count] > 0) << count;
    EXPECT_TRUE(document["device_processor_frequency"].is_number_integer());
    EXPECT_EQ(document["game_key"], "potionshop");
    EXPECT_EQ(document["game_version"], POTIONSHOP_VERSION);
    EXPECT_EQ(document["game_ab_testing"], prefs["KP_PLAYER_SAMPLE"]) << "the sample drawn and kept for good";
    EXPECT_EQ(document["sdk_version"], "1.20.0");

    const Json& session = document["session"];
    // Fatal, because the reads below use operator[] on a const Json, which needs the key to exist.
    // It leaves only this function; the calling loop goes on to the next document.
    ASSERT_EQ(Keys(session), SESSION_KEYS);
    EXPECT_TRUE(IsGuid4(session["key"])) << session["key"];
    EXPECT_EQ(session["is_first"], true) << "every session of a fresh install's first run";
    for (const char* count : {"nb_start", "nb_win", "nb_lose", "playtime", "time_load", "time_no_ads", "time_ads",
                              "fps", "fps_no_ads", "fps_ads"})
        EXPECT_TRUE(session[count].is_number_integer()) << count;
    // Every frame of a headless run lasts 1/60 s: the first ten are the load, every later one counts.
    EXPECT_EQ(session["time_load"], 0);
    EXPECT_EQ(session["fps"], 60);
    EXPECT_EQ(session["fps_no_ads"], 60);
    EXPECT_TRUE(session["fps_ads"] == 0 || session["fps_ads"] == 60);
    EXPECT_EQ(session["app_tracking_status"], "");
    EXPECT_EQ(session["push_notif_status"], "");
    // The desktop attribution SDK starts with advertisements and answers the packaged organic install.
    ASSERT_TRUE(session["tenjin"].is_object()) << session["tenjin"];
    EXPECT_EQ(session["tenjin"]["is_init"], true);
    EXPECT_EQ(session["tenjin"]["ad_network"], "organic");
    EXPECT_EQ(session["tenjin"]["clicked_tenjin_link"], false);
    EXPECT_EQ(session["tenjin"]["is_first_session"], true);
    EXPECT_EQ(session["tenjin"]["campaign_id"], nullptr) << "a key the answer lacks stays empty";
    EXPECT_TRUE(session["events"].is_object());
    for (const char* list : {"inApps", "ads_interstitial", "ads_rewarded", "ads_banner"})
        EXPECT_TRUE(session[list].is_array()) << list;
    EXPECT_TRUE(session["inApps"].empty());
}

// Plays against the real backend and then reads the stored sessions back over HTTP. The backend is
// declared after data, so it is stopped before the folder it writes to is given up.
TEST(BackendGame, TwoLevelsAPauseAResumeAndTheQuitPostTheirSessionsToTheDevelopmentBackend) {
    TempDir data;
    EndToEnd::BackendProcess backend(data.path());
    const Played played = Play(data, backend.baseUrl() + "/v");
    ASSERT_EQ(played.run.exitCode, 0) << played.run.err;
    ASSERT_EQ(played.stars.size(), static_cast<size_t>(LEVELS)) << played.run.err;
    const Json prefs = Prefs(data);

    httplib::Client client("127.0.0.1", backend.port());
    auto stored = client.Get("/sessions.json");
    ASSERT_TRUE(stored);
    const Json documents = Json::parse(stored->body);
    ASSERT_EQ(documents.size(), 2u) << "one session ended by the pause, one by the quit\n" << backend.log();
    for (const Json& document : documents) {
        SCOPED_TRACE(document.dump());
        ExpectDeviceAndGame(document, prefs);
    }

    // The first session: the two levels with their results, and the third level open at the pause.
    const Json& first = documents[0]["session"];
    const Json& games = first["games"];
    ASSERT_EQ(games.size(), 3u) << games;
    // Stars of 3 and 1 would give wins 1 and losses 1, with the statuses WIN and LOSE. played_ms
    // sums the finished levels only, so it is a lower bound for the session's own time.
    int wins = 0, losses = 0, played_ms = 0;
    for (int i = 0; i < LEVELS; ++i) {
        SCOPED_TRACE(games[i].dump());
        EXPECT_EQ(Keys(games[i]), GAME_KEYS);
        EXPECT_EQ(games[i]["level"], i + 1);
        EXPECT_TRUE(games[i]["score"].is_number());
        EXPECT_EQ(games[i]["score"].get<double>(), 0.0);
        const bool won = played.stars[i] >= 2;  // two stars or more win a level
        EXPECT_EQ(games[i]["status"], won ? "WIN" : "LOSE") << played.stars[i] << " stars";
        (won ? wins : losses)++;
        EXPECT_GT(games[i]["playtime"].get<int>(), 6000) << "a level takes longer than its six seconds of stirring";
        played_ms += games[i]["playtime"].get<int>();
    }
    EXPECT_EQ(games[2]["level"], LEVELS + 1);
    EXPECT_EQ(games[2]["status"], "START");
    EXPECT_GT(games[2]["playtime"].get<int>(), 0) << "a game still open at the end carries its time so far";
    // Each game counts under its latest status alone: the open third level is the 1 here, and with
    // the wins and losses the three counts add up to 3.
    EXPECT_EQ(first["nb_start"], 1);
    EXPECT_EQ(first["nb_win"], wins);
    EXPECT_EQ(first["nb_lose"], losses);
    EXPECT_GE(first["playtime"].get<int>(), played_ms);
    // This field is in seconds while played_ms is in milliseconds. For 15400 ms the division gives
    // 15, and one second of slack, which leaves room for the uncounted load frames, makes the
    // bound 14.
    EXPECT_GE(first["time_no_ads"].get<int>(), played_ms / 1000 - 1);

    // The second session, from the resume to the quit: a new key, no game, the frame totals since launch.
    const Json& second = documents[1]["session"];
    EXPECT_NE(second["key"], first["key"]);
    EXPECT_TRUE(second["games"].empty()) << "the level open at the pause is no longer tracked";
    EXPECT_EQ(second["nb_start"], 0);
    EXPECT_EQ(second["nb_win"], 0);
    EXPECT_EQ(second["nb_lose"], 0);
    // The script leaves about two seconds between the resume at 1.5 and the quit at 3.5, against
    // two levels of more than six seconds each, so this session must be the shorter one.
    EXPECT_GT(second["playtime"].get<int>(), 0);
    EXPECT_LT(second["playtime"].get<int>(), first["playtime"].get<int>());
    EXPECT_GE(second["time_no_ads"].get<int>(), first["time_no_ads"].get<int>());
    EXPECT_EQ(documents[1]["device_key"], documents[0]["device_key"]);

    // The page lists both.
    const std::string page = client.Get("/")->body;
    for (const Json& document : documents)
        EXPECT_NE(page.find(document["session"]["key"].get<std::string>()), std::string::npos);
}

enum class Failure { Down, Answers500, HoldsTheConnection };

class FailingBackend : public ::testing::TestWithParam<Failure> {};

TEST_P(FailingBackend, TheGamePlaysOnWithNoFrameWaitingAndLosesNothingSaved) {
    Testing::TestHttpServer server;
    // Runs on the server's side while Play blocks the test, and captures server by reference. A
    // held request also ends in a 500 if it is ever answered.
    auto answer = [&](const httplib::Request&, httplib::Response& response) {
        if (GetParam() == Failure::HoldsTheConnection) server.Hold(std::chrono::seconds(30));
        response.status = 500;
        response.set_content("{\"error\": \"failing on purpose\"}", "application/json");
    };
    server.server.Post(".*", answer);
    server.server.Get(".*", answer);
    // Serves the Down case: the server object exists but is not started, and the port comes from
    // FreePort, which has closed it again.
    std::string base = "http://127.0.0.1:" + std::to_string(EndToEnd::FreePort()) + "/v";
    if (GetParam() != Failure::Down) {
        server.Start();
        base = server.Url("/v");
    }

    TempDir data;
    const auto started = std::chrono::steady_clock::now();
    const Played played = Play(data, base);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Called ahead of the first ASSERT, so it runs whatever the checks below decide.
    server.Release();
    ASSERT_EQ(played.run.exitCode, 0) << played.run.err;
    EXPECT_EQ(played.stars.size(), static_cast<size_t>(LEVELS)) << "the levels are played through\n" << played.run.err;

    // No frame waits for the network: the slowest frame stays far below a connection's or the quit's wait.
    ASSERT_TRUE(played.state.contains("run")) << played.state.dump();
    EXPECT_LT(played.state["run"]["longest_frame_ms"].get<double>(), 1000.0) << played.state["run"];
    // The limit covers the whole run, with start-up and both levels, so it leaves the quit less
    // than 60 s.
    if (GetParam() == Failure::HoldsTheConnection) {
        EXPECT_LT(seconds, 60.0) << "the quit waits for the last post for a bounded time only";
    }
    if (GetParam() == Failure::Answers500) {
        // The base address ends in /v and the game completes it to /v6, so the full path is
        // compared. Each comparison adds 1 or 0; requests to other paths do not count.
        size_t posts = 0;
        for (const auto& r : server.received()) posts += r.path == "/v6/analytics/session";
        EXPECT_EQ(posts, 2u) << "the pause and the quit each post once, with no retry";
    }

    // The saved game is whole: what the run ended with is what a restart reads.
    const Json prefs = Prefs(data);
    EXPECT_EQ(played.state["level"], LEVELS + 1);
    EXPECT_EQ(prefs["LEVEL1"], played.state["level"]);
    EXPECT_EQ(prefs["COINS"], played.state["coins"]);
    // A stock named A is looked up as ItemA. One without a saved entry is skipped, not failed, so
    // this loop checks agreement and not that every stock was saved.
    for (const auto& [name, amount] : played.state["stocks"].items())
        if (prefs.contains("Item" + name)) EXPECT_EQ(prefs["Item" + name], amount) << name;
}

INSTANTIATE_TEST_SUITE_P(BackendGame, FailingBackend,
                         ::testing::Values(Failure::Down, Failure::Answers500, Failure::HoldsTheConnection),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                             // Turns the parameter into the last part of the test's name; these
                             // names must be unique and use letters, digits or underscores. The
                             // default branch serves the last mode and gives every path a return.
                             switch (info.param) {
                                 case Failure::Down:
                                     return "Down";
                                 case Failure::Answers500:
                                     return "Answers500";
                                 default:
                                     return "HoldsTheConnection";
                             }
                         });

}  // namespace
