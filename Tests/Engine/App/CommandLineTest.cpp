/*
 * Checks the three text inputs that steer a run: command-line arguments, a web page's query string
 * and a JSON script of timed steps. The query is first turned into the same argument list that the
 * command line uses, so one parser handles both. Each parser returns a result that tests false on
 * failure and writes its message to a string passed by pointer. The mistake tests run through
 * tables of bad input and look for a piece of the message, so the full wording may say more.
 */
#include <gtest/gtest.h>

#include "Engine/App/CommandLine.h"
#include "Engine/App/Script.h"

using namespace Engine;

namespace {

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    // Values are given both as a separate argument and after an equals sign, as with
    // --fixed-dt=0.02, since both forms are accepted.
    const auto options = ParseCommandLine({"--data-dir", "/tmp/x", "--size", "540x1170", "--seed", "9", "--headless", "--fixed-dt=0.02",
                                           "--frames", "10", "--script", "s.json", "--autoplay", "3", "--screenshot", "a.png",
                                           "--dump-state", "d.json", "--print-prefs", "--backend", "http://127.0.0.1:8787/v",
                                           "--advertising-id", "ad-1", "--import-settings", "KPConfigData.asset.json", "--ads-debugger",
                                           "--no-static-layer"},
                                          &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->dataDirectory, "/tmp/x");
    EXPECT_EQ(options->width, 540);
    EXPECT_EQ(options->height, 1170);
    EXPECT_EQ(options->seed, 9u);
    EXPECT_TRUE(options->headless);
    EXPECT_DOUBLE_EQ(options->fixedDeltaTime, 0.02);
    EXPECT_EQ(options->frames, 10u);
    EXPECT_EQ(options->scriptFile, "s.json");
    EXPECT_EQ(options->autoplayLevels, 3);
    EXPECT_EQ(options->screenshotFile, "a.png");
    EXPECT_EQ(options->dumpStateFile, "d.json");
    EXPECT_TRUE(options->printPrefs);
    EXPECT_EQ(options->backend, "http://127.0.0.1:8787/v");
    EXPECT_EQ(options->advertisingId, "ad-1");
    EXPECT_EQ(options->importSettings, "KPConfigData.asset.json");
    EXPECT_TRUE(options->adsDebugger);
    EXPECT_TRUE(options->noStaticLayer);
}

TEST(CommandLine, MistakesNameTheArgument) {
    // Some rows are well formed but out of range. 8x8 parses as a size and is still refused, and
    // 0.00009 lies just under the smallest step of 0.0001. The backend rows each break one part of
    // the URL: no scheme, a scheme other than HTTP, no host, and a space in the path.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--size", "540"}, "--size needs a size"},
        {{"--size", "8x8"}, "--size needs a size"},
        {{"--frames", "-3"}, "--frames needs a whole number above 0"},
        {{"--frames"}, "--frames needs a whole number above 0"},
        {{"--fixed-dt", "nan"}, "--fixed-dt needs a number"},
        {{"--fixed-dt", "1e-300"}, "--fixed-dt needs a number of seconds from 0.0001 to 1"},
        {{"--fixed-dt", "0.00009"}, "--fixed-dt needs a number"},
        {{"--seed", "x"}, "--seed needs a whole number"},
        {{"--colour"}, "unknown argument --colour"},
        {{"--headless", ""}, "an empty argument (\"\") is not an option"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--ads-debugger=yes"}, "--ads-debugger takes no value"},
        {{"--no-static-layer=1"}, "--no-static-layer takes no value"},
        {{"--backend", "127.0.0.1:8787/v"}, "--backend needs a base URL"},
        {{"--backend", "ftp://host/v"}, "--backend needs a base URL"},
        {{"--backend", "http:///v"}, "--backend needs a base URL"},
        {{"--backend", "http://host/v x"}, "--backend needs a base URL"},
        {{"--import-settings"}, "--import-settings needs the settings asset file"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Must fail with a message rather than fall back to a default value for the option.
        EXPECT_FALSE(ParseCommandLine(c.args, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(CommandLine, APageQueryStandsForTheSameArguments) {
    // The leading question mark is optional and empty pieces between ampersands are skipped. A
    // name with an empty value becomes a bare option, so "headless=" gives --headless. Percent
    // escapes and plus signs are decoded, which turns %2Ftmp%2Fa+b.json into /tmp/a b.json.
    const struct {
        const char* query;
        std::vector<std::string> arguments;
    } cases[] = {
        {"?autoplay=2&seed=7", {"--autoplay=2", "--seed=7"}},
        {"headless&frames=5&", {"--headless", "--frames=5"}},
        {"headless=&&dump-state=%2Ftmp%2Fa+b.json", {"--headless", "--dump-state=/tmp/a b.json"}},
        {"backend=http%3A%2F%2F127.0.0.1%3A9%2Fv", {"--backend=http://127.0.0.1:9/v"}},
        {"", {}},
        {"?", {}},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto arguments = ArgumentsFromQuery(c.query, &error);
        // An empty query is a success with no arguments, so this tests for the presence of a
        // result, not for its size.
        ASSERT_TRUE(arguments) << c.query << ": " << error;
        EXPECT_EQ(*arguments, c.arguments) << c.query;
    }
    // What the query gives is read as the command line is, with its mistakes named the same way.
    std::string error;
    const auto options = ParseCommandLine(*ArgumentsFromQuery("autoplay=2&seed=7&headless", &error), &error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->autoplayLevels, 2);
    EXPECT_EQ(options->seed, 7u);
    EXPECT_TRUE(options->headless);
    // The query itself is well formed and becomes --headless=1. It is the command-line parser that
    // rejects it.
    EXPECT_FALSE(ParseCommandLine(*ArgumentsFromQuery("headless=1", &error), &error));
    EXPECT_NE(error.find("--headless takes no value"), std::string::npos) << error;

    // In turn: a cut-off escape, an escape that is not hexadecimal, a missing name, and a name
    // that brings its own dashes. The last row writes those dashes as escapes, so the check has to
    // look at the decoded name.
    for (const char* bad : {"seed=%7", "seed=%zz", "=7", "--seed=7", "%2D%2Dseed=7"}) {
        EXPECT_FALSE(ArgumentsFromQuery(bad, &error)) << bad;
        EXPECT_NE(error.find("the address's query"), std::string::npos) << error;
    }
}

TEST(Script, StepsComeOutInTimeOrderOnceEach) {
    std::string error;
    // The quit step is written first but is due last, so the steps have to be sorted by time.
    auto script = Script::FromText("s.json", R"([{"t": 1, "quit": true}, {"t": 0.5, "pointer": "down", "x": 10, "y": 20},
        {"t": 0.5, "tap": "bMix"}, {"t": 0.7, "pause": true}])", &error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->TakeDue(0.4).empty());
    // A step is due at exactly its own time. The two steps at 0.5 keep the order they have in the
    // text, the pointer before the tap.
    const auto due = script->TakeDue(0.5);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].kind, Script::Step::Kind::PointerDown);
    EXPECT_EQ(due[0].position, Vector2(10, 20));
    EXPECT_EQ(due[1].target, "bMix");
    // Returns the steps at 0.7 and 1 only, as those already taken are not handed out again.
    EXPECT_EQ(script->TakeDue(2).size(), 2u);
    EXPECT_TRUE(script->finished());
}

TEST(Script, MistakesNameTheFileAndTheStep) {
    // Steps are counted from 0, so a fault in the second entry is reported as step 1. Which keys
    // are known depends on the step: x belongs to a pointer step but is unknown beside quit. The
    // two huge numbers fail at different stages: 1e300 is valid JSON but refused as a position,
    // while 1e400 overflows in the JSON reader itself, at column 12 where the number ends.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{}", "s.json: a script is a JSON array"},
        {"[{\"pointer\": \"down\"}]", "s.json: step 0: needs \"t\""},
        {"[{\"t\": 0, \"quit\": true}, {\"t\": 1, \"pointer\": \"down\", \"x\": 1}]", "s.json: step 1: a pointer step needs numbers"},
        {"[{\"t\": 0}]", "s.json: step 0: needs exactly one of"},
        {"[{\"t\": 0, \"jump\": 1}]", "s.json: step 0: unknown key \"jump\""},
        {"[{\"t\": 0, \"quit\": true, \"x\": 1}]", "s.json: step 0: unknown key \"x\""},
        {"[{\"t\": 0, \"tap\": \"bMix\", \"pause\": true}]", "s.json: step 0: needs exactly one of"},
        {"[{\"t\": 0, \"quit\": false}]", "s.json: step 0: \"quit\" is true"},
        {"[{\"t\": 0, \"pointer\": \"down\", \"x\": 1e300, \"y\": 0}]", "s.json: step 0: a pointer step needs numbers"},
        {"[", "s.json: not valid JSON at line 1, column 2"},
        {"[{\"t\": 1e400, \"quit\": true}]", "s.json: not valid JSON at line 1, column 12: number overflow"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Script::FromText("s.json", c.text, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
