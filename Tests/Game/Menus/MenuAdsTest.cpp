// The screens over the desktop test network: the level-complete screen's x3 button and the shop's
// rewarded button pay only for an advertisement watched to its reward, and the no-thanks, home,
// win and lose buttons go on through paced interstitials, after the advertisement closes.
#include "Brewing/MenuShop.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Tests/Support/QuickAdNetwork.h"
#include "Engine/UI/Button.h"
#include "Framework/CoinModule.h"
#include "Game/Customers/ShopFixture.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/KPManager.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuHome.h"
#include "Menus/MenuLose.h"
#include "Menus/MenuWin.h"

namespace Kappora::Testing {
namespace {

// The parameter is the length of one frame in seconds, so each test runs at several frame rates
// and has to hold at all of them.
class MenuAdsTest : public ShopFixture, public ::testing::WithParamInterface<double> {
protected:
    void Start() {
        content.Write("KPConfigData.asset.json", R"({"type": "KPConfig", "fields": {"InterstitialInterval": 20,
            "AndroidInterstitial": "i", "AndroidRewarded": "r", "AndroidBanner": ""}})");
        network().settings(settings);
        content.Install();
        std::string scene = ShopScene(kAllEffects);
        const std::string root = R"({"type": "KPManager"})";
        // The config is added by replacing text, so ShopScene() must contain exactly this
        // component; if it did not, find() would give npos and replace() would throw.
        scene.replace(scene.find(root), root.size(), R"({"type": "KPManager", "fields": {"kpConfig": "KPConfigData"}})");
        runtime.AdoptAll(Engine::SceneFile::ParseScene("shop.scene.json", scene));
        // Steps past the network's start-up and first load, since the tests press their buttons
        // expecting an advertisement to be ready.
        Wait(settings->startupDelay + settings->loadDelay + 0.1);
        ASSERT_TRUE(network().IsRewardedAdReady("r"));
        ASSERT_TRUE(network().IsInterstitialReady("i"));
    }
    double dt() const { return GetParam(); }
    void Wait(double seconds) {
        // Runs whole frames until at least the given time has passed. The 1e-9 keeps rounding in
        // the repeated additions from costing an extra frame when the time is an exact multiple of
        // the step.
        for (double t = 0; t < seconds - 1e-9; t += dt()) runtime.Step(dt());
    }
    // Watches the full-screen advertisement for `seconds`, then presses its close button.
    void WatchAndClose(double seconds) {
        Wait(seconds);
        // The close button is null until the advertisement may be closed. The assertion returns
        // from this helper, which is why it has to be void.
        ASSERT_NE(network().closeButton(), nullptr) << "not closable after " << seconds << " s";
        network().closeButton()->Click();
        runtime.Step(dt());
    }
    void ShowComplete() {
        game().state(Game::States::Win);
        game().menuComplete->Display();
        // No-thanks appears only after its delay, so the wait ends with both buttons on offer.
        Wait(MenuComplete::NOTHANKS_DELAY + 0.1);
    }
    Engine::TestAdNetwork& network() { return runtime.Service<Engine::TestAdNetwork>(); }
    GameUtils::AdsManager& ads() { return *GameUtils::KPManager::instance->adsManager(); }
    // A null component counts as not shown, and so does one whose parent is inactive.
    static bool Shown(const Engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

    // Shared with the network in Start(), so the waits in the tests are derived from the same
    // delays the network uses.
    std::shared_ptr<Engine::TestAdNetworkSettings> settings = Engine::Testing::QuickAdNetworkSettings();
};

TEST_P(MenuAdsTest, TheTripleIncomeIsPaidOnlyForARewardedAdvertisementWatchedToItsReward) {
    Start();
    ShowComplete();
    MenuComplete& complete = *game().menuComplete;
    const int income = complete.incomes();

    complete.bRewarded->Click();
    runtime.Step(dt());
    EXPECT_EQ(network().fullscreenFormat(), "rewarded");
    WatchAndClose(2.2);  // closable, but short of the reward
    EXPECT_EQ(network().fullscreenFormat(), "");
    EXPECT_EQ(complete.incomes(), income);
    EXPECT_TRUE(Shown(complete.bRewarded.get())) << "the offer stays";
    EXPECT_TRUE(Shown(complete.bNothanks.get()));
    EXPECT_EQ(CoinModule::Total(), 0);

    // An advertisement is used up by being shown, even when it earned nothing, so the next press
    // has to wait for another load.
    Wait(settings->loadDelay + 0.1);  // the next one loads
    complete.bRewarded->Click();
    runtime.Step(dt());
    ASSERT_EQ(network().fullscreenFormat(), "rewarded");
    WatchAndClose(settings->rewardedWatchTime + 0.1);
    EXPECT_EQ(complete.incomes(), 3 * income);
    EXPECT_FALSE(Shown(complete.bRewarded.get()));
    EXPECT_FALSE(Shown(complete.bNothanks.get()));
    // The paid screen leaves by itself after this delay. The total then equals three incomes
    // exactly, which also shows that the first, shortened viewing paid nothing.
    Wait(MenuComplete::REWARD_LEAVE_DELAY + 0.1);
    EXPECT_EQ(CoinModule::Total(), 3 * income);
    EXPECT_TRUE(Shown(game().menuShop.get())) << "on to the shop";
}

TEST_P(MenuAdsTest, TheShopsRewardedButtonPaysThreeThousandCoinsForAWatchedAdvertisement) {
    Start();
    MenuShop& shop = *game().menuShop;
    shop.Display();
    runtime.Step(dt());
    // The second value is the total expected after that round, not the gain. The unrewarded
    // viewing comes first, so its total of 0 can be checked before anything is paid.
    for (const auto& [watched, coins] : {std::pair{2.2, 0}, {settings->rewardedWatchTime + 0.1, MenuShop::REWARD_COINS}}) {
        shop.bRewarded->Click();
        runtime.Step(dt());
        ASSERT_EQ(network().fullscreenFormat(), "rewarded");
        WatchAndClose(watched);
        EXPECT_EQ(CoinModule::Total(), coins) << "watched " << watched << " s";
        Wait(settings->loadDelay + 0.1);
    }
}

TEST_P(MenuAdsTest, NoThanksHomeWinAndLoseGoOnThroughPacedInterstitials) {
    Start();
    std::vector<Game::States> entered;
    game().onStateChange().AddListener([&](Game::States s) { entered.push_back(s); });
    struct Case {
        const char* name;
        std::function<Engine::Button*()> open;  // shows the screen, gives its button
        std::function<bool()> wentOn;           // the button's continuation has run
    };
    const auto after = [&](Game::States s) { return !entered.empty() && entered.back() == s; };
    const auto menu = [&](AMenu* screen, Engine::Button* button) {
        // The screen and button are copied because the closure runs after this call has returned,
        // while the list of entered states is shared by reference. Lose is set first so that going
        // on to Playing is a real change, and the list is cleared last so that only the press can
        // fill it.
        return [this, screen, button, &entered] {
            game().state(Game::States::Lose);
            screen->Display();
            runtime.Step(dt());
            entered.clear();
            return button;
        };
    };
    const Case cases[] = {
        {"win", menu(game().menuWin.get(), game().menuWin->bNext.get()), [&] { return after(Game::States::Playing); }},
        {"lose", menu(game().menuLose.get(), game().menuLose->bRetry.get()), [&] { return after(Game::States::Playing); }},
        {"home", menu(game().menuHome.get(), game().menuHome->bPlay.get()), [&] { return after(Game::States::Playing); }},
        {"no thanks",
         [&] {
             ShowComplete();
             return game().menuComplete->bNothanks.get();
         },
         [&] { return !Shown(game().menuComplete.get()) && Shown(game().menuShop.get()); }},
    };

    // The first request of the process goes on at once and only unlocks later ones.
    cases[0].open()->Click();
    EXPECT_TRUE(cases[0].wentOn());
    EXPECT_EQ(network().fullscreenFormat(), "");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just over the InterstitialInterval of 20 s set in Start(), so the next press is due an
        // advertisement.
        Wait(20.1);  // the interval since start-up or since the last one closed
        c.open()->Click();
        runtime.Step(dt());
        ASSERT_EQ(network().fullscreenFormat(), "interstitial");
        EXPECT_FALSE(c.wentOn()) << "the screen waits for the advertisement";
        WatchAndClose(settings->interstitialMinimumTime + 0.1);
        EXPECT_TRUE(c.wentOn());
        // Hides the shop that no-thanks opened, so that seeing it again can only come from the
        // next press.
        game().menuShop->Hide();

        // Five seconds later the next press goes on at once.
        Wait(5);
        // Five seconds, plus the delay built into opening the no-thanks screen, are still well
        // under the interval. The result is checked without a step in between, since the
        // continuation has to run inside the click.
        c.open()->Click();
        EXPECT_TRUE(c.wentOn());
        EXPECT_EQ(network().fullscreenFormat(), "");
        game().menuShop->Hide();
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, MenuAdsTest, ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144));

}  // namespace
}  // namespace Kappora::Testing
