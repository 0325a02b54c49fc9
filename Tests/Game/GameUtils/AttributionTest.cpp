/*
 * Wakes scenes with the attribution and social services under different settings, then checks
 * which SDKs start, what they are told and what the session report carries. The scene tests
 * register desktop SDK objects as the current ones, build a new runtime for each combination of
 * settings, and start attribution through the manager's Init() or through a resume. The desktop
 * Adjust and social objects outlive those runtimes, so their counters add up within a test. The
 * report test uses the backend fixture instead and reads the document posted at a pause.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BackendFixture.h"
#include "Engine/Core/Log.h"
#include "Engine/Sdk/DesktopAdjust.h"
#include "Engine/Sdk/DesktopSocial.h"
#include "Engine/Sdk/DesktopTenjin.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Time/Clock.h"
#include "GameUtils/FBManager.h"
#include "GameUtils/KPSecrets.h"
#include "GameUtils/MmpManager.h"
#include "ServicesFixture.h"

namespace Kappora {
namespace {

using GameUtils::TenjinData;

// Both SDK objects are inactive in the scene, so they stay asleep until the manager switches on
// the enabled ones. Each ref gives an object's id together with the component wanted on it.
const char* kAttributionScene = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
    {"name": "Data", "components": [{"type": "KPDataManager"}]},
    {"name": "Mmp", "components": [{"type": "MmpManager", "fields": {
        "adjustManager": {"ref": "adjust", "component": "AdjustManager"},
        "tenjinManager": {"ref": "tenjin", "component": "TenjinManager"}}}],
     "children": [{"name": "Adjust", "id": "adjust", "active": false, "components": [{"type": "AdjustManager"}]},
                  {"name": "Tenjin", "id": "tenjin", "active": false, "components": [{"type": "TenjinManager"}]}]},
    {"name": "Facebook", "components": [{"type": "FBManager"}]}]}
]})";

// A text that would not turn up by chance, so the tests can search log lines and the posted body
// for it.
const std::string kKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// The build's API key secret for the length of a test.
struct TenjinKey {
    // The last argument makes setenv replace a value that the environment may already hold.
    TenjinKey() { ::setenv(GameUtils::KPSecrets::TENJIN_API_KEY.variable.c_str(), kKey.c_str(), 1); }
    ~TenjinKey() { ::unsetenv(GameUtils::KPSecrets::TENJIN_API_KEY.variable.c_str()); }
};

class AttributionSceneTest : public Testing::ServicesFixture {
protected:
    // Registered before a scene is started, so the services find these objects as soon as they
    // wake.
    AttributionSceneTest() {
        Engine::AdjustSdk::Current(&adjust);
        Engine::SocialSdk::Current(&social);
    }
    ~AttributionSceneTest() override {
        // The runtime belongs to the base class and would otherwise outlive the SDK objects
        // declared here. It is destroyed first, while the objects its components may use still
        // exist.
        runtime.reset();
        Engine::AdjustSdk::Current(nullptr);
        Engine::SocialSdk::Current(nullptr);
    }
    // A fresh scene whose settings asset has these attribution and social settings when it wakes.
    void Start(bool adjustOn, bool tenjinOn, const std::string& token = "", const std::string& fbAppId = "") {
        // The previous scene is torn down before its successor is built, so two service roots
        // never exist side by side.
        runtime.reset();
        // A new settings object for each start, so nothing set by an earlier combination carries
        // over.
        config = std::make_shared<GameUtils::KPConfig>();
        config->MmpAdjust = adjustOn;
        config->MmpTenjin = tenjinOn;
        config->MmpAdjustAppToken = token;
        config->FbAppId = fbAppId;
        config->TenjinDeeplinkAnswer = {{"ad_network", "organic"}, {"clicked_tenjin_link", "True"}};
        runtime = std::make_unique<Engine::Runtime>();
        auto roots = Engine::SceneFile::ParseScene("attribution.scene.json", kAttributionScene);
        // The settings are handed over before AdoptAll, because the components read them when they
        // wake there.
        for (auto& root : roots)
            if (auto* kp = root->GetComponent<GameUtils::KPManager>()) kp->kpConfig = config;
        runtime->AdoptAll(std::move(roots));
    }
    GameUtils::MmpManager& mmp() { return *services().mmpManager(); }
    GameUtils::TenjinManager& tenjin() { return *mmp().tenjinManager; }
    // Null while the SDK has not been started, which is why the tests assert on it before using
    // it.
    Engine::DesktopTenjin* tenjinSdk() { return dynamic_cast<Engine::DesktopTenjin*>(tenjin().sdk()); }

    // As a member, the key is in the environment before any test body runs, and it is removed
    // again after the test.
    TenjinKey key;
    Engine::DesktopAdjust adjust;
    Engine::DesktopSocial social;
};

TEST_F(AttributionSceneTest, OnlyTheEnabledServicesAreListedAndStartedInOrder) {
    struct Case {
        bool adjustOn, tenjinOn;
        size_t listed;
    };
    for (const Case c : {Case{true, true, 2}, Case{false, true, 1}, Case{true, false, 1}, Case{false, false, 0}}) {
        // The token matters for the first SDK alone: without one it warns and does not start.
        Start(c.adjustOn, c.tenjinOn, "apptoken");
        EXPECT_EQ(mmp().mmps().size(), c.listed) << c.adjustOn << c.tenjinOn;
        EXPECT_FALSE(mmp().adjustManager->gameObject().activeSelf());
        mmp().Init();
        EXPECT_EQ(mmp().adjustManager->gameObject().activeSelf(), c.adjustOn);
        EXPECT_EQ(mmp().tenjinManager->gameObject().activeSelf(), c.tenjinOn);
        EXPECT_EQ(tenjin().sdk() != nullptr, c.tenjinOn);
        if (c.adjustOn) EXPECT_EQ(mmp().mmps()[0].get(), mmp().adjustManager.get()) << "the first SDK comes first";
    }
    // The counter spans the four cases: Adjust was enabled in the first and the third, which makes
    // two starts.
    EXPECT_EQ(adjust.starts(), 2);
}

TEST_F(AttributionSceneTest, TheFirstSdkStartsInProductionWithItsLogSuppressedOrWarnsWithoutAToken) {
    Start(true, false, "tok3n");
    mmp().Init();
    ASSERT_TRUE(adjust.config());
    EXPECT_EQ(adjust.config()->appToken, "tok3n");
    EXPECT_EQ(adjust.config()->environment, Engine::AdjustEnvironment::Production);
    EXPECT_TRUE(adjust.config()->allowSuppressLogLevel);
    EXPECT_EQ(adjust.logLevel(), Engine::AdjustLogLevel::Suppress);

    Engine::LogCapture log;
    Start(true, false, "");
    mmp().Init();
    EXPECT_TRUE(log.Contains("[ADJUST] you active adjust but you forget the AppToken"));
    // Still the one start from the first half: the scene without a token added none.
    EXPECT_EQ(adjust.starts(), 1);
}

TEST_F(AttributionSceneTest, TheSecondSdkStartsOnceForwardsEventsAndConsentAndNeverLogsItsKey) {
    // Capturing begins before the scene exists, so the check at the end covers its waking too.
    Engine::LogCapture log;
    Start(false, true);
    mmp().SendEvent("early");  // before the start: no instance, nothing sent
    mmp().Init();
    mmp().Init();
    runtime->Pause(true);
    runtime->Pause(false);  // a resume starts it again, which does nothing once started
    ASSERT_NE(tenjinSdk(), nullptr);
    EXPECT_EQ(tenjinSdk()->connects(), 1);
    EXPECT_TRUE(tenjinSdk()->hasKey());
    // The manager took the key from the environment variable that TenjinKey sets.
    EXPECT_EQ(GameUtils::TenjinManager::API_KEY, kKey);
    mmp().SendEvent("level_5");
    mmp().SetConsent(false);
    mmp().SetConsent(true);
    EXPECT_EQ(tenjinSdk()->events(), std::vector<std::string>{"level_5"});
    EXPECT_EQ(tenjinSdk()->consents(), (std::vector<bool>{false, true}));
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
}

TEST_F(AttributionSceneTest, AResumeStartsTheSecondSdkWhenAdvertisementsNeverDid) {
    Start(false, true);
    // Init() is never called here. The object is switched on by hand and the resume does the
    // starting.
    mmp().tenjinManager->gameObject().SetActive(true);
    runtime->Pause(true);
    runtime->Pause(false);
    ASSERT_NE(tenjinSdk(), nullptr);
    EXPECT_TRUE(tenjin().tenjinData.is_init);
}

TEST_F(AttributionSceneTest, TheDeepLinkAnswerFillsOnlyTheKeysItHas) {
    Start(false, true);
    mmp().Init();
    // A reference, so the checks after the second answer see the same record as it is then.
    const TenjinData& data = tenjin().tenjinData;
    EXPECT_TRUE(data.is_init);
    EXPECT_EQ(data.ad_network, "organic");
    EXPECT_TRUE(data.clicked_tenjin_link) << "\"True\" counts as true";
    EXPECT_FALSE(data.campaign_id) << "absent keys stay empty";
    EXPECT_FALSE(data.is_first_session);

    // A later answer changes only what it names; flags compare the lower-cased text with "true".
    tenjin().DeferredDeeplinkCallback({{"campaign_id", "c-9"}, {"clicked_tenjin_link", "yes"}, {"is_first_session", "TRUE"},
                                       {"unknown", "x"}});
    // The second answer did not name ad_network, so the value from the first one stays.
    EXPECT_EQ(data.ad_network, "organic");
    EXPECT_EQ(data.campaign_id, "c-9");
    // "yes" is not "true", so the flag that the first answer had set is cleared again, while
    // "TRUE" sets the other one.
    EXPECT_FALSE(data.clicked_tenjin_link);
    EXPECT_TRUE(data.is_first_session);
    EXPECT_FALSE(data.referrer);
}

TEST_F(AttributionSceneTest, TheSocialSdkRecordsAnActivationOnlyWithAnAppId) {
    {
        Engine::LogCapture log;
        Start(false, false, "", "");
        EXPECT_TRUE(log.Contains("[Facebook] not init"));
        EXPECT_EQ(social.inits(), 0);
        // The SDK was never initialised, so its report that the game is hidden must not stop the
        // clock.
        social.SimulateShown(false);
        EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    }
    Start(false, false, "", "1234567890");
    EXPECT_EQ(social.inits(), 1);
    EXPECT_EQ(social.activations(), 1);
    social.SimulateShown(false);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f) << "game time stands still under the SDK's screen";
    social.SimulateShown(true);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);

    Start(false, false, "", "1234567890");  // already initialised: activates at once
    EXPECT_EQ(social.inits(), 1);
    EXPECT_EQ(social.activations(), 2);
}

// The backend scene with a MmpManager added. It has no Adjust object, so adjustManager is left
// unset.
const char* kAnalyticsScene = R"({"objects": [
  {"name": "Services", "components": [{"type": "KPManager"}], "children": [
    {"name": "Data", "components": [{"type": "KPDataManager"}]},
    {"name": "Ads", "components": [{"type": "AdsManager"}]},
    {"name": "AB", "components": [{"type": "ABTestingManager"}]},
    {"name": "Requests", "components": [{"type": "RequestManager"}]},
    {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]},
    {"name": "Mmp", "components": [{"type": "MmpManager", "fields": {
        "tenjinManager": {"ref": "tenjin", "component": "TenjinManager"}}}],
     "children": [{"name": "Tenjin", "id": "tenjin", "active": false, "components": [{"type": "TenjinManager"}]}]}]}
]})";

class AttributionReportTest : public Testing::BackendFixture {};

TEST_F(AttributionReportTest, TheSessionReportCarriesTheAnsweredAttributionRecord) {
    // Set before Load and Init(), and removed when the test ends; the backend fixture has no key
    // of its own.
    TenjinKey key;
    config->TenjinDeeplinkAnswer = {{"ad_network", "organic"}, {"campaign_name", "winter"}, {"is_first_session", "true"}};
    Load(kAnalyticsScene);
    Frames(2);
    // Starting the SDK brings the answer configured above, so the record is filled before the
    // pause posts the session.
    GameUtils::KPManager::instance->mmpManager()->Init();
    Frames(1);
    runtime.Pause(true);
    ASSERT_TRUE(FramesUntilReceived(1));
    const auto doc = Engine::OrderedJson::parse(backend.received().back().body);
    const auto& t = doc["session"]["tenjin"];
    EXPECT_EQ(t["is_init"], true);
    EXPECT_EQ(t["ad_network"], "organic");
    EXPECT_EQ(t["campaign_name"], "winter");
    // A text missing from the answer is sent as null, whereas a missing flag, such as
    // clicked_tenjin_link below, is sent as false.
    EXPECT_TRUE(t["campaign_id"].is_null());
    EXPECT_EQ(t["is_first_session"], true);
    EXPECT_EQ(t["clicked_tenjin_link"], false);
    EXPECT_EQ(backend.received().back().body.find(kKey), std::string::npos);
}

}  // namespace
}  // namespace Kappora
