/*
 * Runs video players against a local HTTP server to check that a remote video is stored once under
 * the data directory and played from there, and that a bad one is reported and leaves no cache
 * file. Each test points the data directory at a fresh temporary folder before it prepares a
 * player, then steps the runtime until the player is ready or holds an error. The server's request
 * count and the cache path then show what was fetched and what was kept.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Engine/Device/SystemInfo.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Video/VideoDownload.h"
#include "Engine/Video/VideoPlayer.h"
#include "Support/StepUntil.h"
#include "Support/TestHttpServer.h"
#include "VideoFixture.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {

// A local server for the video, a cut copy of it and a page that is no video.
class MediaServer {
public:
    MediaServer() {
        // Read once and copied into the handlers that need it, because they answer requests after
        // this constructor has returned.
        const std::string video = ReadFile(PromoVideo());
        _http.server.Get("/media/promo.mp4", [video](const httplib::Request&, httplib::Response& res) { res.set_content(video, "video/mp4"); });
        // The response is complete as far as HTTP goes, with a length that matches the half it
        // carries. Only a look at the video itself can tell that it was cut.
        _http.server.Get("/media/cut.mp4", [video](const httplib::Request&, httplib::Response& res) {
            res.set_content(video.substr(0, video.size() / 2), "video/mp4");
        });
        _http.server.Get("/media/page.mp4", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>gone</html>", "text/html"); });
        _http.Start();
    }
    std::string Url(const std::string& path) const { return _http.Url(path); }
    int hits() const { return static_cast<int>(_http.received().size()); }

private:
    ::Testing::TestHttpServer _http;
};

// An error ends the stepping as well as success does, so a player that fails returns false here
// with its reason in error().
bool Settle(Runtime& runtime, VideoPlayer& player) {
    ::Testing::StepUntil([&] { runtime.Step(1.0 / 60); }, [&] { return player.isPrepared() || !player.error().empty(); });
    return player.isPrepared();
}

}  // namespace

TEST(VideoPlayer, AVideoAddressIsDownloadedOnceIntoTheCacheOfTheDataDirectory) {
    VideoFolder data;
    SystemInfo::DataDirectory(data.path());
    MediaServer server;
    const std::string url = server.Url("/media/promo.mp4");
    // Each run has its own runtime and player, while the folder and the server outlive both. What
    // the second run finds ready is the file on disk.
    for (int run = 0; run < 2; ++run) {
        Runtime runtime;
        auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        player->url(url);
        player->Prepare();
        ASSERT_TRUE(Settle(runtime, *player)) << player->error();
        EXPECT_EQ(FrameCode(*player->texture()), 0);
    }
    EXPECT_EQ(server.hits(), 1);  // the second run plays the cached file
    const auto cached = VideoDownload::CachePath(url);
    EXPECT_EQ(cached.parent_path(), data.path() / "VideoCache");
    EXPECT_EQ(ReadFile(cached), ReadFile(PromoVideo()));
}

TEST(VideoPlayer, ARefusedDownloadIsReportedAndNotKept) {
    VideoFolder data;
    SystemInfo::DataDirectory(data.path());
    MediaServer server;
    struct Case {
        std::string url;
        const char* reason;
    };
    // The missing page is answered with an HTTP error and the last address has no server behind
    // it, yet both give the same reason. The first two arrive whole and are refused for their
    // content.
    const Case cases[] = {
        {server.Url("/media/cut.mp4"), "truncated"},
        {server.Url("/media/page.mp4"), "not a video file"},
        {server.Url("/media/missing.mp4"), "download failed"},
        {"http://127.0.0.1:1/none.mp4", "download failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Runtime runtime;
        auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        player->url(c.url);
        player->Prepare();
        EXPECT_FALSE(Settle(runtime, *player));
        EXPECT_NE(player->error().find(c.reason), std::string::npos) << player->error();
        EXPECT_FALSE(std::filesystem::exists(VideoDownload::CachePath(c.url)));
    }
    // A download refused once is fetched again by the next Prepare.
    const int before = server.hits();
    Runtime runtime;
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->url(server.Url("/media/cut.mp4"));
    player->Prepare();
    EXPECT_FALSE(Settle(runtime, *player));
    // Exactly one more request: the earlier refusal is not remembered, and a single Prepare does
    // not try twice.
    EXPECT_EQ(server.hits(), before + 1);
}
