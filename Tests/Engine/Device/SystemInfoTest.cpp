/*
 * Covers what the game learns about its machine: a persistent identifier, the user's language,
 * network reachability and basic hardware facts. Identifier tests switch the data directory to
 * imitate separate installations and later runs. Language and reachability are checked mostly
 * through functions that take their input as arguments, so only the locale-variable test has to
 * alter the process environment, which it puts back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "Engine/Device/Network.h"
#include "Engine/Device/SystemInfo.h"
#include "Tests/Engine/Data/TempDirectory.h"

using namespace Engine;
using Engine::Testing::ReadFile;
using Engine::Testing::TempDirectory;

namespace {

TEST(SystemInfo, TheDeviceIdentifierIsDrawnOncePerDataDirectory) {
    TempDirectory first, second;
    SystemInfo::DataDirectory(first.path());
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    // The fixed 4 and the [89ab] digit are the version and variant marks of a random UUID.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    EXPECT_EQ(ReadFile(first.path() / "device-id"), id + "\n");

    SystemInfo::DataDirectory(second.path());
    const std::string other = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(other, id);

    // A later run with the first directory reads the kept identifier back.
    SystemInfo::DataDirectory(first.path());
    // Going back to the first directory must not return the second one's identifier, so a value
    // held in memory cannot outlive a change of directory.
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);

    // An unreadable identifier file is replaced by a fresh identifier.
    TempDirectory damaged;
    damaged.Write("device-id", "not-a-uuid\n");
    SystemInfo::DataDirectory(damaged.path());
    const std::string fresh = SystemInfo::deviceUniqueIdentifier();
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(fresh.size(), 36u);
    EXPECT_EQ(ReadFile(damaged.path() / "device-id"), fresh + "\n");
}

TEST(SystemInfo, LocaleNamesGiveTheirLanguage) {
    // Codeset and modifier do not affect the language, and letter case is ignored. For Chinese the
    // region decides the script: CN gives simplified, TW and HK traditional, and a bare zh stays
    // general.
    const struct {
        const char* locale;
        SystemLanguage language;
        const char* code;
    } cases[] = {
        {"fr_FR.UTF-8", SystemLanguage::French, "fr"},
        {"de_DE@euro", SystemLanguage::German, "de"},
        {"pt_BR", SystemLanguage::Portuguese, "pt"},
        {"EN_us.utf8", SystemLanguage::English, "en"},
        {"C", SystemLanguage::English, "en"},
        {"C.UTF-8", SystemLanguage::English, "en"},
        {"POSIX", SystemLanguage::English, "en"},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified, "zh"},
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional, "zh"},
        {"zh_HK", SystemLanguage::ChineseTraditional, "zh"},
        {"zh", SystemLanguage::Chinese, "zh"},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian, "no"},
        {"sr_RS@latin", SystemLanguage::SerboCroatian, "sh"},
        {"ca_ES", SystemLanguage::Catalan, "ca"},
        {"xx_YY", SystemLanguage::Unknown, ""},
        {"", SystemLanguage::Unknown, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSystemLanguage(c.locale), c.language) << c.locale;
        // The code derives from the parsed language, not from the locale's own letters: nb_NO
        // becomes Norwegian and so "no", sr_RS becomes "sh".
        EXPECT_EQ(SystemLanguageCode(ParseSystemLanguage(c.locale)), c.code) << c.locale;
    }
}

TEST(SystemInfo, TheLanguageComesFromTheFirstLocaleVariableSet) {
    const char* saved[3];
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        // The text is copied because setenv and unsetenv may invalidate the pointer from getenv;
        // after this, saved only tells whether the variable was set.
        if (saved[i]) keep[i] = saved[i];
    }
    // An empty variable counts as not set, so the Italian of LC_MESSAGES is used, ahead of LANG.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Italian);
    setenv("LC_ALL", "ko_KR", 1);
    EXPECT_EQ(SystemInfo::systemLanguageCode(), "ko");
    for (const char* name : names) unsetenv(name);
    // With no variable set the answer is English, unlike parsing an empty locale name, which gives
    // Unknown.
    EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::English);
    // Variables that were not set before stay unset.
    for (int i = 0; i < 3; ++i)
        if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
}

TEST(SystemInfo, ReachabilityNeedsANonLoopbackInterfaceThatIsUpAndRunning) {
    using I = Network::Interface;
    using R = NetworkReachability;
    EXPECT_EQ(Network::Classify({}), R::NotReachable);
    // Each interface fails on a different flag: lo is loopback, eth0 is up but not running, wlan0
    // is down.
    EXPECT_EQ(Network::Classify({I{"lo", true, true, true}, I{"eth0", true, false, false}, I{"wlan0", false, false, false}}), R::NotReachable);
    EXPECT_EQ(Network::Classify({I{"lo", true, true, true}, I{"enp3s0", true, true, false}}), R::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Network::Classify({I{"wwan0", true, true, false}}), R::ReachableViaCarrierDataNetwork);
    // A local network wins over a carrier one even when it is listed second.
    EXPECT_EQ(Network::Classify({I{"wwan0", true, true, false}, I{"wlan0", true, true, false}}), R::ReachableViaLocalAreaNetwork);
}

TEST(SystemInfo, DeviceFactsAreFilledIn) {
    EXPECT_TRUE(SystemInfo::operatingSystem().starts_with("Linux ")) << SystemInfo::operatingSystem();
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    EXPECT_FALSE(SystemInfo::processorType().empty());
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 64);
    // Zero is accepted for the frequency, whereas the processor count must be at least 1.
    EXPECT_GE(SystemInfo::processorFrequency(), 0);
}

}  // namespace
