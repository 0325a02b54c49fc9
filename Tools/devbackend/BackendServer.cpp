/*
 * Maps HTTP routes to handlers that check a request, ask the store or the media folder, and send
 * the answer. The constructor registers the routes; Bind must then succeed before Run, because Run
 * serves on the socket Bind opened and RequestAd builds media links from the address Bind records.
 * Handlers run at the same time on the pool's threads and leave the server's own fields unchanged.
 * Store failures come back as an empty or zero result with a text in why: a lookup that leaves why
 * empty found nothing and becomes a 404, a filled one becomes a 500.
 */
#include "Tools/devbackend/BackendServer.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include <sys/socket.h>

#include "Tools/devbackend/BackendStore.h"
#include "Tools/devbackend/Dashboard.h"
#include "Tools/devbackend/Records.h"
#include "Tools/devbackend/StrictJson.h"

namespace DevBackend {
namespace {

const char* const JSON = "application/json";

// ordered_json keeps the fields in the order the caller lists them.
void Answer(httplib::Response& response, int status, const nlohmann::ordered_json& body) {
    response.status = status;
    response.set_content(body.dump(), JSON);
}

// Gives refusals one shape, {"error": why}. The logger appends this body to its line, so the
// reason shows in the log too.
void Refuse(httplib::Response& response, int status, const std::string& why) {
    Answer(response, status, {{"error", why}});
}

// A decimal int query value, or nothing when absent or not a whole number.
std::optional<int> IntParam(const httplib::Request& request, const char* name) {
    if (!request.has_param(name)) return std::nullopt;
    const std::string text = request.get_param_value(name);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the comparison with the end
    // refuses "12abc", which would otherwise pass as 12. A number too large for int, such as
    // 99999999999, is reported through ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The store takes the day from the first ten characters of this text, so the format must keep the
// date first and zero-padded. gmtime_r fills the local struct, where gmtime would share one buffer
// between the handler threads.
std::string SystemClock() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

// Members are initialised in the order the class declares them, so _options is filled before
// _media reads the folder from it. The parameter has been moved from by then and must not be used.
BackendServer::BackendServer(BackendStore& store, Options options)
    : _store(store), _options(std::move(options)), _media(_options.mediaFolder) {
    // httplib takes ownership of the pool. A connection holds one of its threads for as long as it
    // is kept alive, so THREADS limits how many connections are served at once.
    _http.new_task_queue = [] { return new httplib::ThreadPool(THREADS); };
    // A client keeps its connection for many posts instead of reconnecting every fifth one: the
    // listening queue is short, and reconnects under load were what made clients wait.
    _http.set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
    // httplib listens with a queue of 5: many clients connecting at once overflow it, and a
    // handshake dropped there can leave a client on a connection that the server later accepts,
    // waits on while the client's request is still being resent, and closes unanswered. Bind keeps
    // the listening socket and gives it the system's longest queue.
    _http.set_socket_options([this](socket_t sock) {
        // This callback replaces the one httplib installs by itself, so the default options have
        // to be applied here.
        httplib::default_socket_options(sock);
        _listening = sock;
    });
    if (_options.log)
        _http.set_logger([log = _options.log](const httplib::Request& request, const httplib::Response& response) {
            std::string line = request.method + " " + request.path + " " + std::to_string(response.status);
            if (response.status >= 400) line += " " + response.body;
            log(line);
        });
    // Turns whatever a handler throws into a JSON 500, for example when nlohmann's at() misses a
    // field. Something thrown that is not a std::exception has no text to add, and the plain
    // "internal error" stays.
    _http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string why = "internal error";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            why += std::string(": ") + e.what();
        } catch (...) {
        }
        Refuse(response, 500, why);
    });

    // A handler that takes a ContentReader gets the body piece by piece instead of finding it in
    // request.body, which lets PostSession limit what it keeps.
    _http.Post("/v6/analytics/session",
               [this](const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader& reader) { PostSession(request, response, reader); });
    _http.Get("/v6/ads/request", [this](const httplib::Request& q, httplib::Response& r) { RequestAd(q, r); });
    // Display and click differ only in the event name given here, which must be one that
    // CountAdEvent accepts.
    _http.Get("/v6/ads/display", [this](const httplib::Request& q, httplib::Response& r) { CountAd(q, r, "display"); });
    _http.Get("/v6/ads/click", [this](const httplib::Request& q, httplib::Response& r) { CountAd(q, r, "click"); });
    _http.Get(R"(/v6/games/setting/([^/]+)/([^/]+))",
              [this](const httplib::Request& q, httplib::Response& r) { ServeSettings(q, r); });
    // The pattern lets slashes through as well; ServeMedia decides whether the rest is a plain
    // name.
    _http.Get(R"(/media/(.+))", [this](const httplib::Request& q, httplib::Response& r) { ServeMedia(q, r); });
    _http.Get("/sessions.json", [this](const httplib::Request&, httplib::Response& r) {
        r.set_content(_store.SessionDocuments(), JSON);
    });
    _http.Get("/", [this](const httplib::Request&, httplib::Response& r) {
        // The page carries no script at all and loads nothing from elsewhere; the policy says so to the browser.
        r.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        r.set_header("X-Content-Type-Options", "nosniff");
        r.set_content(RenderDashboard(_store), "text/html; charset=utf-8");
    });
}

int BackendServer::Bind(int port) {
    const char* const host = "127.0.0.1";
    // bind_to_any_port returns the port it got, bind_to_port only whether it worked, so the second
    // is turned into the port or -1.
    const int bound = port == 0 ? _http.bind_to_any_port(host) : (_http.bind_to_port(host, port) ? port : -1);
    if (bound <= 0) return bound;
    // httplib has already called listen while binding; calling it again on the same socket changes
    // the queue length.
    if (_listening < 0 || ::listen(_listening, SOMAXCONN) != 0) return -1;
    // Written before Run starts any handler, so the handlers can read it without a lock.
    _baseUrl = std::string("http://") + host + ":" + std::to_string(bound);
    return bound;
}

bool BackendServer::Run() { return _http.listen_after_bind(); }

void BackendServer::Stop() { _http.stop(); }

// The text of a clock from the options is stored as it comes, so it needs the same form as
// SystemClock's.
std::string BackendServer::Now() const { return _options.clock ? _options.clock() : SystemClock(); }

void BackendServer::PostSession(const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& reader) {
    // The body is read whole even when too large, so that the client gets its answer, but at most
    // MAX_BODY bytes of it are kept.
    std::string body;
    bool tooLarge = false;
    const bool read = reader([&](const char* data, size_t length) {
        // The size is tested before appending, so a body of exactly 1048576 bytes passes and one
        // byte more is refused. Without the flag, pieces arriving after the clear would start to
        // fill the body again.
        if (tooLarge || body.size() + length > MAX_BODY) {
            tooLarge = true;
            body.clear();
            // Returning false here would stop the reading.
            return true;
        }
        body.append(data, length);
        return true;
    });
    if (!read) return Refuse(response, 400, "the body could not be read");
    if (tooLarge) return Refuse(response, 400, "the body is larger than 1 MiB");

    std::string why;
    const auto document = ParseStrict(body, &why);
    if (!document) return Refuse(response, 400, why);
    // Must come before SaveSession, which reads the fields with at() and typed get() and throws
    // where one is missing or of another type.
    why = SessionDocument().Check(*document);
    if (!why.empty()) return Refuse(response, 400, why);

    const std::string key = document->at("session").at("key").get<std::string>();
    // The raw body goes along with the parsed document because the store keeps it and compares it
    // with a repeat byte for byte. A repeat is answered with 200 as well, so a client that lost
    // the first answer can post again.
    switch (_store.SaveSession(*document, body, Now(), &why)) {
        case BackendStore::Saved::Stored:
            return Answer(response, 200, {{"stored", true}, {"key", key}});
        case BackendStore::Saved::Repeated:
            return Answer(response, 200, {{"stored", false}, {"key", key}, {"reason", "already stored"}});
        case BackendStore::Saved::Conflict:
            return Refuse(response, 409, "another document is stored under the session key " + key);
        case BackendStore::Saved::Failed:
            return Refuse(response, 500, why);
    }
}

void BackendServer::RequestAd(const httplib::Request& request, httplib::Response& response) {
    const std::string deviceKey = request.get_param_value("device_key");
    if (deviceKey.empty()) return Refuse(response, 400, "device_key is missing");
    std::string why;
    const int deviceId = _store.DeviceId(deviceKey, &why);
    if (deviceId == 0) return Refuse(response, 500, why);
    const auto promo = _store.ChoosePromo(request.get_param_value("game_key"), deviceId, &why);
    if (!promo)
        return why.empty() ? Refuse(response, 404, "no cross-promotion for this game") : Refuse(response, 500, why);

    const bool isUrl = promo->video.rfind("http://", 0) == 0 || promo->video.rfind("https://", 0) == 0;
    nlohmann::ordered_json data{
        {"game_key", promo->gameKey}, {"game_id", promo->gameId},
        {"video_id", promo->videoId}, {"device_id", deviceId},
        {"link", promo->link},        {"video", isUrl ? promo->video : _baseUrl + "/media/" + promo->video},
        {"name", promo->name}};
    Answer(response, 200, {{"data", data}});
}

void BackendServer::CountAd(const httplib::Request& request, httplib::Response& response, const std::string& event) {
    const auto videoId = IntParam(request, "ads_video_id");
    if (!videoId) return Refuse(response, 400, "ads_video_id is missing or not a whole number");
    const std::string deviceKey = request.get_param_value("device_key");
    if (deviceKey.empty()) return Refuse(response, 400, "device_key is missing");
    std::string why;
    // Looked up before DeviceId, so that an unknown video id neither registers the device nor
    // leaves a count; the ad_events table itself does not check that the video exists.
    if (!_store.FindPromo(*videoId, &why))
        return why.empty() ? Refuse(response, 404, "no cross-promotion has the video id " + std::to_string(*videoId))
                           : Refuse(response, 500, why);
    const int deviceId = _store.DeviceId(deviceKey, &why);
    if (deviceId == 0 || !_store.CountAdEvent(*videoId, deviceId, event, &why)) return Refuse(response, 500, why);
    Answer(response, 200, {{"counted", event}, {"video_id", *videoId}});
}

void BackendServer::ServeSettings(const httplib::Request& request, httplib::Response& response) {
    std::string why;
    const auto record = _store.Settings(request.matches[1], request.matches[2], &why);
    if (!record)
        return why.empty() ? Refuse(response, 404, "no settings for this game and application")
                           : Refuse(response, 500, why);
    // The record goes out exactly as stored, without being parsed.
    response.set_content(*record, JSON);
}

void BackendServer::ServeMedia(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.matches[1];
    // Tested before the folder is touched, since the route accepts more than file names.
    if (!MediaFolder::IsPlainName(name)) return Refuse(response, 400, "not a plain file name");
    auto file = _media.Read(name);
    if (!file) return Refuse(response, 404, "no such file");
    response.set_content(std::move(file->content), file->contentType);
}

}  // namespace DevBackend
