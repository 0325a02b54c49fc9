/*
 * Imports a game's settings from a local HTTP server into a temporary asset file, then checks
 * which fields were rewritten and that a refused answer leaves the file as it was. The request
 * address is built from the asset's own game key, and RequestManager's static override points it
 * at the test server. Tests steer the server through the status and answer members, run the
 * import, and judge it by the returned message, the requests received and the file's text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Engine/Core/Type.h"
#include "GameUtils/RequestManager.h"
#include "GameUtils/SettingsImport.h"
#include "Support/TestHttpServer.h"

namespace Kappora {
namespace {

using GameUtils::SettingsImport;

// Name is there to be replaced, while SoundEffect and ABSamples have no counterpart in the answer
// and must survive the import.
const char* kAsset = R"({
 "type": "KPConfig",
 "fields": {
  "gameKpId": "potionshop",
  "Name": "Old name",
  "SoundEffect": true,
  "ABSamples": ["A", "B"]
 }
})";

// Mixes in awkward values on purpose: a null identifier, a list the asset has no field for, and an
// inactive SDK that still carries a token.
const char* kAnswer = R"({"data": {"key": "potionshop", "name": "Potion Shop", "ios_key": "123456", "facebook_app_id": "fb1",
  "admob_android_app_id": "ca-app-1", "admob_ios_app_id": null, "extra": [1, 2],
  "applovin": {"adunits": {"ios": {"interstitial": "ii", "rewarded": "ir", "banner": "ib"},
                           "android": {"interstitial": "ai", "rewarded": "ar", "banner": "ab"}}},
  "mmps": {"adjust": {"active": false, "app_token": "secret"}, "tenjin": {"active": true}}}, "status": "ok"})";

class SettingsImportTest : public ::testing::Test {
protected:
    // The process id in the file name keeps test processes running side by side from sharing one
    // asset.
    SettingsImportTest() : _file(std::filesystem::temp_directory_path() / ("kappora_import_" + std::to_string(::getpid()) + ".asset.json")) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // an import reads it.
        std::ofstream(_file) << kAsset;
        // The two captured segments stand for the game key and the application identifier.
        server.server.Get(R"(/v6/games/setting/([^/]+)/([^/]+))", [this](const httplib::Request&, httplib::Response& res) {
            // Status and answer are read for each request, which lets one test change them between
            // runs.
            res.status = status;
            res.set_content(answer, "application/json");
        });
        server.Start();
        GameUtils::RequestManager::BackendOverride(server.Url("/v"));
    }
    ~SettingsImportTest() override {
        server.Stop();  // its handlers read the members declared after it
        GameUtils::RequestManager::BackendOverride("");
        std::filesystem::remove(_file);
    }
    std::string FileText() const {
        std::ifstream in(_file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path _file;
    Testing::TestHttpServer server;
    int status = 200;
    std::string answer = kAnswer;
};

TEST_F(SettingsImportTest, AnAnswerIsCopiedIntoTheAssetAndTheRestIsKept) {
    std::string message;
    ASSERT_TRUE(SettingsImport::Run(_file, &message, 5.0)) << message;
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].path, "/v6/games/setting/potionshop/com.kappora.potionshop");
    EXPECT_EQ(server.received()[0].contentType, "application/json");

    const Engine::OrderedJson fields = Engine::OrderedJson::parse(FileText())["fields"];
    EXPECT_EQ(fields["gameKpId"], "potionshop");
    EXPECT_EQ(fields["SoundEffect"], true);
    EXPECT_EQ(fields["ABSamples"], Engine::OrderedJson::array({"A", "B"}));
    EXPECT_EQ(fields["Name"], "Potion Shop");
    EXPECT_EQ(fields["appleId"], "123456");
    EXPECT_EQ(fields["FbAppId"], "fb1");
    // A null is taken as an empty string, whereas a value of the wrong type, such as the number 7
    // for a name, refuses the whole answer.
    EXPECT_EQ(fields["AdMobIosAppId"], "");
    EXPECT_EQ(fields["IosBanner"], "ib");
    EXPECT_EQ(fields["AndroidRewarded"], "ar");
    EXPECT_EQ(fields["MmpAdjust"], false);
    EXPECT_EQ(fields["MmpAdjustAppToken"], "") << "the token of an inactive SDK is not kept";
    EXPECT_EQ(fields["MmpTenjin"], true);
}

TEST_F(SettingsImportTest, ABadAnswerLeavesTheAssetUntouched) {
    // Each row is an answer and a part of the message it must produce. The first text is 21
    // characters long and breaks off, so the error lies at column 22, just past its end. In the
    // second, 1e400 is too large for a double and the column is that of its last digit, 39. Type
    // errors name the full path to the value.
    const struct {
        int status;
        const char* answer;
        const char* message;
    } cases[] = {
        {200, "{\"data\": {\"name\": \"x\"", "not valid JSON at line 1, column 22: syntax error"},
        {200, R"({"data": {"name": "x", "version": 1e400}})", "not valid JSON at line 1, column 39: number overflow"},
        {200, "[1, 2]", "no \"data\" object"},
        {200, R"({"data": {"name": 7}})", "data.name: expected a string"},
        {200, R"({"data": {"name": "x", "mmps": {"adjust": {"active": "yes"}}}})", "data.mmps.adjust.active: expected true or false"},
        {200, R"({"data": {"name": "x", "applovin": {"adunits": {"android": []}}}})", "data.applovin.adunits.android: expected an object"},
        {200, R"({"data": {"name": ""}})", "names no game"},
        {500, "{}", "HTTP status 500"},
    };
    for (const auto& c : cases) {
        status = c.status;
        answer = c.answer;
        std::string message;
        EXPECT_FALSE(SettingsImport::Run(_file, &message, 5.0)) << c.answer;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // The asset is compared as text, so even a rewrite with equal values but other spacing
        // would fail. It also means every row starts from the same file.
        EXPECT_EQ(FileText(), kAsset) << c.answer;
    }
}

TEST_F(SettingsImportTest, AnAssetWithoutAGameKeyOrUnreadableIsRefused) {
    std::string message;
    // Opening the stream truncates the file, so each asset fully replaces the one before.
    std::ofstream(_file) << R"({"type": "KPConfig", "fields": {"gameKpId": ""}})";
    EXPECT_FALSE(SettingsImport::Run(_file, &message, 5.0));
    EXPECT_NE(message.find("gameKpId is empty"), std::string::npos) << message;
    std::ofstream(_file) << R"({"type": "KPConfig", "fields": {"gameKpId": "potionshop", "Scale": -1e999}})";
    EXPECT_FALSE(SettingsImport::Run(_file, &message, 5.0));
    // An overflowing number is refused in the asset as well, even in a field the import does not
    // fill; column 73 is the last digit of -1e999.
    EXPECT_NE(message.find(_file.string() + ": not valid JSON at line 1, column 73: number overflow"), std::string::npos) << message;
    std::ofstream(_file) << R"({"type": "Other", "fields": {}})";
    EXPECT_FALSE(SettingsImport::Run(_file, &message, 5.0));
    EXPECT_NE(message.find("not a KPConfig settings asset"), std::string::npos) << message;
    EXPECT_FALSE(SettingsImport::Run(_file.string() + ".missing", &message, 5.0));
    EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
    // Each of these assets is turned down before a request is made, so the server has heard
    // nothing.
    EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace Kappora
