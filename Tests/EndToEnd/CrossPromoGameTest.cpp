// The cross-promotion box in the real program, rendered offscreen, against the real development
// backend behind a front that fails the box's first request: the box asks again 5 s later, gets the
// backend's record, downloads and checks its video, plays it in the open shop (the screenshot shows
// the video's own pictures in the box), and a tap on it reaches the backend's counts and the link
// opener with the record's store link.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include <gtest/gtest.h>

#include "BackendProcess.h"
#include "Program.h"
#include "Tests/Support/TestHttpServer.h"

namespace {

using EndToEnd::RunProgram;
using EndToEnd::TempDir;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// In front of the development backend: answers the first advertisement request with a 503 and passes
// everything else on as it is. Records when each advertisement request came.
class FailingFirstFront {
public:
    explicit FailingFirstFront(int backendPort) : _backend("127.0.0.1", backendPort) {
        auto pass = [this](const httplib::Request& request, httplib::Response& response) {
            if (request.path == "/v6/ads/request") {
                std::lock_guard lock(_mutex);
                _adRequests.push_back(Clock::now());
                if (_adRequests.size() == 1) {
                    response.status = 503;
                    response.set_content("{\"error\": \"starting up\"}", "application/json");
                    return;
                }
            }
            std::lock_guard lock(_forwarding);  // one client, one request at a time
            const auto answer = request.method == "POST"
                                    ? _backend.Post(request.target, request.body, request.get_header_value("Content-Type"))
                                    : _backend.Get(request.target);
            if (!answer) {
                response.status = 502;
                return;
            }
            response.status = answer->status;
            response.set_content(answer->body, answer->get_header_value("Content-Type"));
        };
        _http.server.Get(".*", pass);
        _http.server.Post(".*", pass);
        _http.Start();
    }
    std::string Url(const std::string& path) const { return _http.Url(path); }
    std::vector<Clock::time_point> adRequests() const {
        std::lock_guard lock(_mutex);
        return _adRequests;
    }

private:
    httplib::Client _backend;
    std::mutex _forwarding;
    mutable std::mutex _mutex;
    std::vector<Clock::time_point> _adRequests;
    Testing::TestHttpServer _http;  // last: stops serving before the rest goes
};

// The advertisement events the backend counted, by event, from its store.
std::map<std::string, int> CountedEvents(const std::filesystem::path& store) {
    std::map<std::string, int> counts;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << store << ": " << sqlite3_errmsg(db);
        sqlite3_close(db);
        return counts;
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT event, SUM(count) FROM ad_events GROUP BY event", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW)
        counts[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] = sqlite3_column_int(select, 1);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return counts;
}

// A screenshot as RGBA rows, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Picture ReadPng(const std::filesystem::path& file) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        ADD_FAILURE() << "cannot read " << file << ": " << IMG_GetError();
        return picture;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&picture.rgba[static_cast<size_t>(y) * rgba->w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return picture;
}

// The video's backdrop colour (Tools/make_crosspromo_video.py), within the losses of its encoding.
bool IsBackdrop(const uint8_t* p) { return std::abs(p[0] - 214) < 30 && std::abs(p[1] - 38) < 30 && std::abs(p[2] - 168) < 30; }

// The frame index a picture of the video carries in its bottom tenth, as eight black or white
// blocks (bit 7 first), read from the screenshot inside the view's rectangle; -1 where a block is
// neither.
int FrameCode(const Picture& shot, const Json& view) {
    const float x = view["x"], y = view["y"], w = view["width"], h = view["height"];
    const int row = static_cast<int>(y + h * 0.95f);
    int code = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const uint8_t* p = shot.At(static_cast<int>(x + w * (bit + 0.5f) / 8), row);
        const int light = (p[0] + p[1] + p[2]) / 3;
        if (light > 60 && light < 195) return -1;
        code = code * 2 + (light >= 195);
    }
    return code;
}

// A stand-in for the system's browser launcher, first on the program's PATH: it writes the link it
// was given into a file.
class RecordingOpener {
public:
    explicit RecordingOpener(const TempDir& dir) : _record(dir.path() / "opened.txt"), _path(std::getenv("PATH")) {
        const auto bin = dir.path() / "bin";
        std::filesystem::create_directories(bin);
        const auto opener = bin / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << _record.string() << "'\n";
        chmod(opener.c_str(), 0755);
        setenv("PATH", (bin.string() + ":" + _path).c_str(), 1);
    }
    ~RecordingOpener() { setenv("PATH", _path.c_str(), 1); }
    std::string opened() const {
        std::ifstream in(_record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path _record;
    std::string _path;
};

TEST(CrossPromoGame, TheShopShowsTheBackendsVideoAfterAFailedFirstRequestAndATapIsCountedAndOpensTheStoreLink) {
    TempDir data;
    EndToEnd::BackendProcess backend(data.path());
    FailingFirstFront front(backend.port());
    RecordingOpener opener(data);

    // The shop opens at once; the box comes up in it once its video is prepared, after the retry;
    // it is tapped well after that, and the run ends with the box still playing.
    const auto script = data.path() / "script.json", shot = data.path() / "shot.png", dump = data.path() / "state.json";
    std::ofstream(script) << R"([{"t": 1, "tap": "Shop"}, {"t": 13, "tap": "CrossPromoBox"}, {"t": 15, "quit": true}])";
    const auto started = Clock::now();
    const EndToEnd::Run run =
        RunProgram({"--data-dir", data.str(), "--size", "540x1170", "--seed", "7", "--backend", front.Url("/v"), "--advertising-id",
                    "ad-promo", "--script", script.string(), "--screenshot", shot.string(), "--dump-state", dump.string()},
                   120);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(dump);
    const Json state = Json::parse(in, nullptr, false);
    ASSERT_TRUE(state.is_object()) << run.err;
    const Json& box = state["crosspromo"];
    SCOPED_TRACE(box.dump());

    // The first request failed; the box asked again 5 s of game time later and no more after that.
    const auto requests = front.adRequests();
    ASSERT_GE(requests.size(), 2u) << run.err;
    EXPECT_GE(std::chrono::duration<double>(requests[1] - requests[0]).count(), 4.9) << "the retry waits 5 s of game time";
    EXPECT_GT(requests[0] - started, std::chrono::seconds(0));
    EXPECT_EQ(requests.size(), 2u) << "one advertisement, kept while it shows";

    // The box is on screen in the open shop, playing the backend's record.
    EXPECT_NE(std::find(state["menus"].begin(), state["menus"].end(), "MenuShop"), state["menus"].end()) << state["menus"];
    EXPECT_EQ(box["shown"], true);
    EXPECT_EQ(box["name"], "Goose Chase");
    EXPECT_EQ(box["video"]["prepared"], true);
    EXPECT_EQ(box["video"]["playing"], true);
    EXPECT_EQ(box["video"]["error"], "");

    // The screenshot holds the video's pictures inside the box: mostly its backdrop, and the very
    // picture the player had up, by the index it carries.
    const Picture picture = ReadPng(shot);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 1170);
    const Json& view = box["view"];
    ASSERT_TRUE(view.is_object());
    const int x0 = view["x"], y0 = view["y"], w = view["width"], h = view["height"];
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 20);
    ASSERT_GE(x0, 0);
    ASSERT_GE(y0, 0);
    ASSERT_LE(x0 + w, picture.width);
    ASSERT_LE(y0 + h, picture.height);
    int backdrop = 0, backdropOutside = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) backdrop += IsBackdrop(picture.At(x, y));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (x < x0 || x >= x0 + w || y < y0 || y >= y0 + h) backdropOutside += IsBackdrop(picture.At(x, y));
    EXPECT_GT(backdrop, w * h / 4) << "the video's backdrop fills much of the box";
    EXPECT_LT(backdropOutside, w * h / 20) << "and is nowhere else on screen";
    EXPECT_EQ(FrameCode(picture, view), box["video"]["frame"].get<int>()) << "the box shows the player's current picture";

    // The backend counted what the box reported: one request (the failed one never reached it),
    // one display and the tap's click; the tap opened the record's store link.
    EXPECT_EQ(backend.Stop(), 0);
    const auto counts = CountedEvents(data.path() / "store.sqlite");
    EXPECT_EQ(counts, (std::map<std::string, int>{{"click", 1}, {"display", 1}, {"request", 1}})) << backend.log();
    EXPECT_EQ(opener.opened(), "https://play.google.com/store/apps/details?id=com.kappora.goosechase\n");
}

}  // namespace
