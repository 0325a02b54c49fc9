/*
 * Supplies the session documents and the live backend that the tests talk to over real HTTP. The
 * constructor opens a store in a new temporary folder, binds a server to it and runs that server
 * on its own thread, so requests from a test cross a real socket. The destructor undoes this in
 * reverse, because the server holds a reference to the store and the thread uses the server.
 */
#include "BackendFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace DevBackendTest {

// Only n varies, so the first group alone keeps keys apart: 1 gives
// 00000001-1d2e-4f00-8a00-000000000007. That is 36 characters and a terminator, which fits the
// buffer of 40.
std::string KeyFor(int n) {
    char key[40];
    std::snprintf(key, sizeof key, "%08x-1d2e-4f00-8a00-%012x", static_cast<unsigned>(n), static_cast<unsigned>(n * 7));
    return key;
}

// The ordered type keeps keys in the order written here, so dump() gives the same text for the
// same key on each call. Empty lists need an explicit array(), since empty braces would not make
// an array.
nlohmann::ordered_json ValidSession(const std::string& key) {
    const nlohmann::ordered_json tenjin{
        {"is_init", false},         {"advertising_id", nullptr},        {"ad_network", nullptr},
        {"campaign_id", nullptr},   {"campaign_name", nullptr},         {"site_id", nullptr},
        {"referrer", nullptr},      {"deferred_deeplink_url", nullptr}, {"clicked_tenjin_link", false},
        {"is_first_session", false}};
    const nlohmann::ordered_json session{
        {"key", key},
        {"is_first", true},
        {"nb_start", 0},
        {"nb_win", 1},
        {"nb_lose", 1},
        {"playtime", 93250},
        {"time_load", 0},
        {"time_no_ads", 93},
        {"time_ads", 0},
        {"fps", 60},
        {"fps_no_ads", 60},
        {"fps_ads", 0},
        {"app_tracking_status", ""},
        {"push_notif_status", ""},
        {"tenjin", tenjin},
        {"events", {{"interstitial_show", 2}, {"rewarded_show", 1}}},
        {"games",
         nlohmann::ordered_json::array({{{"level", 1}, {"score", 0.0}, {"status", "WIN"}, {"playtime", 41000}},
                                        {{"level", 2}, {"score", 0.0}, {"status", "LOSE"}, {"playtime", 52000}}})},
        {"inApps", nlohmann::ordered_json::array()},
        {"ads_interstitial", nlohmann::ordered_json::array({{{"revenue", 0.002},
                                                             {"country_code", "FR"},
                                                             {"network_name", "Test"},
                                                             {"ad_unit_id", "dev-interstitial"},
                                                             {"network_placement", nullptr},
                                                             {"placement", nullptr},
                                                             {"creative_id", nullptr}}})},
        {"ads_rewarded", nlohmann::ordered_json::array()},
        {"ads_banner", nlohmann::ordered_json::array()}};
    return {{"device_key", "device-1"},          {"device_platform", 2},
            {"device_advertising_id", ""},       {"device_model", "Desktop"},
            {"device_os_version", "Linux 6.1"},  {"device_memory_size", 16000},
            {"device_processor_count", 8},       {"device_processor_frequency", 2400},
            {"device_processor_type", "x86_64"}, {"game_key", "potionshop"},
            {"game_version", "1.0.0"},           {"game_ab_testing", "1-control"},
            {"sdk_version", "1.20.0"},           {"session", session}};
}

RunningBackend::RunningBackend(std::string clock) : _clock(std::make_shared<std::string>(std::move(clock))) {
    std::random_device random;
    // The random number and the process id keep test processes that run at the same time out of
    // each other's folders.
    _folder = std::filesystem::temp_directory_path() /
              ("devbackend-test-" + std::to_string(random()) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(_folder / "media");
    std::string why;
    _store = DevBackend::BackendStore::Open(_folder / "store.sqlite", &why);
    if (!_store) throw std::runtime_error(why);
    DevBackend::BackendServer::Options options;
    options.mediaFolder = _folder / "media";
    // The lambda shares the string with clock(value), so a later change shows in the next stamp.
    // The choice is made once, here: a backend started with an empty clock keeps the system clock.
    if (!_clock->empty()) options.clock = [clock = _clock] { return *clock; };
    _server = std::make_unique<DevBackend::BackendServer>(*_store, options);
    // Port 0 lets the system pick a free one. Binding comes before the thread starts, so the port
    // is known to Client() once construction ends.
    _port = _server->Bind(0);
    if (_port <= 0) throw std::runtime_error("cannot bind a loopback port");
    // Started last, so a throw above leaves no running thread behind. The wait that follows holds
    // the constructor until the server reports that it is running.
    _thread = std::thread([this] { _server->Run(); });
    while (!_server->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RunningBackend::~RunningBackend() {
    // Stop lets Run return; without it the join would wait forever.
    _server->Stop();
    _thread.join();
    _server.reset();
    _store.reset();
    // The error code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_folder, ec);
}

httplib::Client RunningBackend::Client() const {
    httplib::Client client("127.0.0.1", _port);
    client.set_connection_timeout(30);  // a loaded machine may drop the first connection attempts
    client.set_read_timeout(10);
    return client;
}

httplib::Result RunningBackend::PostSession(const std::string& body) const {
    return Client().Post("/v6/analytics/session", body, "application/json");
}

}  // namespace DevBackendTest
