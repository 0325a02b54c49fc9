// The game program against a loopback backend: --backend aims its requests, the quit posts the
// last session, and --import-settings rewrites a settings asset from the backend's answer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "Program.h"
#include "Tests/Support/TestHttpServer.h"

namespace {

using EndToEnd::RunProgram;
using EndToEnd::TempDir;

// Runs the real program for 90 frames and checks what arrived once it has exited, so the post must
// be finished before the process ends.
TEST(BackendClient, TheQuitPostsTheSessionToTheBackendGivenOnTheCommandLine) {
    Testing::TestHttpServer backend;
    // The route is set before Start, so it is in place for the first request. The empty object is
    // enough of an answer for the run to succeed.
    backend.server.Post("/v6/analytics/session", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    backend.Start();
    TempDir data;
    // The address given ends in /v, and the post then arrives under /v6: the program supplies the
    // rest of the path.
    const auto run = RunProgram({"--headless", "--data-dir", data.str(), "--frames", "90", "--backend", backend.Url("/v"),
                                 "--advertising-id", "ad-e2e-1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Testing::TestHttpServer::Received> received;
    // Keeps only the session posts, so other requests from the program do not disturb the count of
    // one.
    for (const auto& r : backend.received())
        if (r.path == "/v6/analytics/session") received.push_back(r);
    ASSERT_EQ(received.size(), 1u) << run.err;
    EXPECT_EQ(received[0].contentType, "application/json");
    const auto doc = nlohmann::ordered_json::parse(received[0].body);
    EXPECT_EQ(doc["device_advertising_id"], "ad-e2e-1") << "answered after the first frame, kept, and sent at the session's end";
    EXPECT_EQ(doc["game_key"], "potionshop");
    ASSERT_EQ(doc["session"]["games"].size(), 1u);
    EXPECT_EQ(doc["session"]["games"][0]["status"], "START") << "the first level is still being played at the quit";
    EXPECT_EQ(doc["session"]["nb_start"], 1);
    EXPECT_NE(run.err.find("[REQUEST][POST] " + backend.Url("/v6/analytics/session") + " = {\"device_key\":"), std::string::npos);
}

// Two runs against the same asset: a malformed answer must leave the file byte for byte as it was,
// and a good one must fill in fields.
TEST(BackendClient, ImportSettingsRewritesTheAssetOrLeavesItAlone) {
    Testing::TestHttpServer backend;
    std::string answer = R"({"data": {"name": "Potion Shop", "ios_key": "42", "mmps": {"adjust": {"active": true, "app_token": "tok"}}}})";
    // The pattern is a regular expression, hence the escaped dots. The handler captures answer by
    // reference, so a new value assigned before a run is what that run receives.
    backend.server.Get(R"(/v6/games/setting/potionshop/com\.kappora\.potionshop)",
                       [&](const httplib::Request&, httplib::Response& res) { res.set_content(answer, "application/json"); });
    backend.Start();
    TempDir dir;
    const auto asset = dir.path() / "KPConfigData.asset.json";
    const std::string original = R"({"type": "KPConfig", "fields": {"gameKpId": "potionshop"}})";
    std::ofstream(asset) << original;
    // Opens the file anew on each call, so it sees what the program wrote.
    const auto read = [&] {
        std::ifstream in(asset);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };

    // Valid JSON whose data is a number instead of an object, so the refusal comes from the shape
    // and not from the parser.
    answer = "{\"data\": 3}";
    auto run = RunProgram({"--import-settings", asset.string(), "--backend", backend.Url("/v")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("malformed"), std::string::npos) << run.err;
    EXPECT_EQ(read(), original);

    answer = R"({"data": {"name": "Potion Shop", "ios_key": "42", "mmps": {"adjust": {"active": true, "app_token": "tok"}}}})";
    run = RunProgram({"--import-settings", asset.string(), "--backend", backend.Url("/v")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The answer's names change on the way: ios_key becomes appleId, and the app_token under
    // adjust becomes MmpAdjustAppToken. The field gameKpId is not in the answer and must survive
    // the rewrite.
    const auto fields = nlohmann::json::parse(read())["fields"];
    EXPECT_EQ(fields["appleId"], "42");
    EXPECT_EQ(fields["MmpAdjustAppToken"], "tok");
    EXPECT_EQ(fields["gameKpId"], "potionshop");
}

}  // namespace
