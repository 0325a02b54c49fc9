/*
 * Tests the two gates for a posted document without a server: ParseStrict judges the text, and
 * SessionDocument judges the parsed content. Both report a fault in words, and the tests compare
 * those words, so the messages are part of what is fixed here. Most content cases start from the
 * valid document and damage a single place.
 */
#include <gtest/gtest.h>

#include "BackendFixture.h"
#include "Tools/devbackend/Records.h"
#include "Tools/devbackend/StrictJson.h"

namespace {

using Json = nlohmann::json;
using DevBackend::ParseStrict;
using DevBackend::SessionDocument;

// An empty string means that the document passed; otherwise it holds the fault.
std::string Check(const Json& document) { return SessionDocument().Check(document); }

TEST(SessionDocument, TheGamesDocumentPasses) {
    EXPECT_EQ(Check(Json(DevBackendTest::ValidSession(DevBackendTest::KeyFor(1)))), "");
}

// Null stands for an absent string or a missing tenjin record. The keys stay present, since
// leaving one out is a fault of its own.
TEST(SessionDocument, AbsentStringsAndAMissingAttributionRecordPassAsNull) {
    Json document = DevBackendTest::ValidSession(DevBackendTest::KeyFor(1));
    document["device_model"] = nullptr;
    document["game_key"] = nullptr;
    document["session"]["app_tracking_status"] = nullptr;
    document["session"]["tenjin"] = nullptr;
    document["session"]["games"][0]["score"] = 3;  // a whole number is a number too
    EXPECT_EQ(Check(document), "");
}

// Each case changes one place of a good document; the check must name that place.
struct Fault {
    const char* pointer;  // JSON pointer of the place changed
    Json value;           // the new value; a discarded value removes the key
    const char* expected;
};

TEST(SessionDocument, EachFaultIsRefusedNamingItsPlace) {
    // A discarded value serves as the mark for removal because null is itself one of the values
    // under test.
    const Json remove = Json(Json::value_t::discarded);
    // The values sit on the edges of the rules: 1.0 is refused as a count although it is whole,
    // and 4294967296 is 2 to the power 32, one more than 32 bits can hold. A key that the good
    // document lacks, such as extra or banner_click, is added by the assignment below.
    const std::vector<Fault> faults = {
        {"/device_key", remove, "device_key: missing"},
        {"/session/fps_ads", remove, "session.fps_ads: missing"},
        {"/session/games/1/playtime", remove, "session.games[1].playtime: missing"},
        {"/session/tenjin/referrer", remove, "session.tenjin.referrer: missing"},
        {"/extra", 1, "extra: unknown key"},
        {"/session/games/0/bonus", true, "session.games[0].bonus: unknown key"},
        {"/device_platform", "2", "device_platform: expected a whole number, got a string"},
        {"/device_memory_size", 16000.5, "device_memory_size: expected a whole number, got a fractional number"},
        {"/session/nb_win", 1.0, "session.nb_win: expected a whole number"},
        {"/session/playtime", 4294967296LL, "session.playtime: 4294967296 does not fit a 32-bit int"},
        {"/session/is_first", 1, "session.is_first: expected true or false, got a whole number"},
        {"/game_version", 1, "game_version: expected a string, got a whole number"},
        {"/session", nullptr, "session: expected an object, got null"},
        {"/session/key", nullptr, "session.key: expected a string, got null"},
        {"/session/key", "not-a-guid", "session.key: expected a GUID"},
        {"/session/games", Json::object(), "session.games: expected an array, got an object"},
        {"/session/games/0", "WIN", "session.games[0]: expected an object, got a string"},
        {"/session/games/0/status", "DRAW", "session.games[0].status: expected one of \"START\", \"WIN\", \"LOSE\""},
        {"/session/games/0/score", "0", "session.games[0].score: expected a number, got a string"},
        {"/session/events", Json::array(), "session.events: expected an object of counts"},
        {"/session/events/banner_click", "1", "session.events.banner_click: expected a whole number"},
        {"/session/events/banner_click", -1, "session.events.banner_click: a count cannot be negative"},
        {"/session/ads_banner", Json::array({{{"revenue", 1}}}), "session.ads_banner[0].country_code: missing"},
        {"/session/inApps", Json::array({{{"id", "x"}, {"price", "1"}, {"iso_country_code", "FR"}}}),
         "session.inApps[0].price: expected a number"},
    };
    for (const auto& fault : faults) {
        // Built anew for each case, so an earlier change cannot cause the fault that is found.
        Json document = DevBackendTest::ValidSession(DevBackendTest::KeyFor(1));
        const Json::json_pointer place(fault.pointer);
        // Erasing needs the parent: /session/games/1/playtime splits into the object
        // /session/games/1 and its key playtime.
        if (fault.value.is_discarded())
            document[place.parent_pointer()].erase(place.back());
        else
            document[place] = fault.value;
        const std::string found = Check(document);
        // Searching back from position 0 finds a match only at the very start, so the message must
        // begin with the expected text and may go on after it.
        EXPECT_EQ(found.rfind(fault.expected, 0), 0u) << fault.pointer << ": got \"" << found << "\"";
    }
}

TEST(StrictJson, RefusesRepeatedKeysDeepNestingAndBrokenText) {
    std::string why;
    // The same key in separate objects, nested or side by side, is no repetition.
    EXPECT_TRUE(ParseStrict(R"({"a": {"b": 1}, "c": [{"b": 2}, {"b": 3}]})", &why)) << why;

    // The 40 brackets are balanced and would be valid JSON, so only the depth limit can refuse
    // them. The byte \xff never occurs in UTF-8.
    const std::vector<std::pair<std::string, std::string>> faults = {
        {R"({"a": 1, "a": 2})", "the key \"a\" appears twice"},
        {R"({"s": {"k": 1, "x": 2, "k": 3}})", "the key \"k\" appears twice"},
        {std::string(40, '[') + std::string(40, ']'), "nesting deeper than 16 levels"},
        {R"({"a": 1)", "not valid JSON"},
        {"", "not valid JSON"},
        {"{\"a\": \"\xff\"}", "not valid JSON"},
        {R"({"a": 1} trailing)", "not valid JSON"},
    };
    for (const auto& [text, expected] : faults) {
        // Cleared so that the message of the previous case cannot satisfy this one.
        why.clear();
        EXPECT_FALSE(ParseStrict(text, &why)) << text;
        EXPECT_NE(why.find(expected), std::string::npos) << text << ": got \"" << why << "\"";
    }
}

}  // namespace
