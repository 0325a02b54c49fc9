// The advertisement SDK key comes from the environment or the build's untracked secrets file, is
// checked for its shape, and never reaches the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Engine/Core/Log.h"
#include "GameUtils/KPSecrets.h"

namespace Kappora::GameUtils {
namespace {

// Has the right length and only allowed characters, so cases can break one rule at a time.
const std::string kGoodKey(86, 'a');

TEST(KPSecretsTest, AKeyIsEightySixUrlSafeBase64Characters) {
    struct Case {
        std::string key;
        bool good;
    };
    // The accepted keys are all 86 long, for example 43 + 42 + 1, and include the dash and
    // underscore. The rejected ones miss the length by one, or keep it and end in a plus, an
    // equals sign or a space.
    for (const Case& c : {Case{kGoodKey, true}, Case{std::string(43, 'A') + std::string(42, '0') + "-", true},
                          Case{std::string(85, 'a') + "_", true}, Case{std::string(85, 'a'), false}, Case{std::string(87, 'a'), false},
                          Case{std::string(85, 'a') + "+", false}, Case{std::string(85, 'a') + "=", false},
                          Case{std::string(85, 'a') + " ", false}, Case{"", false}})
        EXPECT_EQ(KPSecrets::IsSdkKeyShape(c.key), c.good) << c.key;
}

TEST(KPSecretsTest, LoggedJsonShowsUnitIdsMaskedAndEverythingElseAsItWas) {
    struct Case {
        std::string json, logged;
    };
    // A value keeps its last four characters after four stars, so a1b2c3d4e5 becomes ****d4e5.
    // Spaces around the colon stay, an escaped quote does not end the value, null and empty values
    // are left alone, and a value without a closing quote is masked up to the end of the text.
    for (const Case& c : {Case{R"({"x":1})", R"({"x":1})"},
                          Case{R"({"ads":[{"revenue":0.1,"ad_unit_id":"a1b2c3d4e5"},{"ad_unit_id" : "zz-9f0a"}]})",
                               R"({"ads":[{"revenue":0.1,"ad_unit_id":"****d4e5"},{"ad_unit_id" : "****9f0a"}]})"},
                          Case{R"({"ad_unit_id":"ab\"cdefg"})", R"({"ad_unit_id":"****defg"})"},
                          Case{R"({"ad_unit_id":null,"ad_unit_id":""})", R"({"ad_unit_id":null,"ad_unit_id":""})"},
                          Case{R"({"ad_unit_id":"unterminated)", R"({"ad_unit_id":"****ated)"}})
        EXPECT_EQ(KPSecrets::MaskedForLog(c.json), c.logged) << c.json;
}

// Gives each test an empty root folder and no SDK key in the environment, so a key can come only
// from what the test sets itself.
class KPSecretsSourceTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    KPSecretsSourceTest() : root(std::filesystem::temp_directory_path() / ("kappora_secrets_" + std::to_string(::getpid()))) {
        // An output stream does not create folders, so this one must exist before a test writes a
        // secrets file.
        std::filesystem::create_directories(root / "Secrets");
        ::unsetenv(KPSecrets::SDK_KEY_VARIABLE.c_str());
    }
    ~KPSecretsSourceTest() override {
        ::unsetenv(KPSecrets::SDK_KEY_VARIABLE.c_str());
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next lookup. Writing again replaces the old content.
    void File(const std::string& text) { std::ofstream(root / KPSecrets::SDK_KEY_FILE) << text; }
    std::filesystem::path root;
};

TEST_F(KPSecretsSourceTest, TheEnvironmentComesBeforeTheFileAndNoKeyIsFineForTheTestNetwork) {
    EXPECT_EQ(KPSecrets::SdkKey(root), "");
    // The line end makes the file 87 characters long, so it has to be trimmed before the shape is
    // checked.
    File(kGoodKey + "\n");
    EXPECT_EQ(KPSecrets::SdkKey(root), kGoodKey);
    const std::string other(86, 'Z');
    ::setenv(KPSecrets::SDK_KEY_VARIABLE.c_str(), other.c_str(), 1);
    // The file still holds the other valid key, which shows that the environment wins.
    EXPECT_EQ(KPSecrets::SdkKey(root), other);
}

TEST_F(KPSecretsSourceTest, AKeyOfTheWrongShapeIsRefusedWithAWarningThatDoesNotPrintIt) {
    // Wrong in two ways: 7 + 70 + 2 = 79 characters, and it contains a plus and a slash.
    const std::string wrong = "secret-" + std::string(70, 'q') + "+/";
    for (const bool fromEnvironment : {true, false}) {
        // A new capture on each pass keeps the warning count at one for each source.
        Engine::LogCapture log;
        if (fromEnvironment) ::setenv(KPSecrets::SDK_KEY_VARIABLE.c_str(), wrong.c_str(), 1);
        else {
            ::unsetenv(KPSecrets::SDK_KEY_VARIABLE.c_str());
            // The variable is removed first; otherwise it would still win and the file would not
            // be read.
            File(wrong);
        }
        EXPECT_EQ(KPSecrets::SdkKey(root), "");
        ASSERT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
        const std::string& line = log.lines().front().text;
        // The warning has to name the source that held the bad key, so that it can be found
        // without its value.
        EXPECT_NE(line.find(fromEnvironment ? KPSecrets::SDK_KEY_VARIABLE : KPSecrets::SDK_KEY_FILE), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-"), std::string::npos) << "the key is never logged";
        // Looks for a piece from the middle as well, so printing a shortened key would also fail.
        EXPECT_EQ(line.find("qqqq"), std::string::npos);
    }
}

// The attribution and social identifiers: the build's secrets come before the settings asset, the
// API key is the secrets' only, and a malformed key is used but pointed out without its value.
TEST_F(KPSecretsSourceTest, AttributionAndSocialIdentifiersComeFromTheSecretsBeforeTheSettings) {
    // The fixture clears only the SDK key variable, so these three are cleared here to keep the
    // machine's own settings out.
    for (const auto* source : {&KPSecrets::TENJIN_API_KEY, &KPSecrets::ADJUST_APP_TOKEN, &KPSecrets::FB_APP_ID})
        ::unsetenv(source->variable.c_str());
    // With neither variable nor file, the value passed in from the settings is returned as it is,
    // even when empty.
    EXPECT_EQ(KPSecrets::AdjustAppToken(root, "fromAsset"), "fromAsset");
    EXPECT_EQ(KPSecrets::FbAppId(root, ""), "");
    // The blanks around the token check that file content is trimmed on both sides.
    std::ofstream(root / KPSecrets::ADJUST_APP_TOKEN.file) << "  tokenFile \n";
    std::ofstream(root / KPSecrets::FB_APP_ID.file) << "4242\n";
    EXPECT_EQ(KPSecrets::AdjustAppToken(root, "fromAsset"), "tokenFile");
    EXPECT_EQ(KPSecrets::FbAppId(root, "1"), "4242");
    ::setenv(KPSecrets::FB_APP_ID.variable.c_str(), "777", 1);
    // The full order for one identifier: the variable gives 777, ahead of 4242 in the file and 1
    // from the settings.
    EXPECT_EQ(KPSecrets::FbAppId(root, "1"), "777");
    ::unsetenv(KPSecrets::FB_APP_ID.variable.c_str());

    {
        // The inner scope ends this capture, so its message is not counted with the warning
        // checked further down.
        Engine::LogCapture log;
        EXPECT_EQ(KPSecrets::TenjinApiKey(root), "");
        EXPECT_TRUE(log.Contains(KPSecrets::TENJIN_API_KEY.variable)) << "a missing key says where one goes";
    }
    const std::string good = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", bad = "lowercase-secret-value";
    std::ofstream(root / KPSecrets::TENJIN_API_KEY.file) << good;
    EXPECT_EQ(KPSecrets::TenjinApiKey(root), good);
    ::setenv(KPSecrets::TENJIN_API_KEY.variable.c_str(), bad.c_str(), 1);
    Engine::LogCapture log;
    // Unlike SdkKey, which returns an empty string for a wrong shape, this lookup returns the
    // malformed value. It comes from the variable although the file holds a well-formed key, so a
    // bad shape does not cause a fall back to the next source.
    EXPECT_EQ(KPSecrets::TenjinApiKey(root), bad) << "the SDK is started with the key it is given";
    ASSERT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_NE(log.lines().front().text.find(KPSecrets::TENJIN_API_KEY.variable), std::string::npos);
    EXPECT_EQ(log.lines().front().text.find("secret"), std::string::npos) << "the key is never logged";
    ::unsetenv(KPSecrets::TENJIN_API_KEY.variable.c_str());
}

}  // namespace
}  // namespace Kappora::GameUtils
