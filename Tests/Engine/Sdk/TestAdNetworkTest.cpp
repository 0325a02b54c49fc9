// The desktop test network: start-up, seeded loads, the full-screen overlay with its countdown and
// close button, rewards, display failures, the banner strip and the debugger, run headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Screen.h"
#include "Engine/Core/Secret.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Tests/Support/QuickAdNetwork.h"

namespace Engine {
namespace {

// Each test gets one Runtime whose test network already has its settings and whose events are
// recorded from the first frame. Tests call the network, step the runtime, then compare the log
// and the revenues with what should have been raised.
class TestAdNetworkTest : public ::testing::Test {
protected:
    // The screen size is global rather than part of the runtime, so the destructor sets another
    // size for the tests that follow. The coordinates and widths checked below rely on 540 by
    // 1170.
    TestAdNetworkTest() {
        Screen::Size(540, 1170);
        network().settings(settings);
        Record();
    }

    static std::shared_ptr<TestAdNetworkSettings> Settings() { return Testing::QuickAdNetworkSettings(); }
    ~TestAdNetworkTest() override { Screen::Size(468, 1012); }

    TestAdNetwork& network() { return runtime.Service<TestAdNetwork>(); }

    // Every notification as "<format> <what>" in the order raised.
    void Record() {
        TestAdNetwork& n = network();
        n.OnSdkInitializedEvent.AddListener([this](const AdSdkConfiguration& c) { log.push_back("sdk initialized " + c.countryCode); });
        // Interstitial and rewarded advertisements share one event type, so one lambda subscribes
        // to both and the prefix tells their entries apart. The inner listeners copy the prefix,
        // because the reference passed in is gone by the time an event is raised.
        const auto full = [this](AdMediation::FullscreenEvents& e, const std::string& f) {
            e.OnAdLoadedEvent.AddListener([this, f](const std::string&, const AdInfo&) { log.push_back(f + " loaded"); });
            // A failed load must still say which unit it was for, so the identifier is checked on
            // every failure in any test.
            e.OnAdLoadFailedEvent.AddListener([this, f](const std::string& unit, const AdError&, const AdInfo& i) {
                log.push_back(f + " load failed");
                EXPECT_EQ(i.adUnitIdentifier, unit);
            });
            e.OnAdDisplayFailedEvent.AddListener([this, f](const std::string&, const AdError&, const AdInfo&) { log.push_back(f + " display failed"); });
            e.OnAdDisplayedEvent.AddListener([this, f](const std::string&, const AdInfo&) { log.push_back(f + " displayed"); });
            e.OnAdHiddenEvent.AddListener([this, f](const std::string&, const AdInfo&) { log.push_back(f + " hidden"); });
            e.OnAdClickedEvent.AddListener([this, f](const std::string&, const AdInfo&) { log.push_back(f + " clicked"); });
            e.OnAdRevenuePaidEvent.AddListener([this, f](const std::string&, const AdInfo& i) {
                log.push_back(f + " revenue");
                revenues.push_back(i);
            });
        };
        full(n.Interstitial, "interstitial");
        full(n.Rewarded, "rewarded");
        n.Rewarded.OnAdReceivedRewardEvent.AddListener([this](const std::string&, const AdReward&, const AdInfo&) { log.push_back("rewarded reward"); });
        n.Banner.OnAdLoadedEvent.AddListener([this](const std::string&, const AdInfo&) { log.push_back("banner loaded"); });
        n.Banner.OnAdClickedEvent.AddListener([this](const std::string&, const AdInfo&) { log.push_back("banner clicked"); });
        n.Banner.OnAdRevenuePaidEvent.AddListener([this](const std::string&, const AdInfo& i) {
            log.push_back("banner revenue");
            revenues.push_back(i);
        });
    }

    // Steps whole frames until the time is covered, rounding up: 0.15 s at 30 frames a second is
    // 4.5 frames, so 5 run. The 1e-9 keeps the rounding error of the summed steps from adding a
    // frame when the time is an exact multiple, as with 0.6 s in 36 frames.
    void Seconds(double seconds, double dt = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += dt) runtime.Step(dt);
    }
    // The start-up delay is still running at 0.95 s, as the first test checks, and 1.1 s takes the
    // network past it. Loads in the other tests can then be timed from the call alone.
    void Started() {
        network().InitializeSdk();
        Seconds(1.1);
    }
    // Down and up are injected before separate steps, so the press and the release are seen in
    // different frames. A tap therefore also moves time on by two frames of 1/60 s.
    void Tap(Vector2 at) {
        runtime.Service<PointerInput>().Inject({PointerEvent::Kind::Down, at, 0});
        runtime.Step(1.0 / 60);
        runtime.Service<PointerInput>().Inject({PointerEvent::Kind::Up, at, 0});
        runtime.Step(1.0 / 60);
    }
    static Vector2 Centre(const Button& b) { return b.gameObject().GetComponent<RectTransform>()->screenRect().center(); }
    // Finds an entry anywhere since the log was last cleared and says nothing about order. Tests
    // that care about order compare the whole log or its last entry.
    bool Logged(const std::string& what) const { return std::find(log.begin(), log.end(), what) != log.end(); }

    Runtime runtime;
    // Tests that change a field pass the object to the network again, so they do not depend on
    // whether it keeps the pointer or a copy.
    std::shared_ptr<TestAdNetworkSettings> settings = Settings();
    std::vector<std::string> log;
    std::vector<AdInfo> revenues;
};

TEST_F(TestAdNetworkTest, StartsAfterItsDelayWithTheConfigurationOfItsSettingsAtAnyFrameRate) {
    for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        // A network starts only once, so each frame rate needs a runtime of its own.
        Runtime local;
        auto& n = local.Service<TestAdNetwork>();
        settings->countryCode = "DE";
        settings->consentDialogState = AdSdkConfiguration::ConsentDialogState::DoesNotApply;
        n.settings(settings);
        int started = 0;
        n.OnSdkInitializedEvent.AddListener([&](const AdSdkConfiguration& c) {
            ++started;
            EXPECT_EQ(c.countryCode, "DE");
            EXPECT_EQ(c.consentDialogState, AdSdkConfiguration::ConsentDialogState::DoesNotApply);
        });
        n.InitializeSdk();
        // The last frame may overshoot but stays short of one second: at 30 frames a second 29
        // frames run, which is 0.967 s.
        for (double t = 0; t < 0.95; t += dt) local.Step(dt);
        EXPECT_EQ(started, 0) << dt;
        EXPECT_FALSE(n.IsInitialized());
        for (double t = 0; t < 0.1; t += dt) local.Step(dt);
        for (int i = 0; i < 5; ++i) local.Step(dt);
        n.InitializeSdk();  // a second start changes nothing
        // These 70 frames last 2.3 s at 30 frames a second and 1.2 s at 60. A second start that
        // ran its own delay would end within them and raise the count to 2.
        for (int i = 0; i < 70; ++i) local.Step(dt);
        EXPECT_EQ(started, 1) << dt;
        EXPECT_TRUE(n.IsInitialized());
        EXPECT_EQ(n.GetSdkConfiguration().countryCode, "DE");
    }
}

TEST_F(TestAdNetworkTest, LoadsFillOrFailBySettingsAndASeedRepeatsTheRun) {
    Started();
    network().LoadInterstitial("i");
    // Not ready after 27 frames and ready after 33 puts the load delay between 0.45 and 0.55 s.
    // The 0.6 s waits in the other tests rest on this.
    Seconds(0.45);
    EXPECT_FALSE(network().IsInterstitialReady("i")) << "a load takes its delay";
    Seconds(0.1);
    EXPECT_TRUE(network().IsInterstitialReady("i"));
    EXPECT_FALSE(network().IsRewardedAdReady("i")) << "a unit is of one format";
    EXPECT_TRUE(Logged("interstitial loaded"));

    // With a fill of 0 no load can succeed. The settings are applied to a network that is already
    // running.
    settings->fill = 0;
    network().settings(settings);
    network().LoadRewardedAd("r");
    Seconds(0.6);
    EXPECT_FALSE(network().IsRewardedAdReady("r"));
    EXPECT_TRUE(Logged("rewarded load failed"));

    // Half fill: the outcomes of a run of loads repeat with the seed.
    const auto outcomes = [&](int seed) {
        // A new runtime for each run makes the random sequence begin again from the seed,
        // untouched by the loads of the fixture's network.
        Runtime local;
        auto& n = local.Service<TestAdNetwork>();
        auto half = Settings();
        half->fill = 0.5f;
        half->seed = seed;
        n.settings(half);
        n.InitializeSdk();
        std::string out;
        n.Rewarded.OnAdLoadedEvent.AddListener([&](const std::string&, const AdInfo&) { out += 'L'; });
        n.Rewarded.OnAdLoadFailedEvent.AddListener([&](const std::string&, const AdError&, const AdInfo&) { out += 'F'; });
        for (int i = 0; i < 24; ++i) {
            n.LoadRewardedAd("r");
            // The first load is requested right after InitializeSdk, so its wait covers the
            // start-up delay as well: 1.1 s and 0.55 s fit in 100 frames, which last 1.67 s.
            for (int f = 0; f < 100; ++f) local.Step(1.0 / 60);
            // A filled unit is shown and closed before the next pass, so that every pass begins
            // with an empty unit and its load gives one more outcome.
            if (n.IsRewardedAdReady("r")) {
                n.ShowRewardedAd("r");
                local.Step(1.0 / 60);
                // There is no close button until the minimum time has passed. The loop ends as
                // soon as it appears, and the bound of 130 frames keeps a missing button from
                // hanging the test.
                for (int f = 0; f < 130 && !n.closeButton(); ++f) local.Step(1.0 / 60);
                n.closeButton()->Click();
                local.Step(1.0 / 60);
            }
        }
        return out;
    };
    const std::string first = outcomes(7);
    // One letter for each load shows that none went unanswered. Finding both letters matters too,
    // since a run of only fills or only failures would repeat under any seed.
    EXPECT_EQ(first.size(), 24u);
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_EQ(outcomes(7), first);
}

TEST_F(TestAdNetworkTest, AnInterstitialIsAFullScreenOverlayClosableAfterItsMinimumTimeAtAnyFrameRate) {
    Started();
    for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
        // All three frame rates share the fixture's network, so the records are cleared for the
        // exact comparisons below, and each pass must close its overlay before the next one loads.
        log.clear();
        revenues.clear();
        network().LoadInterstitial("i");
        Seconds(0.6, dt);
        ASSERT_TRUE(network().IsInterstitialReady("i"));
        network().ShowInterstitial("i");
        EXPECT_TRUE(network().fullscreenShown()) << "on screen at once";
        EXPECT_EQ(network().fullscreenFormat(), "interstitial");
        runtime.Step(dt);
        EXPECT_EQ(log, (std::vector<std::string>{"interstitial loaded", "interstitial displayed", "interstitial revenue"}));
        ASSERT_EQ(revenues.size(), 1u);
        EXPECT_EQ(revenues[0].networkName, "Test Network");
        EXPECT_EQ(revenues[0].adUnitIdentifier, "i");
        EXPECT_NEAR(revenues[0].revenue, settings->interstitialRevenue, 1e-9);
        EXPECT_FALSE(network().IsInterstitialReady("i")) << "a shown advertisement is used up";

        // With the step above, the button is still missing after 88 frames (2.93 s) at 30 frames a
        // second and present 5 frames later (3.1 s). At 120 the same checks fall at 2.91 and 3.06
        // s, so the minimum time is held to about 3 s at each rate.
        Seconds(2.9, dt);
        EXPECT_EQ(network().closeButton(), nullptr) << dt;
        Seconds(0.15, dt);
        ASSERT_NE(network().closeButton(), nullptr) << dt;
        // A real tap, unlike Click, also shows that the button lies on the screen where presses
        // can reach it.
        Tap(Centre(*network().closeButton()));
        EXPECT_FALSE(network().fullscreenShown());
        EXPECT_EQ(log.back(), "interstitial hidden");
    }
}

TEST_F(TestAdNetworkTest, ARewardedAdvertisementGrantsItsRewardAtTheWatchTimeOnly) {
    Started();
    for (const bool watched : {false, true}) {
        log.clear();
        network().LoadRewardedAd("r");
        Seconds(0.6);
        network().ShowRewardedAd("r");
        // 2.05 s is past the minimum time but short of the watch time, so the overlay can be
        // closed without a reward. 5.05 s is past both.
        Seconds(watched ? 5.05 : 2.05);
        ASSERT_NE(network().closeButton(), nullptr) << "closable after the minimum time";
        // Read before the close button is clicked: the reward is earned by watching, not by
        // closing.
        EXPECT_EQ(network().fullscreenRewardEarned(), watched);
        network().closeButton()->Click();
        runtime.Step(1.0 / 60);
        EXPECT_EQ(Logged("rewarded reward"), watched);
        EXPECT_EQ(log.back(), "rewarded hidden");
    }
}

TEST_F(TestAdNetworkTest, ADisplayThatFailsIsReportedAndShowsNothing) {
    Started();
    // Showing a unit that was never loaded is reported as a failed display through the events.
    network().ShowInterstitial("never-loaded");
    runtime.Step(1.0 / 60);
    EXPECT_TRUE(Logged("interstitial display failed"));
    EXPECT_FALSE(network().fullscreenShown());

    // A value of 1 makes the display of a loaded advertisement fail. The log need not be cleared,
    // because this half uses the other format and its entries have another prefix.
    settings->displayFailure = 1;
    network().settings(settings);
    network().LoadRewardedAd("r");
    Seconds(0.6);
    network().ShowRewardedAd("r");
    runtime.Step(1.0 / 60);
    EXPECT_TRUE(Logged("rewarded display failed"));
    EXPECT_FALSE(Logged("rewarded displayed"));
    EXPECT_FALSE(network().fullscreenShown());
    EXPECT_FALSE(network().IsRewardedAdReady("r")) << "the failed advertisement is used up";
}

TEST_F(TestAdNetworkTest, TheOverlaysSayWhatTheirLabelsSayAndEnglishOtherwise) {
    const auto texts = [](const Button* root) {
        std::vector<std::string> out;
        for (const auto* t : root->gameObject().GetComponentsInChildren<Text>()) out.push_back(t->text());
        return out;
    };
    const auto has = [](const std::vector<std::string>& all, const std::string& what) { return std::find(all.begin(), all.end(), what) != all.end(); };
    Started();
    // The lookup gives three kinds of answer: a text of its own, an empty string, and the key
    // itself for every key it does not know. The last two must both fall back to English.
    network().labels([](const std::string& key) { return key == "TESTAD_REWARDED" ? "Vidéo" : key == "TESTAD_CLOSE" ? "" : key; });
    network().LoadRewardedAd("r");
    network().CreateBanner("b", BannerPosition::BottomCenter);
    Seconds(0.6);
    network().ShowRewardedAd("r");
    runtime.Step(1.0 / 60);
    auto shown = texts(network().fullscreenBody());
    EXPECT_TRUE(has(shown, "Vidéo"));
    EXPECT_TRUE(has(shown, "Test network: no real advertisement is shown")) << "the key itself leaves the English label";
    // The countdown rounds up to whole seconds: one frame after the start 4.98 s remain, which
    // reads as 5.
    EXPECT_TRUE(has(shown, "Watch to the end to earn the reward\n5"));
    Seconds(5.1);
    EXPECT_TRUE(has(texts(network().fullscreenBody()), "Reward earned!"));
    EXPECT_EQ(texts(network().closeButton()), std::vector<std::string>{"Close"}) << "an empty answer leaves the English label";
    network().closeButton()->Click();
    network().ShowBanner("b");
    // No step runs between ShowBanner and this check, so the banner and its text must exist as
    // soon as the call returns.
    EXPECT_EQ(texts(network().bannerButton()), std::vector<std::string>{"Test banner"});
}

TEST_F(TestAdNetworkTest, TheOverlayTakesEveryPressWhileItShows) {
    // A game button under the middle of the screen.
    GameObject* canvas = GameObject::Create("Game");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->sortOrder(40);
    GameObject* b = GameObject::Create("Play", &canvas->transform());
    auto* rt = b->AddComponent<RectTransform>();
    // Large enough to lie under the middle of the screen, so only the overlay can keep the tap
    // from it.
    rt->sizeDelta({600, 600});
    b->AddComponent<Image>()->raycastTarget(true);
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    const Vector2 middle{270, 585};

    Started();
    network().LoadInterstitial("i");
    Seconds(0.6);
    network().ShowInterstitial("i");
    Tap(middle);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Logged("interstitial clicked")) << "a press on the advertisement clicks it";
    Seconds(3.1);
    network().closeButton()->Click();
    // The same tap now reaches the game button, which proves that the count of 0 above was the
    // overlay's doing and not a button out of reach.
    Tap(middle);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TestAdNetworkTest, TheBannerIsAStripAtTheBottomThatEarnsWhenSeen) {
    Started();
    network().CreateBanner("b", BannerPosition::BottomCenter);
    Seconds(0.6);
    EXPECT_TRUE(Logged("banner loaded"));
    // Loading alone earns nothing. The revenue is raised once the banner has been shown.
    EXPECT_FALSE(Logged("banner revenue")) << "not seen yet";
    EXPECT_FALSE(network().bannerShown());
    network().ShowBanner("b");
    runtime.Step(1.0 / 60);
    ASSERT_TRUE(network().bannerShown());
    EXPECT_TRUE(Logged("banner revenue"));
    const Rect strip = network().bannerButton()->gameObject().GetComponent<RectTransform>()->screenRect();
    // Screen coordinates start at the bottom left, so a strip at the bottom has its y at 0. It
    // spans the full 540 and must stay under a tenth of the height, 117.
    EXPECT_NEAR(strip.x, 0, 1);
    EXPECT_NEAR(strip.y, 0, 1);
    EXPECT_NEAR(strip.width, 540, 1);
    EXPECT_LT(strip.height, 1170 * 0.1f);
    Tap(strip.center());
    EXPECT_TRUE(Logged("banner clicked"));
    network().HideBanner("b");
    EXPECT_FALSE(network().bannerShown());
}

TEST_F(TestAdNetworkTest, TheDebuggerListsTheFormatsTheirMaskedUnitIdsAndStates) {
    Started();
    // The three ids share the beginning a1b2c3 and differ in their last four characters, the part
    // the listing may show. Finding the shared beginning anywhere would mean an id was not masked.
    network().CreateBanner("a1b2c3-bann", BannerPosition::BottomCenter);
    network().LoadInterstitial("a1b2c3-inte");
    network().LoadRewardedAd("a1b2c3-rewa");
    Seconds(0.6);
    network().ShowMediationDebugger();
    runtime.Step(1.0 / 60);
    ASSERT_TRUE(network().debuggerShown());
    const std::string listing = network().debuggerListing();
    for (const char* row : {"banner\n  ****bann\n  ready, hidden", "interstitial\n  ****inte\n  ready", "rewarded\n  ****rewa\n  ready"})
        EXPECT_NE(listing.find(row), std::string::npos) << row << " in\n" << listing;
    EXPECT_EQ(listing.find("a1b2c3"), std::string::npos) << "a unit id is shown whole";
    // The last four characters of so short a text would be all of it, so nothing but the mask is
    // shown.
    EXPECT_EQ(MaskedSecret("abc"), "****");
    network().ShowInterstitial("a1b2c3-inte");
    // The debugger stays open while the interstitial shows, and six frames are enough for its
    // listing to follow the new state.
    Seconds(0.1);
    EXPECT_NE(network().debuggerListing().find("****inte\n  showing"), std::string::npos) << "kept up to date";
    network().debuggerCloseButton()->Click();
    EXPECT_FALSE(network().debuggerShown());
}

}  // namespace
}  // namespace Engine
