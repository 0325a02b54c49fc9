// The settings panel with the advertisement services behind it (privacy, the mediation debugger),
// the rate popup's front and its effect on interstitials, and the attribution SDKs starting with
// advertisements.
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Sdk/DesktopRatePopup.h"
#include "GameUtils/MmpManager.h"
#include "GameUtils/RateManager.h"
#include "GameUtils/SettingManager.h"
#include "Tests/Game/GameUtils/AdsFixture.h"

namespace Kappora::Testing {
namespace {

// Only the close, privacy and version references are filled in, so the panel also has to open with
// its other buttons unset. The trailing comma lets the text stand in front of another object in a
// list.
const std::string kPanel = R"({"name": "Settings", "active": false, "components": [{"type": "SettingManager", "fields": {
    "bClose": {"ref": "sclose"}, "bDataPrivacy": {"ref": "sprivacy"}, "tVersion": {"ref": "sversion", "component": "Text"},
    "bVersion": {"ref": "sversionbutton"}}}],
  "children": [
    {"name": "Close", "components": [{"type": "Image"}, {"type": "Button", "id": "sclose"}]},
    {"name": "Privacy", "components": [{"type": "Image"}, {"type": "Button", "id": "sprivacy"}]},
    {"name": "VersionButton", "components": [{"type": "Image"}, {"type": "Button", "id": "sversionbutton"}], "children": [
      {"name": "Version", "id": "sversion", "components": [{"type": "Text"}]}]}]},
)";

class SettingsServicesTest : public AdsFixture {
protected:
    // The popup's clock is static, so it is cleared here to keep a test's setting from reaching
    // the next one.
    ~SettingsServicesTest() override { Engine::DesktopRatePopup::clock(nullptr); }
    GameUtils::SettingManager& panel() { return *services().settingManager(); }
    GameUtils::RateManager& rate() { return *services().rateManager(); }
    Engine::DesktopRatePopup& popup() { return runtime.Service<Engine::DesktopRatePopup>(); }
    // The panel is inactive in the scene, so it needs a frame after being shown before its buttons
    // and label are used.
    void OpenPanel() {
        panel().Show();
        runtime.Step(1.0 / 60);
    }
};

// Two taps on the version closer than 0.3 s of game time open the debugger; farther apart, nothing.
TEST_F(SettingsServicesTest, ADoubleTapOnTheVersionOpensTheMediationDebuggerAtEveryFrameRate) {
    Start("", kPanel);
    Ready();
    OpenPanel();
    // The limit must be in seconds, not frames: 0.2 s is about 29 frames at 144 Hz and has to
    // count as close, while 0.5 s is only 15 frames at 30 Hz and has to count as apart.
    for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        for (const double gap : {0.5, 0.2}) {
            // The pause keeps the first tap of this round from pairing with the last tap of the
            // round before.
            Seconds(1.0, dt);
            panel().bVersion->Click();
            Seconds(gap, dt);
            EXPECT_FALSE(network().debuggerShown()) << "one tap alone opens nothing";
            panel().bVersion->Click();
            EXPECT_EQ(network().debuggerShown(), gap < 0.3) << "taps " << gap << " s apart at " << 1 / dt << " Hz";
            // An open debugger would carry over and fail the next round's check that one tap opens
            // nothing.
            if (network().debuggerShown()) network().debuggerCloseButton()->Click();
        }
    }
}

TEST_F(SettingsServicesTest, TheVersionLabelAndThePrivacyButtonGoThroughTheAdvertisementManager) {
    Start("", kPanel);
    Ready();
    OpenPanel();
    const std::string version = panel().tVersion->text();
    // A search pinned to position 0 tests the beginning only, so the label may continue after the
    // two versions.
    EXPECT_EQ(version.rfind("v" + Engine::Application::version() + "  sdk" + GameUtils::KPConfig::VERSION, 0), 0u) << version;
    // Consent applies with the test network's settings: the consent dialog opens over the panel.
    panel().bDataPrivacy->Click();
    EXPECT_TRUE(Shown(gdpr().canvas.get()));
    panel().bClose->Click();
    EXPECT_FALSE(panel().gameObject().activeSelf());
}

TEST_F(SettingsServicesTest, ARatePopupOnScreenKeepsInterstitialsAwayEvenForced) {
    Start();
    Ready();
    ads().ShowInterstitial([] {});  // the first request only unlocks later ones
    // An advertisement is loaded, so the refusal below can only be blamed on the popup.
    ASSERT_TRUE(network().IsInterstitialReady("i"));
    rate().Show(true);
    ASSERT_TRUE(rate().IsShow());
    int runs = 0;
    EXPECT_FALSE(ads().ShowInterstitial([&] { ++runs; }, -1.0f, true));
    EXPECT_EQ(runs, 1) << "a refused request runs its continuation at once";
    EXPECT_FALSE(network().fullscreenShown());
    popup().laterButton()->Click();
    EXPECT_FALSE(rate().IsShow());
    // The same call succeeds once the popup is put away, and its continuation has run by the time
    // the advertisement is closed, bringing the count to 2.
    EXPECT_TRUE(ads().ShowInterstitial([&] { ++runs; }, -1.0f, true));
    CloseAdvertisement();
    EXPECT_EQ(runs, 2);
}

struct RateCase {
    bool enabled, won;
    int requests;  // the package's count after five finished games
};

// Joins the services fixture with the parameter interface, so each case gets a fresh scene.
class RateFrontTest : public SettingsServicesTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateFrontTest, HandsTheStoreIdsAndAsksOnlyAfterWonGamesWhenEnabled) {
    const RateCase c = GetParam();
    // The text begins with a comma because it continues a list of config fields, giving for
    // example , "RateBoxShow": true, "appleId": "987654".
    Start(std::string(R"(, "RateBoxShow": )") + (c.enabled ? "true" : "false") + R"(, "appleId": "987654")");
    runtime.Step(1.0 / 60);
    // With the rate box disabled the popup is not even given the store identifiers.
    EXPECT_EQ(popup().otherPlatformAppId(), c.enabled ? "987654" : "");
    EXPECT_EQ(popup().packageId(), c.enabled ? Engine::Application::identifier() : "");
    for (int i = 0; i < 5; ++i) {
        rate().OnGameFinished(c.won);
        // A popup left on screen could keep the next game from asking, so it is dismissed each
        // time.
        if (rate().IsShow()) popup().laterButton()->Click();
    }
    EXPECT_EQ(Engine::Prefs::GetInt(Engine::DesktopRatePopup::REQUESTS_KEY, 0), c.requests);
}

// Five won games make five requests when enabled; lost games, or wins with the box disabled, make
// none.
INSTANTIATE_TEST_SUITE_P(Cases, RateFrontTest, ::testing::Values(RateCase{true, true, 5}, RateCase{true, false, 0}, RateCase{false, true, 0}));

TEST_F(SettingsServicesTest, TheAttributionSdkStartsWhenAdvertisementsHaveStarted) {
    Start();
    GameUtils::TenjinManager& tenjin = *services().mmpManager()->tenjinManager;
    // A frame alone must not start the SDK: its object stays inactive until Ready() has brought
    // the advertisements up.
    runtime.Step(1.0 / 60);
    EXPECT_FALSE(tenjin.gameObject().activeSelf());
    EXPECT_EQ(tenjin.sdk(), nullptr);
    Ready();
    EXPECT_TRUE(tenjin.gameObject().activeSelf());
    ASSERT_NE(tenjin.sdk(), nullptr);
    EXPECT_TRUE(tenjin.tenjinData.is_init) << "the desktop SDK answers the deferred deep link at once";
}

}  // namespace
}  // namespace Kappora::Testing
