// The whole game run headless through its command line: the built-in player plays levels, the
// store keeps what they imply, and a restart continues from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Tests/EndToEnd/Program.h"

namespace {

using EndToEnd::RunProgram;
using EndToEnd::TempDir;
using nlohmann::json;

json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

json Prefs(const TempDir& data) {
    const auto run = RunProgram({"--data-dir", data.str(), "--print-prefs"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(run.out);
}

// Runs headless with a fixed seed and returns the state dumped after the last frame.
json Play(const TempDir& data, const std::vector<std::string>& extra, std::string* log = nullptr) {
    const auto dump = data.path() / "state.json";
    std::vector<std::string> args{"--headless", "--seed", "7", "--data-dir", data.str(), "--dump-state", dump.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto run = RunProgram(args, 60);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    if (log) *log = run.out + run.err;
    return ReadJson(dump);
}

// What the player's log says it did: the incomes taken, the purchases and the ingredients used.
struct Ledger {
    int levels = 0;
    int income = 0;
    int spent = 0;
    std::map<std::string, int> used, bought;
    std::vector<std::string> errors;
    // The first fault, for the failure message.
    std::string first() const { return errors.empty() ? "" : errors.front(); }
};

Ledger Read(const std::string& log) {
    Ledger ledger;
    static const std::regex took(R"(autoplay: took (\d+) coins)"), bought(R"(autoplay: bought (.+) for (\d+))"),
        added(R"(autoplay: added (.+))");
    std::istringstream lines(log);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, took)) ++ledger.levels, ledger.income += std::stoi(m[1]);
        else if (std::regex_search(line, m, bought)) ++ledger.bought[m[1]], ledger.spent += std::stoi(m[2]);
        else if (std::regex_search(line, m, added)) ++ledger.used[m[1]];
        // Errors of any kind, and the player's own warnings (an object it could not aim at, a step
        // that made no progress), are faults.
        if (line.rfind("error", 0) == 0 || line.rfind("warning: autoplay", 0) == 0) ledger.errors.push_back(line);
    }
    return ledger;
}

TEST(Game, AFreshGameWaitsForTheFirstCustomersOrder) {
    TempDir data;
    const json state = Play(data, {"--frames", "300"});
    EXPECT_EQ(state["state"], "Playing");
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["coins"], 0);
    EXPECT_EQ(state["cauldron"]["ingredients"].size(), 0u);
    EXPECT_EQ(state["cauldron"]["mixing"], false);
    EXPECT_EQ(state["customer"]["state"], "Ordering");
    ASSERT_EQ(state["customer"]["wish"].size(), 3u);
    for (const auto& effect : state["customer"]["wish"]) EXPECT_TRUE(effect["type"].is_string()) << state.dump(2);
    EXPECT_GT(state["queue"], 0);
    EXPECT_NE(std::find(state["menus"].begin(), state["menus"].end(), "MenuGame"), state["menus"].end()) << state["menus"];
    int owned = 0;
    for (const auto& [name, amount] : state["stocks"].items()) owned += amount.get<int>();
    EXPECT_GT(owned, 0) << "the starter ingredients come with a stock";
}

TEST(Game, AutoplayedLevelsAreStoredAndARestartContinuesFromThem) {
    constexpr int Levels = 3;
    TempDir data;
    const json start = Play(data, {"--frames", "1"});

    std::string log;
    const json end = Play(data, {"--autoplay", std::to_string(Levels), "--frames", "20000"}, &log);
    const Ledger ledger = Read(log);
    EXPECT_TRUE(ledger.errors.empty()) << ledger.first();
    ASSERT_EQ(ledger.levels, Levels) << log;
    EXPECT_GT(ledger.income, 0) << "most potions win";
    EXPECT_EQ(log.find("cannot make"), std::string::npos) << "the shop visits keep every wish makeable";
    // The test network's advertisements came up on the way: an interstitial after a level and a
    // rewarded one watched for the triple income of the third.
    EXPECT_NE(log.find("autoplay: closed the interstitial advertisement"), std::string::npos) << log;
    EXPECT_NE(log.find("stars and a rewarded advertisement"), std::string::npos) << log;

    const json prefs = Prefs(data);
    EXPECT_EQ(prefs["LEVEL1"], start["level"].get<int>() + Levels);
    EXPECT_EQ(prefs["COINS"], start["coins"].get<int>() + ledger.income - ledger.spent);
    EXPECT_EQ(end["coins"], prefs["COINS"]);
    for (const auto& [name, amount] : start["stocks"].items()) {
        const int expected = amount.get<int>() - (ledger.used.contains(name) ? ledger.used.at(name) : 0) +
                             (ledger.bought.contains(name) ? ledger.bought.at(name) : 0);
        EXPECT_EQ(end["stocks"][name], expected) << name;
        if (prefs.contains("Item" + name)) EXPECT_EQ(prefs["Item" + name], expected) << name;
        else EXPECT_EQ(expected, amount.get<int>()) << name << " changed but was not stored";
    }

    const json restarted = Play(data, {"--frames", "120"});
    EXPECT_EQ(restarted["level"], prefs["LEVEL1"]);
    EXPECT_EQ(restarted["coins"], prefs["COINS"]);
    EXPECT_EQ(restarted["stocks"], end["stocks"]);
    EXPECT_EQ(restarted["state"], "Playing");
}

bool Shows(const json& state, const std::string& menu) {
    return std::find(state["menus"].begin(), state["menus"].end(), menu) != state["menus"].end();
}

TEST(Game, AScriptedVisitToTheShopAndBackLeavesTheLevelAsItWas) {
    struct Case {
        const char* script;
        bool inShop;
    };
    for (const Case& c : {Case{R"([{"t": 1, "tap": "Shop"}])", true},
                          Case{R"([{"t": 1, "tap": "Shop"}, {"t": 2, "tap": "Back"}])", false}}) {
        TempDir data;
        const auto script = data.path() / "script.json";
        std::ofstream(script) << c.script;
        const json state = Play(data, {"--script", script.string(), "--frames", "200"});
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Shows(state, "MenuShop"), c.inShop) << state["menus"];
        EXPECT_EQ(Shows(state, "MenuGame"), !c.inShop) << state["menus"];
        EXPECT_EQ(state["state"], "Playing");
        EXPECT_EQ(state["level"], 1);
        EXPECT_EQ(state["coins"], 0);
        EXPECT_EQ(state["customer"]["state"], "Ordering");
    }
}

// The shop's rewarded button plays a test advertisement over the game; once watched and closed it
// pays 3000 coins. The state dump tells what advertisement is on screen.
TEST(Game, TheShopsRewardedAdvertisementPaysThreeThousandCoinsOnceWatched) {
    struct Case {
        const char* script;
        const char* fullscreen;  // what is on screen at the end, or nullptr
        int coins;
    };
    for (const Case& c : {Case{R"([{"t": 1, "tap": "Shop"}, {"t": 3, "tap": "Rewarded"}])", "rewarded", 0},
                          Case{R"([{"t": 1, "tap": "Shop"}, {"t": 3, "tap": "Rewarded"}, {"t": 10, "tap": "Close"}])", nullptr, 3000}}) {
        TempDir data;
        const auto script = data.path() / "script.json";
        std::ofstream(script) << c.script;
        const json state = Play(data, {"--script", script.string(), "--frames", "660"});
        SCOPED_TRACE(c.script);
        if (c.fullscreen) EXPECT_EQ(state["advertisement"]["fullscreen"], c.fullscreen) << state.dump(2);
        else EXPECT_TRUE(state["advertisement"]["fullscreen"].is_null()) << state.dump(2);
        EXPECT_EQ(state["coins"], c.coins);
    }
}

// --ads-debugger opens the test network's mediation debugger over the game; its close button
// closes it.
TEST(Game, TheMediationDebuggerOpensOnRequestAndClosesWithItsButton) {
    struct Case {
        const char* script;
        bool open;
    };
    for (const Case& c : {Case{nullptr, true}, Case{R"([{"t": 2, "tap": "Close"}])", false}}) {
        TempDir data;
        std::vector<std::string> args{"--ads-debugger", "--frames", "240"};
        if (c.script) {
            const auto script = data.path() / "script.json";
            std::ofstream(script) << c.script;
            args.insert(args.end(), {"--script", script.string()});
        }
        const json state = Play(data, args);
        SCOPED_TRACE(c.script ? c.script : "no script");
        EXPECT_EQ(state["advertisement"]["debugger"], c.open) << state.dump(2);
        EXPECT_EQ(state["state"], "Playing");
    }
}

// The settings panel through the command line: a script opens it with the gear, turns music and
// vibration off, steps the language on and closes it; the state dump and a later run both see the
// player's choices.
TEST(Game, ScriptedSettingsAreKeptForTheNextRun) {
    TempDir data;
    json state = Play(data, {"--frames", "30"});
    ASSERT_TRUE(state["settings"].is_object()) << state.dump(2);
    EXPECT_EQ(state["settings"], json({{"open", false}, {"sound", true}, {"music", true}, {"vibration", true},
                                       {"language", state["settings"]["language"]}}));
    const std::vector<std::string> codes{"DE", "EN", "ES", "FR", "IT", "PT"};  // the packaged languages, in load order
    const auto initial = std::find(codes.begin(), codes.end(), state["settings"]["language"].get<std::string>());
    ASSERT_NE(initial, codes.end()) << state["settings"];
    const std::string next = codes[(initial - codes.begin() + 1) % codes.size()];

    const auto script = data.path() / "script.json";
    std::ofstream(script) << R"([{"t": 1, "tap": "Settings"}, {"t": 1.5, "tap": "Music"}, {"t": 2, "tap": "Vibration"},
                                {"t": 2.5, "tap": "Language"}])";
    state = Play(data, {"--script", script.string(), "--frames", "200"});
    EXPECT_EQ(state["settings"], json({{"open", true}, {"sound", true}, {"music", false}, {"vibration", false}, {"language", next}}));
    EXPECT_EQ(state["ratePopup"], false);

    std::ofstream(script) << R"([{"t": 1, "tap": "Settings"}, {"t": 1.5, "tap": "Close"}])";
    state = Play(data, {"--script", script.string(), "--frames", "200"});
    EXPECT_EQ(state["settings"], json({{"open", false}, {"sound", true}, {"music", false}, {"vibration", false}, {"language", next}}))
        << "the choices are kept by the store";
}

}  // namespace
