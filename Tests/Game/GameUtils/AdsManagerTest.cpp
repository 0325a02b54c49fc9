// The advertisement manager over the desktop test network: pacing, full-screen advertisements and
// their continuations, frozen game time, display failures, the banner, remove-ads and consent.
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Tests/Game/GameUtils/AdsFixture.h"

namespace Kappora::Testing {
namespace {

using Engine::TestAdNetwork;

class AdsManagerTest : public AdsFixture {};

// The interval is 20 s, from the fixture's settings. A refused request still runs its
// continuation, and does so before the call returns, so game flow waiting on it goes on; an
// accepted one runs it after the close.
TEST_F(AdsManagerTest, TheFirstRequestIsRefusedThenInterstitialsArePacedByTheInterval) {
    Start();
    Ready();
    int runs = 0;
    EXPECT_FALSE(ads().ShowInterstitial([&] { ++runs; })) << "the first request of a process only unlocks later ones";
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(network().IsInterstitialReady("i"));
    EXPECT_FALSE(ads().ShowInterstitial([&] { ++runs; })) << "within the interval after start-up";
    EXPECT_EQ(runs, 2);

    // Brings the time since start-up past the interval, so this request is accepted without force.
    Seconds(20);
    ASSERT_TRUE(ads().ShowInterstitial([&] { ++runs; }));
    EXPECT_EQ(runs, 2) << "the continuation waits for the close";
    runtime.Step(1.0 / 60);
    EXPECT_TRUE(ads().interstitialVisible());
    EXPECT_EQ(network().fullscreenFormat(), "interstitial");
    EXPECT_EQ(data().GetInterstitialsNb(), 1);
    CloseAdvertisement();
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(ads().interstitialVisible());
    EXPECT_EQ(network().unitState("i"), TestAdNetwork::UnitState::Loading) << "the next one is loaded";

    // Five seconds after a close: refused, unless forced.
    Seconds(5);
    EXPECT_FALSE(ads().ShowInterstitial([&] { ++runs; }));
    EXPECT_EQ(runs, 4);
    // The negative delay means no wait, and the last argument forces the request past the
    // interval, of which only about 5 of 20 seconds have gone by.
    EXPECT_TRUE(ads().ShowInterstitial([&] { ++runs; }, -1.0f, true));
    CloseAdvertisement();
    EXPECT_EQ(runs, 5);
}

TEST_F(AdsManagerTest, GameTimeFreezesAndMusicPausesWhileAFullScreenAdvertisementShows) {
    Start();
    Ready();
    GameUtils::SoundManager& sound = *services().soundManager();
    sound.PlayMusic("Theme");
    Frames(2);
    ASSERT_TRUE(sound.musicSource() && sound.musicSource()->isPlaying());
    // Uses up the first request of the process, which is refused, so that the later one can
    // succeed.
    ads().ShowInterstitial([] {});
    Seconds(20);
    // A scale other than 1 shows that the close restores the earlier value and does not simply
    // reset it.
    Engine::Time::timeScale(0.5f);
    ASSERT_TRUE(ads().ShowInterstitial([] {}));
    // The music stops within the call itself, while the frozen time scale is checked one frame
    // later, when the advertisement is up.
    EXPECT_FALSE(sound.musicSource()->isPlaying());
    runtime.Step(1.0 / 60);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    const float frozenAt = Engine::Time::time();
    // The runtime keeps stepping for a second while game time stands still; the advertisement has
    // to run on unscaled time to become closable.
    Seconds(1);
    EXPECT_EQ(Engine::Time::time(), frozenAt);
    CloseAdvertisement();
    EXPECT_EQ(Engine::Time::timeScale(), 0.5f);
    EXPECT_TRUE(sound.musicSource()->isPlaying());

    ASSERT_TRUE(ads().ShowRewarded([](bool) {}));
    EXPECT_FALSE(sound.musicSource()->isPlaying());
    runtime.Step(1.0 / 60);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    CloseAdvertisement();
    EXPECT_EQ(Engine::Time::timeScale(), 0.5f);
    // The time scale is global, so it is put back to normal for whatever runs next in this
    // process.
    Engine::Time::timeScale(1);
}

TEST_F(AdsManagerTest, WithoutTheSoundServiceTheMusicIsSkippedAndAdvertisementsGoOn) {
    std::string scene = AdsScene();
    // Must match the text in AdsScene() character for character, trailing comma included, so that
    // cutting it out leaves valid JSON. The assertion below catches the two drifting apart.
    const std::string sound = R"({"name": "Sound", "components": [{"type": "SoundManager"}]},)";
    ASSERT_NE(scene.find(sound), std::string::npos);
    scene.erase(scene.find(sound), sound.size());
    StartScene("", scene);
    ASSERT_FALSE(services().soundManager());
    Ready();
    ads().ShowInterstitial([] {});
    Seconds(20);
    int closed = 0;
    ASSERT_TRUE(ads().ShowInterstitial([&] { ++closed; }));
    CloseAdvertisement();
    std::vector<bool> answers;
    ASSERT_TRUE(ads().ShowRewarded([&](bool ok) { answers.push_back(ok); }));
    // Long enough to earn the reward, which the expected answer of true depends on.
    Seconds(5.1);
    CloseAdvertisement();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

// At 2.1 s the advertisement can already be closed but has not paid yet; at 5.1 s it has. The
// caller gets a single answer, delivered on the close.
TEST_F(AdsManagerTest, ARewardedAdvertisementPaysOnlyWhenClosedAfterItsReward) {
    struct Case {
        double watched;
        bool rewarded;
    };
    Start();
    Ready();
    int shown = 0;
    for (const Case c : {Case{2.1, false}, Case{5.1, true}}) {
        std::vector<bool> answers;
        ASSERT_TRUE(ads().ShowRewarded([&](bool ok) { answers.push_back(ok); }));
        runtime.Step(1.0 / 60);
        EXPECT_TRUE(ads().rewardedVisible());
        // The counter goes up on display, not on reward, so the unpaid first round counts as well.
        EXPECT_EQ(data().GetRewardedsNb(), ++shown);
        Seconds(c.watched);
        network().closeButton()->Click();
        runtime.Step(1.0 / 60);
        EXPECT_EQ(answers, std::vector<bool>{c.rewarded}) << c.watched;
        EXPECT_FALSE(ads().rewardedVisible());
        Seconds(0.6);  // the next one loads
    }
    // None ready: answered false at once.
    settings->fill = 0;
    // The advertisement loaded earlier can still be shown with fill at 0; it is the load after its
    // close that finds nothing and leaves the next request without one.
    ASSERT_TRUE(ads().ShowRewarded([](bool) {}));
    CloseAdvertisement();
    Seconds(0.6);
    // Starts as true so that the false checked below can only come from the callback.
    bool answer = true;
    EXPECT_FALSE(ads().ShowRewarded([&](bool ok) { answer = ok; }));
    EXPECT_FALSE(answer);
}

TEST_F(AdsManagerTest, ADisplayFailureAnswersTheCallerOnceRestoresEverythingAndLoadsAgain) {
    Start();
    Ready();
    ads().ShowInterstitial([] {});
    Seconds(20);
    // Makes each display fail from here on, although the advertisements have loaded.
    settings->displayFailure = 1;
    Engine::Time::timeScale(0.5f);
    const auto& music = services().soundManager();
    music->PlayMusic("Theme");
    Frames(2);

    int runs = 0;
    // A delay of zero still raises the veil but asks for the display at once, so the test can see
    // the veil go up and come down again after the failure.
    ASSERT_TRUE(ads().ShowInterstitial([&] { ++runs; }, 0.0f));
    EXPECT_TRUE(Shown(ads().iInterstitial.get()));
    EXPECT_EQ(runs, 0);
    // The failure arrives in a later frame, not inside the call, hence no run was counted just
    // above.
    Seconds(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ads().interstitialVisible());
    EXPECT_FALSE(Shown(ads().iInterstitial.get()));
    EXPECT_EQ(Engine::Time::timeScale(), 0.5f);
    EXPECT_TRUE(music->musicSource()->isPlaying()) << "the music comes back";
    EXPECT_EQ(network().unitState("i"), TestAdNetwork::UnitState::Loading);

    std::vector<bool> answers;
    ASSERT_TRUE(ads().ShowRewarded([&](bool ok) { answers.push_back(ok); }));
    Seconds(0.1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(ads().rewardedVisible());
    EXPECT_EQ(network().unitState("r"), TestAdNetwork::UnitState::Loading);
    // Leaves time for reloads and late callbacks, which must not answer either caller a second
    // time.
    Seconds(10);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(answers.size(), 1u) << "exactly once";
    Engine::Time::timeScale(1);
}

// While one caller is still waiting, another is turned away and answered immediately. That is why
// the second caller's entry stands before the first one's in both lists.
TEST_F(AdsManagerTest, ASecondRequestWhileOneIsOwedIsRefusedAndEachCallerIsAnsweredOnce) {
    Start();
    Ready();
    ads().ShowInterstitial([] {});
    Seconds(20);
    std::vector<std::string> calls;
    ASSERT_TRUE(ads().ShowRewarded([&](bool ok) { calls.push_back(std::string("first ") + (ok ? "paid" : "unpaid")); }));
    EXPECT_FALSE(ads().ShowRewarded([&](bool ok) { calls.push_back(std::string("second ") + (ok ? "paid" : "unpaid")); }));
    EXPECT_EQ(calls, std::vector<std::string>{"second unpaid"});
    Seconds(5.1);
    CloseAdvertisement();
    EXPECT_EQ(calls, (std::vector<std::string>{"second unpaid", "first paid"}));

    Seconds(0.6);
    calls.clear();
    ASSERT_TRUE(ads().ShowInterstitial([&] { calls.push_back("first"); }, 1.5f, true));
    // Forcing skips the interval but not this rule: the first request holds its place during its
    // 1.5 s delay, before anything is on screen.
    EXPECT_FALSE(ads().ShowInterstitial([&] { calls.push_back("second"); }, -1.0f, true)) << "the delayed one is owed";
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    // Passes the 1.5 s delay, so the first advertisement is up and can be closed.
    Seconds(1.6);
    CloseAdvertisement();
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(AdsManagerTest, EachDisplayAndClickIsCountedAndEachRevenueRecordedInTheSession) {
    Start(R"(, "BannerDisplayOnInit": true)");
    Ready();
    ads().ShowInterstitial([] {});
    Seconds(20);
    ASSERT_TRUE(ads().ShowInterstitial([] {}));
    runtime.Step(1.0 / 60);
    // Clicks the interstitial itself before closing it. The rewarded one gets no such click, so
    // its click count is expected to be 0.
    network().fullscreenBody()->Click();
    CloseAdvertisement();
    ASSERT_TRUE(ads().ShowRewarded([](bool) {}));
    CloseAdvertisement();
    network().bannerButton()->Click();
    runtime.Step(1.0 / 60);

    const GameUtils::SessionData& session = services().analyticsManager()->GetSession();
    for (const auto& [name, count] : {std::pair{"interstitial_show", 1}, {"interstitial_click", 1}, {"rewarded_show", 1},
                                      {"rewarded_click", 0}, {"banner_show", 1}, {"banner_click", 1}})
        EXPECT_EQ(session.events.Get(name), count) << name;
    ASSERT_EQ(session.ads_interstitial.size(), 1u);
    ASSERT_EQ(session.ads_rewarded.size(), 1u);
    ASSERT_EQ(session.ads_banner.size(), 1u);
    const GameUtils::AdData& paid = session.ads_rewarded[0];
    // The amount comes from the network settings, so the record is compared with its source and
    // not with a copied number.
    EXPECT_FLOAT_EQ(paid.revenue, settings->rewardedRevenue);
    EXPECT_EQ(paid.country_code, "FR");
    EXPECT_EQ(paid.network_name, "Test Network");
    EXPECT_EQ(paid.ad_unit_id, "r");
    EXPECT_EQ(paid.network_placement, "test_rewarded");
    // The request named no placement, so the field is recorded as empty, unlike network_placement,
    // which the network fills in.
    EXPECT_EQ(paid.placement, "");
    EXPECT_TRUE(paid.creative_id && !paid.creative_id->empty());
    EXPECT_EQ(session.ads_interstitial[0].ad_unit_id, "i");
    EXPECT_EQ(session.ads_banner[0].ad_unit_id, "b");
}

// The parameter is the frame length in seconds, so the delay is checked at 30, 60 and 144 frames
// per second.
class DelayedInterstitialTest : public AdsFixture, public ::testing::WithParamInterface<double> {};

TEST_P(DelayedInterstitialTest, TheVeilShowsAtOnceAndTheAdvertisementAfterTheDelay) {
    const double dt = GetParam();
    Start();
    Ready(dt);
    ads().ShowInterstitial([] {});
    // The extra tenth of a second keeps rounding at the different frame lengths from leaving the
    // time just short of the 20 s interval.
    Seconds(20.1, dt);
    ASSERT_TRUE(ads().ShowInterstitial([] {}, 1.5f));
    EXPECT_TRUE(Shown(ads().iInterstitial.get()));
    EXPECT_FALSE(network().fullscreenShown());
    // Together with the next wait this brackets the 1.5 s delay: at 1/30 the checks fall at 1.4 s
    // and about 1.57 s, at 1/144 at about 1.40 s and 1.56 s.
    Seconds(1.4, dt);
    EXPECT_FALSE(network().fullscreenShown());
    Seconds(0.15, dt);
    EXPECT_TRUE(network().fullscreenShown());
    CloseAdvertisement();
    EXPECT_FALSE(Shown(ads().iInterstitial.get()));

    Seconds(20.1, dt);
    // Zero is a delay of its own kind: veil and display request both happen within the call.
    // Leaving the delay out, as in the last case, shows no veil.
    ASSERT_TRUE(ads().ShowInterstitial([] {}, 0.0f));
    EXPECT_TRUE(Shown(ads().iInterstitial.get()));
    EXPECT_TRUE(network().fullscreenShown()) << "requested at once";
    CloseAdvertisement();

    Seconds(20.1, dt);
    ASSERT_TRUE(ads().ShowInterstitial([] {}));
    EXPECT_FALSE(Shown(ads().iInterstitial.get())) << "no veil without a delay";
    CloseAdvertisement();
}

INSTANTIATE_TEST_SUITE_P(FrameRates, DelayedInterstitialTest, ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144));

class LoadRetryTest : public AdsFixture, public ::testing::WithParamInterface<double> {};

// Ready() ends about 0.1 s after the first loads fail. Another 1.8 s makes about 1.9 s, still
// short of the retry; 0.3 s more makes about 2.2 s, and the unit is loading again.
TEST_P(LoadRetryTest, LoadFailuresAreRetriedAfterTwoSecondsOfGameTime) {
    const double dt = GetParam();
    // Set before the start so that the very first loads fail.
    settings->fill = 0;
    Start();
    Ready(dt);
    EXPECT_EQ(network().unitState("i"), TestAdNetwork::UnitState::None);
    settings->fill = 1;
    Seconds(1.8, dt);
    EXPECT_EQ(network().unitState("i"), TestAdNetwork::UnitState::None);
    Seconds(0.3, dt);
    EXPECT_EQ(network().unitState("i"), TestAdNetwork::UnitState::Loading);
    // Covers the load time of the retry, after which both formats are ready.
    Seconds(0.6, dt);
    EXPECT_TRUE(network().IsInterstitialReady("i"));
    EXPECT_TRUE(network().IsRewardedAdReady("r"));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LoadRetryTest, ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144));

TEST_F(AdsManagerTest, RemovingAdsRefusesInterstitialsHidesTheBannerForGoodAndKeepsRewarded) {
    Start(R"(, "BannerDisplayOnInit": true)");
    Ready();
    EXPECT_TRUE(network().bannerShown());
    EXPECT_TRUE(Shown(ads().iBanner.get()));
    EXPECT_TRUE(Shown(ads().bRemoveAds.get()));
    ads().ShowInterstitial([] {});
    Seconds(20);

    // A purchase of a different product must leave advertisements on; only the id set as
    // InAppRemoveAds, "noads" here, turns them off.
    services().inAppManager()->onPurchased().Invoke("other");
    EXPECT_TRUE(ads().IsAdsShow());
    services().inAppManager()->onPurchased().Invoke("noads");
    EXPECT_FALSE(data().GetAdsShow());
    EXPECT_FALSE(network().bannerShown());
    EXPECT_FALSE(Shown(ads().iBanner.get()));
    // The button is hidden on the next frame, unlike the banner, which is already gone when the
    // purchase event returns.
    runtime.Step(1.0 / 60);
    EXPECT_FALSE(Shown(ads().bRemoveAds.get()));
    int runs = 0;
    EXPECT_FALSE(ads().ShowInterstitial([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    // Passing false asks for the banner to be shown, which the purchase overrules.
    ads().HideBanner(false);
    EXPECT_FALSE(network().bannerShown()) << "the banner stays hidden whatever is asked";
    EXPECT_TRUE(ads().ShowRewarded([](bool) {}));
    CloseAdvertisement();
}

TEST_F(AdsManagerTest, AdsBoughtOnAnEarlierRunStayAwayFromTheStart) {
    // Written before the start, so the data store finds advertisements already switched off when
    // it loads.
    Engine::Prefs::SetInt(GameUtils::KPDataManager::ADSSHOW + "1", 0);
    Start(R"(, "BannerDisplayOnInit": true)");
    Ready();
    EXPECT_FALSE(network().bannerShown());
    EXPECT_FALSE(Shown(ads().iBanner.get()));
    EXPECT_FALSE(Shown(ads().bRemoveAds.get()));
    ads().ShowInterstitial([] {});
    Seconds(20);
    // Even a forced request is refused: force lifts the interval, not the purchase.
    EXPECT_FALSE(ads().ShowInterstitial([] {}, -1.0f, true));
    EXPECT_TRUE(ads().ShowRewarded([](bool) {}));
    CloseAdvertisement();
}

// One row: settings fields to append, whether advertisements were already bought, and whether the
// button should be visible.
struct RemoveAdsButtonCase {
    const char* config;
    bool bought;
    bool shown;
};

class RemoveAdsButtonTest : public AdsFixture, public ::testing::WithParamInterface<RemoveAdsButtonCase> {};

TEST_P(RemoveAdsButtonTest, TheRemoveAdsButtonShowsOnlyWhenTheBannerMayOfferItAndAdsAreOn) {
    const RemoveAdsButtonCase c = GetParam();
    if (c.bought) Engine::Prefs::SetInt(GameUtils::KPDataManager::ADSSHOW + "1", 0);
    Start(c.config);
    Frames(1);
    EXPECT_EQ(Shown(ads().bRemoveAds.get()), c.shown);
}

// The first row meets every condition; each of the others breaks exactly one: the banner option is
// off, there is no product id, or the purchase has been made.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveAdsButtonTest,
                         ::testing::Values(RemoveAdsButtonCase{"", false, true},
                                           RemoveAdsButtonCase{R"(, "InAppRemoveAdsCanRemoveInBanner": false)", false, false},
                                           RemoveAdsButtonCase{R"(, "InAppRemoveAds": "")", false, false},
                                           RemoveAdsButtonCase{"", true, false}));

// The second freeze finds the scale already at 0. If it saved that value, the restore would bring
// back 0 and the game would stay frozen, so only the first freeze may save.
TEST_F(AdsManagerTest, FreezingTwiceKeepsTheScaleOfTheFirstFreeze) {
    Start();
    Engine::Time::timeScale(0.5f);
    ads().TimeScaleOff();
    ads().TimeScaleOff();
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    ads().TimeScaleOn();
    EXPECT_EQ(Engine::Time::timeScale(), 0.5f);
    ads().TimeScaleOn();
    EXPECT_EQ(Engine::Time::timeScale(), 0.5f) << "a restore without a freeze changes nothing";
    Engine::Time::timeScale(1);
}

TEST_F(AdsManagerTest, WithoutUnitIdsNothingStartsAndTheBannerOnlyWarns) {
    Engine::LogCapture log;
    // The empty ids repeat fields of the fixture's asset and replace its test ids.
    Start(R"(, "AndroidInterstitial": "", "AndroidRewarded": "", "AndroidBanner": "")");
    EXPECT_TRUE(log.Contains("[GameUtils][CONFIG][Ads] not init"));
    Seconds(3);
    EXPECT_FALSE(network().IsInitialized());
    // Drops the start-up warning, so the next check can only be met by a new one from
    // HideBanner().
    log.Clear();
    ads().HideBanner(false);
    EXPECT_TRUE(log.Contains("[GameUtils][CONFIG][Ads] not init"));
    bool answer = true;
    EXPECT_FALSE(ads().ShowRewarded([&](bool ok) { answer = ok; }));
    EXPECT_FALSE(answer);
}

// Walks the dialog along each route through its three pages and checks what the SDK is told. The
// paths share one session, so the refusal saved by the first must be turned back into consent by
// the second.
TEST_F(AdsManagerTest, TheAdvertisingAnswerReachesTheSdkAtStartUpAndAfterEveryDialogPath) {
    Start(R"(, "BannerDisplayOnInit": true)");
    Ready();
    EXPECT_TRUE(network().hasUserConsent()) << "a fresh install consents until the player answers";
    EXPECT_FALSE(network().ageRestricted());

    struct Path {
        const char* name;
        // Pointers to the button members let each path be written as data and applied to the live
        // dialog when it is pressed.
        std::vector<Engine::Ref<Engine::Button> GameUtils::GdprManager::*> presses;
        bool adsToggle;
        bool consent;
    };
    using G = GameUtils::GdprManager;
    for (const Path& p : {Path{"no, choose, ads off, save", {&G::bS1No, &G::bS2Next, &G::bS3Accept}, false, false},
                          Path{"accept on page 1", {&G::bS1Accept}, false, true},
                          Path{"no, choose, ads off, back, accept", {&G::bS1No, &G::bS2Next, &G::bS3Back, &G::bS2Accept}, false, true},
                          Path{"no, choose, ads on, save", {&G::bS1No, &G::bS2Next, &G::bS3Accept}, true, true}}) {
        ads().DisplayGDPR();
        EXPECT_FALSE(network().bannerShown()) << "the banner makes way for the dialog";
        for (auto press : p.presses) {
            // The toggle is set just before leaving page 3. Going back and accepting on page 2
            // grants consent even with the toggle off; only saving on page 3 makes it count.
            if (press == &G::bS3Accept || press == &G::bS3Back) gdpr().togAds->isOn(p.adsToggle);
            (gdpr().*press)->Click();
        }
        EXPECT_FALSE(Shown(gdpr().canvas.get())) << p.name;
        EXPECT_EQ(network().hasUserConsent(), p.consent) << p.name;
        EXPECT_TRUE(network().bannerShown()) << p.name;
    }
}

TEST_F(AdsManagerTest, WhereNoConsentAppliesThePrivacyPolicyOpensInTheBrowser) {
    LinkRecorder links;
    // With this state the dialog has nothing to ask, so DisplayGDPR() opens the configured policy
    // link and the canvas stays hidden.
    settings->consentDialogState = Engine::AdSdkConfiguration::ConsentDialogState::DoesNotApply;
    Start();
    Ready();
    ads().DisplayGDPR();
    EXPECT_FALSE(Shown(gdpr().canvas.get()));
    EXPECT_EQ(links.Links(1), "https://example.org/privacy\n");
}

TEST_F(AdsManagerTest, APrivacyLinkThatIsNotAWebPageIsRefusedWithAWarning) {
    LinkRecorder links;
    settings->consentDialogState = Engine::AdSdkConfiguration::ConsentDialogState::DoesNotApply;
    Start(R"(, "DataPrivacyUrl": "file:///etc/passwd")");
    Ready();
    // Capturing starts after the start-up, so both warnings have to come from DisplayGDPR().
    Engine::LogCapture log;
    ads().DisplayGDPR();
    EXPECT_TRUE(log.Contains("refused to open the link \"file:///etc/passwd\""));
    EXPECT_TRUE(log.Contains("[Ads] the privacy-policy link could not be opened"));
    EXPECT_FALSE(Shown(gdpr().canvas.get()));
    // Nothing may reach the opener, so the recorded text stays empty.
    EXPECT_EQ(links.Links(0), "");
}

TEST_F(AdsManagerTest, TheLoaderTurnsClockwiseWithGameTime) {
    Start();
    Frames(1);
    const float before = ads().iLoader->transform().localEulerAngles().z;
    Seconds(0.5);
    // Clockwise means that z falls, here by 135 degrees in half a second, or 270 per second.
    // Adding 360 before the remainder handles the wrap past zero: from 10 to 235 gives 10 - 235 +
    // 360 = 135. The tolerance of 3 degrees absorbs rounding.
    EXPECT_NEAR(std::fmod(before - ads().iLoader->transform().localEulerAngles().z + 360.0f, 360.0f), 135.0f, 3.0f);
}

}  // namespace
}  // namespace Kappora::Testing
