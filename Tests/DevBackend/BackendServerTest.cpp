/*
 * Drives the backend through HTTP as a game, an ad client or a browser would, then checks both the
 * answers and what the store holds. Each test owns a RunningBackend with an empty store, so counts
 * start at zero and no test depends on another. Records that have no posting route in these tests,
 * such as promos and settings, are put straight into the store. The requests are synchronous, so
 * an answer in hand means that the next check can follow at once.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "BackendFixture.h"

namespace {

using Json = nlohmann::json;
using DevBackendTest::KeyFor;
using DevBackendTest::RunningBackend;
using DevBackendTest::ValidSession;

// Text that is not JSON gives a discarded value rather than an exception. The result must hold a
// response, because it is dereferenced here.
Json Body(const httplib::Result& result) { return Json::parse(result->body, nullptr, false); }

TEST(BackendServer, StoresAPostedSessionOnceByItsKey) {
    RunningBackend backend;
    const std::string text = ValidSession(KeyFor(1)).dump();
    auto first = backend.PostSession(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(Body(first)["stored"], true);

    // The same document again (a client's retry) changes nothing; another one under the key is a conflict.
    auto again = backend.PostSession(text);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(Body(again)["stored"], false);
    // Only nb_win differs, 2 in place of 1, so the 409 shows that the content is compared and not
    // just the key.
    auto other = ValidSession(KeyFor(1));
    other["session"]["nb_win"] = 2;
    EXPECT_EQ(backend.PostSession(other.dump())->status, 409);

    EXPECT_EQ(backend.store().SessionCount(), 1);
    // Stored as received, byte for byte, so key order and number forms stay what the game wrote.
    auto documents = backend.Client().Get("/sessions.json");
    // Raw text is compared, not parsed values, so a server that parsed and wrote the document
    // again could fail here even with equal data.
    EXPECT_EQ(documents->body, "[" + text + "]");
}

TEST(BackendServer, RefusesBadPostsWith400AndStoresNothing) {
    RunningBackend backend;
    auto wrongType = ValidSession(KeyFor(2));
    wrongType["session"]["games"][1]["level"] = "2";
    // Each body is paired with a part of the error it must cause. The last one is edited as text,
    // with a second device_key inserted just after the opening brace, because a JSON object in
    // memory cannot hold a key twice.
    const std::vector<std::pair<std::string, std::string>> posts = {
        {"{\"device_key\": ", "not valid JSON"},
        {"", "not valid JSON"},
        {"[]", "expected an object"},
        {wrongType.dump(), "session.games[1].level: expected a whole number"},
        {ValidSession(KeyFor(3)).dump().insert(1, "\"device_key\": \"twice\", "), "appears twice"},
    };
    for (const auto& [body, expected] : posts) {
        auto result = backend.PostSession(body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << body;
        EXPECT_NE(Body(result)["error"].get<std::string>().find(expected), std::string::npos) << result->body;
    }
    EXPECT_EQ(backend.store().SessionCount(), 0);
}

TEST(BackendServer, TakesBodiesUpTo1MiBAndRefusesLargerOnes) {
    RunningBackend backend;
    // Pads a valid document to exactly size bytes without changing its meaning. The size must be
    // at least the document's own length, or the unsigned subtraction wraps round.
    auto padded = [](int n, size_t size) {
        std::string text = ValidSession(KeyFor(n)).dump();
        text.insert(text.size() - 1, size - text.size(), ' ');  // white space before the last brace
        return text;
    };
    const size_t limit = DevBackend::BackendServer::MAX_BODY;
    // The limit itself is still accepted; one byte more is refused, which pins the comparison at
    // its edge.
    EXPECT_EQ(backend.PostSession(padded(1, limit))->status, 200);
    auto over = backend.PostSession(padded(2, limit + 1));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 400);
    EXPECT_EQ(Body(over)["error"], "the body is larger than 1 MiB");

    // Sent in chunks, with no length announced: counted as it arrives.
    const std::string big = padded(3, 3 * limit);
    auto chunked = backend.Client().Post(
        "/v6/analytics/session",
        [&](size_t offset, httplib::DataSink& sink) {
            // Each call sends at most 64 KiB from the given offset, so 3 MiB takes 48 calls. The
            // last piece ends at the end of the text, and done() then closes the body.
            sink.write(big.data() + offset, std::min<size_t>(64 * 1024, big.size() - offset));
            if (offset + 64 * 1024 >= big.size()) sink.done();
            return true;
        },
        "application/json");
    ASSERT_TRUE(chunked);
    EXPECT_EQ(chunked->status, 400);
    // Only the body of exactly the limit was kept.
    EXPECT_EQ(backend.store().SessionCount(), 1);
}

// Lists two games besides the asking one, potionshop, whose own promo must not be offered to it. A
// new fixture, and so a new backend, is made for each test.
class CrossPromotion : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        for (const auto& promo :
             {DevBackend::Promo{3, "goosechase", 2, "https://example.com/goose", "goose.mp4", "Goose Chase"},
              DevBackend::Promo{5, "potionshop", 1, "https://example.com/potion", "potion.mp4", "Potion Shop"},
              DevBackend::Promo{7, "broomrace", 4, "https://example.com/broom", "https://cdn.example.com/b.mp4",
                                "Broom Race"}})
            ASSERT_TRUE(backend.store().PutPromo(promo, &why)) << why;
    }
    // The extra text lands directly after device_advertising_id=, so it must begin with & to add
    // parameters; otherwise it becomes the value of that id.
    std::string Query(const std::string& device, const std::string& extra = "") const {
        return "?&game_key=potionshop&game_version=1.0.0&game_ab_testing=1-control&device_platform=2&device_key=" +
               device + "&device_advertising_id=" + extra;
    }
    RunningBackend backend;
};

TEST_F(CrossPromotion, AnswersAnotherGamesRecordLeastShownToTheDevice) {
    auto first = backend.Client().Get("/v6/ads/request" + Query("D1"));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    // Parsed as ordered so that the key order of the answer can be checked; the plain type would
    // sort the keys.
    const auto data = nlohmann::ordered_json::parse(first->body).at("data");
    std::vector<std::string> keys;
    for (const auto& [key, value] : data.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"game_key", "game_id", "video_id", "device_id", "link", "video", "name"}));
    EXPECT_EQ(data["game_key"], "goosechase");
    EXPECT_EQ(data["game_id"], 2);
    EXPECT_EQ(data["video_id"], 3);
    EXPECT_EQ(data["link"], "https://example.com/goose");
    // A bare file name in the promo comes back as a full address under the server's own media
    // path.
    EXPECT_EQ(data["video"], backend.baseUrl() + "/media/goose.mp4");
    EXPECT_EQ(data["name"], "Goose Chase");
    const int device = data["device_id"];

    // Once that video was displayed to the device, the other game's comes next; its full URL is kept.
    const std::string ads =
        "&ads_game_key=goosechase&ads_game_id=2&ads_device_id=" + std::to_string(device) + "&ads_video_id=3";
    EXPECT_EQ(backend.Client().Get("/v6/ads/display" + Query("D1", ads))->status, 200);
    // Device D1 has now seen video 3 once and video 7 never, so 7 wins. Video 5 has no displays
    // either but belongs to the asking game.
    auto second = Body(backend.Client().Get("/v6/ads/request" + Query("D1", ads)))["data"];
    EXPECT_EQ(second["video_id"], 7);
    EXPECT_EQ(second["video"], "https://cdn.example.com/b.mp4");
    EXPECT_EQ(second["device_id"], device);
    // Another device has its own id and its own history.
    auto stranger = Body(backend.Client().Get("/v6/ads/request" + Query("D2")))["data"];
    EXPECT_NE(stranger["device_id"], device);
    // D2 has seen neither video, so the display to D1 must not count against 3 here.
    EXPECT_EQ(stranger["video_id"], 3);
}

TEST_F(CrossPromotion, CountsDisplaysAndClicksOfKnownVideos) {
    // Returns just the status; a request that got no response would be dereferenced, so the server
    // must be up.
    auto get = [&](const std::string& path) { return backend.Client().Get(path)->status; };
    // The one valid request in this test. It is answered with video 3 and gives that promo its
    // single request below.
    backend.Client().Get("/v6/ads/request" + Query("D1"));
    EXPECT_EQ(get("/v6/ads/display" + Query("D1", "&ads_video_id=3")), 200);
    // D2 never asked for a video, yet its display counts: totals are per video, over all devices.
    EXPECT_EQ(get("/v6/ads/display" + Query("D2", "&ads_video_id=3")), 200);
    EXPECT_EQ(get("/v6/ads/click" + Query("D1", "&ads_video_id=3")), 200);
    // A well-formed id that is not listed gives 404, while an id with trailing letters or no id at
    // all gives 400.
    EXPECT_EQ(get("/v6/ads/click" + Query("D1", "&ads_video_id=9")), 404);
    EXPECT_EQ(get("/v6/ads/click" + Query("D1", "&ads_video_id=3x")), 400);
    EXPECT_EQ(get("/v6/ads/click" + Query("D1")), 400);
    EXPECT_EQ(get("/v6/ads/request?&game_key=potionshop"), 400);  // no device key

    const auto promos = backend.store().Promos();
    ASSERT_EQ(promos.size(), 3u);
    // The promos come back as 3, 5, 7, so index 0 is the video counted above and index 2 is video
    // 7, which must stay untouched.
    EXPECT_EQ(promos[0].promo.videoId, 3);
    EXPECT_EQ(promos[0].requests, 1);
    EXPECT_EQ(promos[0].displays, 2);
    EXPECT_EQ(promos[0].clicks, 1);
    EXPECT_EQ(promos[2].displays + promos[2].clicks, 0);
}

TEST(BackendServer, AnswersNoCrossPromotionWhenOnlyTheGameItselfIsListed) {
    RunningBackend backend;
    std::string why;
    ASSERT_TRUE(backend.store().PutPromo({1, "potionshop", 1, "l", "v.mp4", "n"}, &why));
    EXPECT_EQ(backend.Client().Get("/v6/ads/request?&game_key=potionshop&device_key=D")->status, 404);
}

TEST(BackendServer, ServesTheSettingsRecordOfAGamesApplication) {
    RunningBackend backend;
    const std::string record = R"({"data":{"name":"Potion Shop"}})";
    std::string why;
    ASSERT_TRUE(backend.store().PutSettings("potionshop", "com.kappora.potionshop", record, &why));
    auto found = backend.Client().Get("/v6/games/setting/potionshop/com.kappora.potionshop");
    EXPECT_EQ(found->status, 200);
    EXPECT_EQ(found->body, record);
    // Both parts of the path must match the stored record: a right game with another application
    // fails, and so does the reverse.
    EXPECT_EQ(backend.Client().Get("/v6/games/setting/potionshop/com.other")->status, 404);
    EXPECT_EQ(backend.Client().Get("/v6/games/setting/other/com.kappora.potionshop")->status, 404);
}

TEST(BackendServer, ServesMediaFilesByPlainNameOnly) {
    RunningBackend backend;
    // The length 12 is given because the text starts with zero bytes, which would otherwise end it
    // at once: 4 bytes plus the 8 of ftypmp42. The literal is split because the f would be read as
    // another hex digit of \x18. The temporary stream closes at the end of the statement, so the
    // file is complete before it is requested.
    std::ofstream(backend.folder() / "media" / "promo.mp4", std::ios::binary) << std::string(
        "\0\0\0\x18"
        "ftypmp42",
        12);
    std::ofstream(backend.folder() / "secret.txt") << "secret";
    // The link has an acceptable name inside the media folder but its target lies outside, so
    // checking the name alone would serve it.
    std::filesystem::create_symlink(backend.folder() / "secret.txt", backend.folder() / "media" / "link.mp4");

    auto video = backend.Client().Get("/media/promo.mp4");
    EXPECT_EQ(video->status, 200);
    EXPECT_EQ(video->body.size(), 12u);
    EXPECT_EQ(video->get_header_value("Content-Type"), "video/mp4");
    // Covers parent folders in plain and percent-encoded form, a hidden name, a link, an absent
    // file and an encoded zero byte.
    for (const std::string path : {"/media/../secret.txt", "/media/..%2Fsecret.txt", "/media/%2e%2e/secret.txt",
                                   "/media/.gitkeep", "/media/link.mp4", "/media/missing.mp4", "/media/a%00b"}) {
        auto refused = backend.Client().Get(path);
        ASSERT_TRUE(refused) << path;
        // Either status will do, since what matters is that the other file's text never appears in
        // the body.
        EXPECT_TRUE(refused->status == 400 || refused->status == 404) << path << " " << refused->status;
        EXPECT_EQ(refused->body.find("secret"), std::string::npos) << path;
    }
}

TEST(BackendServer, PageListsSessionsWithEveryStoredValueEscaped) {
    RunningBackend backend("2026-12-22 10:00:00");
    auto hostile = ValidSession(KeyFor(1));
    // Replaces the whole set of counters, with markup as one counter's name, to put hostile text
    // in a place the page prints.
    hostile["session"]["events"] = {{"<script>alert('x')</script>", 3}, {"banner_show", 1}};
    ASSERT_EQ(backend.PostSession(hostile.dump())->status, 200);
    // Moves the receive time to the next day between two requests, so the sessions fall into two
    // groups.
    backend.clock("2026-12-23 09:30:00");
    ASSERT_EQ(backend.PostSession(ValidSession(KeyFor(2)).dump())->status, 200);
    ASSERT_EQ(backend.PostSession(ValidSession(KeyFor(3)).dump())->status, 200);

    auto page = backend.Client().Get("/");
    ASSERT_EQ(page->status, 200);
    const std::string& html = page->body;
    // No script tag may occur anywhere, so the page has to do without scripts of its own too.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; 3"), std::string::npos);
    for (int n : {1, 2, 3}) EXPECT_NE(html.find(KeyFor(n)), std::string::npos);
    EXPECT_NE(html.find("2026-12-23 09:30:00"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    // One bar pair per day: 1 session and 1 win on the 22nd, 2 and 2 on the 23rd.
    EXPECT_NE(html.find("2026-12-22: 1 sessions"), std::string::npos);
    EXPECT_NE(html.find("2026-12-23: 2 sessions"), std::string::npos);
    // Each document carries nb_win 1, so two sessions on that day add up to two wins.
    EXPECT_NE(html.find("2026-12-23: 2 wins"), std::string::npos);
    EXPECT_NE(html.find("<svg id=\"fps-chart\""), std::string::npos);
}

}  // namespace
