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

const std::string kGoodKey(86, 'a');

TEST(KPSecretsTest, AKeyIsEightySixUrlSafeBase64Characters) {
    struct Case {
        std::string key;
        bool good;
    };
    for (const Case& c : {Case{kGoodKey, true}, Case{std::string(43, 'A') + std::string(42, '0') + "-", true},
                          Case{std::string(85, 'a') + "_", true}, Case{std::string(85, 'a'), false}, Case{std::string(87, 'a'), false},
                          Case{std::string(85, 'a') + "+", false}, Case{std::string(85, 'a') + "=", false},
                          Case{std::string(85, 'a') + " ", false}, Case{"", false}})
        EXPECT_EQ(KPSecrets::IsSdkKeyShape(c.key), c.good) << c.key;
}

class KPSecretsSourceTest : public ::testing::Test {
protected:
    KPSecretsSourceTest() : root(std::filesystem::temp_directory_path() / ("kappora_secrets_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "Secrets");
        ::unsetenv(KPSecrets::SDK_KEY_VARIABLE.c_str());
    }
    ~KPSecretsSourceTest() override {
        ::unsetenv(KPSecrets::SDK_KEY_VARIABLE.c_str());
        std::filesystem::remove_all(root);
    }
    void File(const std::string& text) { std::ofstream(root / KPSecrets::SDK_KEY_FILE) << text; }
    std::filesystem::path root;
};

TEST_F(KPSecretsSourceTest, TheEnvironmentComesBeforeTheFileAndNoKeyIsFineForTheTestNetwork) {
    EXPECT_EQ(KPSecrets::SdkKey(root), "");
    File(kGoodKey + "\n");
    EXPECT_EQ(KPSecrets::SdkKey(root), kGoodKey);
    const std::string other(86, 'Z');
    ::setenv(KPSecrets::SDK_KEY_VARIABLE.c_str(), other.c_str(), 1);
    EXPECT_EQ(KPSecrets::SdkKey(root), other);
}

TEST_F(KPSecretsSourceTest, AKeyOfTheWrongShapeIsRefusedWithAWarningThatDoesNotPrintIt) {
    const std::string wrong = "secret-" + std::string(70, 'q') + "+/";
    for (const bool fromEnvironment : {true, false}) {
        Engine::LogCapture log;
        if (fromEnvironment) ::setenv(KPSecrets::SDK_KEY_VARIABLE.c_str(), wrong.c_str(), 1);
        else {
            ::unsetenv(KPSecrets::SDK_KEY_VARIABLE.c_str());
            File(wrong);
        }
        EXPECT_EQ(KPSecrets::SdkKey(root), "");
        ASSERT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
        const std::string& line = log.lines().front().text;
        EXPECT_NE(line.find(fromEnvironment ? KPSecrets::SDK_KEY_VARIABLE : KPSecrets::SDK_KEY_FILE), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-"), std::string::npos) << "the key is never logged";
        EXPECT_EQ(line.find("qqqq"), std::string::npos);
    }
}

}  // namespace
}  // namespace Kappora::GameUtils
