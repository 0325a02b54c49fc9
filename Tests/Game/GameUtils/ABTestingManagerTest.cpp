/*
 * Checks how a player gets an A/B sample and keeps it. Configured names are trimmed and prefixed
 * with the version, a control is added, and the first frame stores one of them in Prefs. From then
 * on the stored text decides, even when it is empty or the configuration changes. Tests that need
 * a returning player therefore write Prefs before Load().
 */
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "BackendFixture.h"

namespace Kappora {
namespace {

using GameUtils::ABTestingManager;

class ABTestingTest : public Testing::BackendFixture {};

// With n samples each takes 1/n of the range from 0 up to, but not including, 1. For three the
// borders lie near 0.333 and 0.667, so 0.33 gives the first, 0.34 the second and 0.67 the third; a
// draw of 1.0 falls past the end and gives an empty string.
TEST(ABTestingSamples, EachSampleTakesAnEqualShareOfTheDraw) {
    const std::vector<std::string> two = {"1-control", "1-a"};
    const std::vector<std::string> three = {"1-control", "1-a", "1-b"};
    const struct {
        const std::vector<std::string>& samples;
        float r;
        const char* expected;
    } cases[] = {
        {two, 0.0f, "1-control"}, {two, 0.49f, "1-control"}, {two, 0.5f, "1-a"}, {two, 0.999f, "1-a"}, {two, 1.0f, ""},
        {three, 0.33f, "1-control"}, {three, 0.34f, "1-a"}, {three, 0.67f, "1-b"},
    };
    for (const auto& c : cases) EXPECT_EQ(ABTestingManager::ChooseSample(c.samples, c.r), c.expected) << c.r;
    EXPECT_EQ(ABTestingManager::ChooseSample({}, 0.2f), "");
}

TEST_F(ABTestingTest, TheFirstFrameDrawsAndLogsASampleThatIsKeptForGood) {
    config->ABSamples = {" a ", "b"};
    Engine::LogCapture log;
    Load();
    Frames(1);
    // The default tells a missing key apart from a stored empty sample.
    const std::string sample = Engine::Prefs::GetString(ABTestingManager::PLAYER_SAMPLE, "<none>");
    EXPECT_TRUE(sample == "1-control" || sample == "1-a" || sample == "1-b") << sample;
    EXPECT_TRUE(log.Contains("[AB Testing] : " + sample));
    EXPECT_TRUE(ab().IsSample());
    // Dropping the two characters of "1-" leaves the short name the query expects.
    EXPECT_TRUE(ab().IsPlayerSample(sample.substr(2)));
    EXPECT_EQ(requests().GetGameAbTesting(), sample);
}

TEST_F(ABTestingTest, NoSamplesOnTheFirstLaunchMeansNoSampleEver) {
    Load();
    Frames(1);
    EXPECT_EQ(ab().GetPlayerSample(), "");
    EXPECT_TRUE(ab().IsSample()) << "the empty answer is stored too";
    config->ABSamples = {"a"};  // a later release lists samples
    EXPECT_EQ(Engine::Prefs::GetString(ABTestingManager::PLAYER_SAMPLE, "<none>"), "");
}

TEST_F(ABTestingTest, AStoredSampleOutlivesAVersionChange) {
    Engine::Prefs::SetString(ABTestingManager::PLAYER_SAMPLE, "1-a");
    config->ABVersion = 2;
    config->ABSamples = {"a"};
    Load();
    EXPECT_EQ(ab().GetPlayerSample(), "1-a");
    // The query adds the current version, 2, while the stored sample still carries 1.
    EXPECT_FALSE(ab().IsPlayerSample("a")) << "compared with 2-a";
    EXPECT_FALSE(ab().IsPlayerSampleContaine("a")) << "the 2- prefix is missing";
}

TEST_F(ABTestingTest, ShortNamesAreTrimmedAndAnswersRemembered) {
    Engine::Prefs::SetString(ABTestingManager::PLAYER_SAMPLE, "1-a");
    config->ABSamples = {" a "};
    Load();
    EXPECT_TRUE(ab().IsPlayerSample(" a"));
    EXPECT_TRUE(ab().IsPlayerSampleContaine("a"));
    EXPECT_FALSE(ab().IsPlayerSample("b"));
    Engine::Prefs::SetString(ABTestingManager::PLAYER_SAMPLE, "1-b");
    // The same name was asked before Prefs changed, so the earlier answer is returned.
    EXPECT_TRUE(ab().IsPlayerSample(" a")) << "remembered for the rest of the process";
    EXPECT_TRUE(ABTestingManager::ABSamplesContain({"a", "b"}, "b"));
    // This lookup compares exactly and does no trimming.
    EXPECT_FALSE(ABTestingManager::ABSamplesContain({"a", "b"}, " b"));
}

#if POTIONSHOP_DEBUG_BUILD
TEST_F(ABTestingTest, ADevelopmentBuildUsesTheForcedSampleWithoutStoringIt) {
    Engine::Prefs::SetString(ABTestingManager::PLAYER_SAMPLE, "1-a");
    config->ABSamples = {"a", "b"};
    config->ABForcedSample = "b";
    Load();
    EXPECT_EQ(ab().GetPlayerSample(), "1-b");
    EXPECT_EQ(Engine::Prefs::GetString(ABTestingManager::PLAYER_SAMPLE, ""), "1-a");
}
#endif

}  // namespace
}  // namespace Kappora
