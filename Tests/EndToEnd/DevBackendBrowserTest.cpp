// The development backend's page as a real browser shows it: headless Chromium loads it from the
// running backend program and the sessions posted before are listed.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "BackendProcess.h"
#include "Program.h"

namespace {

// Gives the full path, folder by folder in PATH order, because RunCommand starts argv[0] as it
// stands and searches no PATH. An unset PATH counts as /usr/bin. An empty result means that no
// folder had an executable of that name, and the test turns it into a failure, not a skip.
std::string FindChromium() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/chromium";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Builds one post body as JSON text. The posted sessions differ only in key and event name;
// everything else, the device included, is the same.
std::string Session(const std::string& key, const std::string& eventName) {
    // A nullptr becomes a JSON null, so these fields are present without a value instead of being
    // left out.
    nlohmann::ordered_json tenjin{
        {"is_init", false},        {"advertising_id", nullptr},        {"ad_network", nullptr},
        {"campaign_id", nullptr},  {"campaign_name", nullptr},         {"site_id", nullptr},
        {"referrer", nullptr},     {"deferred_deeplink_url", nullptr}, {"clicked_tenjin_link", false},
        {"is_first_session", true}};
    // ordered_json writes the fields in the order given here, where plain json would sort them by
    // name. The braces matter: one name and value pair under "events" makes an object such as
    // {"banner_show": 1}, while the extra level under "games" makes an array holding one object.
    // Empty lists are spelled json::array() because empty braces would not give an array.
    nlohmann::ordered_json session{{"key", key},
                                   {"is_first", true},
                                   {"nb_start", 0},
                                   {"nb_win", 1},
                                   {"nb_lose", 0},
                                   {"playtime", 40000},
                                   {"time_load", 1},
                                   {"time_no_ads", 40},
                                   {"time_ads", 0},
                                   {"fps", 58},
                                   {"fps_no_ads", 58},
                                   {"fps_ads", 0},
                                   {"app_tracking_status", ""},
                                   {"push_notif_status", ""},
                                   {"tenjin", tenjin},
                                   {"events", {{eventName, 1}}},
                                   {"games", {{{"level", 1}, {"score", 0.0}, {"status", "WIN"}, {"playtime", 39000}}}},
                                   {"inApps", nlohmann::json::array()},
                                   {"ads_interstitial", nlohmann::json::array()},
                                   {"ads_rewarded", nlohmann::json::array()},
                                   {"ads_banner", nlohmann::json::array()}};
    return nlohmann::ordered_json{{"device_key", "browser-test"},      {"device_platform", 2},
                                  {"device_advertising_id", ""},       {"device_model", "Desktop"},
                                  {"device_os_version", "Linux"},      {"device_memory_size", 8000},
                                  {"device_processor_count", 4},       {"device_processor_frequency", 2000},
                                  {"device_processor_type", "x86_64"}, {"game_key", "potionshop"},
                                  {"game_version", "1.0.0"},           {"game_ab_testing", "1-control"},
                                  {"sdk_version", "1.20.0"},           {"session", session}}
        .dump();
}

// Counts matches that do not overlap, since each search resumes after the whole match: "aa" is
// found twice in "aaaa", at 0 and 2. The text sought must not be empty, or the search would never
// move on.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(DevBackendPage, HeadlessChromiumListsThePostedSessions) {
    const std::string chromium = FindChromium();
    ASSERT_FALSE(chromium.empty()) << "chromium is not installed (Tools/install-deps.sh installs it)";
    // Declared before the backend, so it is destroyed after it: the directory is still there while
    // the backend shuts down.
    EndToEnd::TempDir folder;
    EndToEnd::BackendProcess backend(folder.path());

    // The keys must differ from each other, because the test later expects one table cell for each
    // of them.
    const std::vector<std::string> keys = {"0d4c9f1e-7b2a-4c55-9e10-3f6a2b8c1d01",
                                           "5e6f7a8b-1c2d-4e3f-8a9b-0c1d2e3f4a02",
                                           "a1b2c3d4-e5f6-4789-8abc-def012345603"};
    httplib::Client client("127.0.0.1", backend.port());
    for (size_t i = 0; i < keys.size(); ++i) {
        // The second session, i == 1, has markup as its event name, so the page has something to
        // escape.
        auto posted = client.Post("/v6/analytics/session", Session(keys[i], i == 1 ? "<b>bold</b>" : "banner_show"),
                                  "application/json");
        // Without a response there is no status to read, so this check has to come before the next
        // one.
        ASSERT_TRUE(posted);
        ASSERT_EQ(posted->status, 200) << posted->body;
    }

    // The browser profile lives in the temporary directory, so each run starts with a new one and
    // leaves none behind. With --dump-dom the browser prints the page's DOM to standard output,
    // which RunCommand collects.
    std::vector<std::string> command = {chromium,
                                        "--headless",
                                        "--disable-gpu",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + (folder.path() / "chromium-profile").string(),
                                        "--dump-dom",
                                        backend.baseUrl() + "/"};
    // Inserted at position 1 because argv[0] must remain the program's path.
    if (geteuid() == 0) command.insert(command.begin() + 1, "--no-sandbox");  // Chromium refuses its sandbox as root
    // A browser still running after 90 s is killed, which gives exit code 137 (128 + 9) and fails
    // the next check.
    const auto run = EndToEnd::RunCommand(command, 90);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& dom = run.out;

    // Stops the test here if the table is absent, printing the whole DOM, as the checks below
    // would only repeat that failure.
    ASSERT_NE(dom.find("<table id=\"sessions\">"), std::string::npos) << dom;
    // An exact count, 3 here, also catches a session listed twice or a row that nobody posted; the
    // loop after it then ties the rows to the posted keys.
    EXPECT_EQ(Count(dom, "<td class=\"key\">"), keys.size());
    for (const auto& key : keys) EXPECT_NE(dom.find("<code>" + key + "</code>"), std::string::npos) << key;
    // The event name reached the browser as text, not as an element.
    EXPECT_NE(dom.find("&lt;b&gt;bold&lt;/b&gt; 1"), std::string::npos);
    // Ordinary text is printed with its < escaped, so a literal <b> would mean that an element was
    // made. The page's own markup must therefore not use this tag either.
    EXPECT_EQ(dom.find("<b>"), std::string::npos);
    EXPECT_NE(dom.find("<svg id=\"days-chart\""), std::string::npos);
    EXPECT_NE(dom.find("<svg id=\"fps-chart\""), std::string::npos);
    // The log shows that this backend answered the page request with 200.
    EXPECT_NE(backend.log().find("GET / 200"), std::string::npos);
    // Stopped explicitly, not left to the destructor, so that the exit code can be checked.
    EXPECT_EQ(backend.Stop(), 0) << backend.log();
}

}  // namespace
