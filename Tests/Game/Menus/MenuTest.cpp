// The screens: the in-game screen, the tutorial holder, home, win and lose, and the
// level-complete screen with its stars, income, reward and the way on to the next level.
#include "Brewing/Cauldron.h"
#include "Brewing/MenuItemPicker.h"
#include "Brewing/MenuShop.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Framework/CoinModule.h"
#include "Game/Customers/ShopFixture.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPConfig.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/NoInternetManager.h"
#include "Menus/MenuComplete.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"
#include "Menus/MenuLose.h"
#include "Menus/MenuTutorial.h"
#include "Menus/MenuWin.h"

namespace Kappora::Testing {
namespace {

// The trailing comma is part of the value: the text is put in front of other objects in the
// scene's list. Its id must match the one in the reference below.
const std::string kCauldron = R"({"name": "Cauldron", "id": "cauldron", "components": [{"type": "Cauldron"}]},)";
const std::string kCauldronRef = R"({"ref": "cauldron", "component": "Cauldron"})";

class MenuTest : public ShopFixture {
protected:
    void Start() { Load(kAllEffects, kCauldron, kCauldronRef); }
    MenuComplete& complete() { return *game().menuComplete; }
    std::string Income() { return complete().tIncomes->text(); }
    // Serves the level: the customer's result, then the level-complete screen.
    void Finish(Game::States result, float stars) {
        // The stars go onto the cauldron first, because the complete screen works out its star
        // count and income from them when it is displayed.
        player().caulron->points(stars);
        game().state(result);
        complete().Display();
        Frames(1);  // its first frame wires its buttons
    }
};

TEST_F(MenuTest, ShowingTheInGameScreenHidesCountdownMixButtonAndPicker) {
    Start();
    MenuGame& menu = *game().menuGame;
    // All three are switched on by hand, so that finding them off after Display() proves the
    // screen turned them off.
    menu.counter->SetActive(true);
    menu.bMix->gameObject().SetActive(true);
    game().menuItemPicker->Display();
    menu.Hide();
    menu.Display();
    EXPECT_TRUE(menu.gameObject().activeSelf());
    EXPECT_FALSE(menu.counter->activeSelf());
    EXPECT_FALSE(menu.bMix->gameObject().activeSelf());
    EXPECT_FALSE(game().menuItemPicker->gameObject().activeSelf());
    EXPECT_EQ(menu.levelPlayed(), 1);
}

TEST_F(MenuTest, TheTutorialIsHiddenInARunThatStartsAfterLevelOne) {
    // Saved before Start(), so that the run reads level 2 when it loads and the tutorial never
    // gets its turn.
    _store->SetInt(DataManager::LEVEL + "1", 2);
    Start();
    Frames(1);
    EXPECT_FALSE(game().tutorial->gameObject().activeSelf());
    EXPECT_FALSE(game().tutorial->look->activeInHierarchy());
}

TEST_F(MenuTest, WinAndLoseButtonsReturnThroughHomeAtOnceWithoutAnAdvertisement) {
    Start();
    std::vector<Game::States> entered;
    game().onStateChange().AddListener([&](Game::States s) { entered.push_back(s); });
    struct Case {
        AMenu* menu;
        Engine::Button* button;
    } cases[] = {{game().menuWin.get(), game().menuWin->bNext.get()}, {game().menuLose.get(), game().menuLose->bRetry.get()}};
    for (const Case& c : cases) {
        game().state(Game::States::Lose);
        c.menu->Display();
        Frames(1);
        // Drops the Lose entry made by the set-up, leaving only what the click causes. Both states
        // are then expected without a frame passing, so the way back runs entirely inside the
        // click.
        entered.clear();
        c.button->Click();
        EXPECT_EQ(entered, (std::vector<Game::States>{Game::States::Home, Game::States::Playing}));
        EXPECT_FALSE(c.menu->gameObject().activeSelf());  // hidden at the Playing entry
    }
}

TEST_F(MenuTest, HomeOffersRemoveAdsOnlyWithAProductAndShowsTheNoConnectionNotice) {
    Start();
    MenuHome& home = *game().menuHome;
    home.Display();
    Frames(2);
    EXPECT_FALSE(home.bRemoveAds->gameObject().activeSelf());  // no product configured
    auto config = std::make_shared<GameUtils::KPConfig>();
    config->InAppRemoveAds = "com.kappora.potionshop.noads";
    // The config is swapped while the home screen is open, and one frame is enough for the button
    // to appear, so the screen has to follow the config rather than read it once.
    GameUtils::KPManager::instance->kpConfig = config;
    Frames(1);
    EXPECT_TRUE(home.bRemoveAds->gameObject().activeSelf());
    int purchases = 0;
    GameUtils::KPManager::instance->inAppManager()->onPurchased().AddListener([&](const std::string&) { ++purchases; });
    home.bRemoveAds->Click();  // no store here: nothing happens
    EXPECT_EQ(purchases, 0) << "no purchase event without a store";
    EXPECT_TRUE(GameUtils::KPManager::instance->dataManager()->GetAdsShow());

    Engine::GameObject& notice = *Find("NoInternet/Notice");
    // Replaces the source of the connection state with a fixed answer, so the notice can be tested
    // without touching the machine's network. Each change needs a frame before the notice follows
    // it.
    GameUtils::NoInternetManager::reachabilitySource([] { return Engine::NetworkReachability::NotReachable; });
    Frames(1);
    EXPECT_TRUE(notice.activeSelf());
    GameUtils::NoInternetManager::reachabilitySource([] { return Engine::NetworkReachability::ReachableViaLocalAreaNetwork; });
    Frames(1);
    EXPECT_FALSE(notice.activeSelf());
    GameUtils::KPManager::instance->dataManager()->BuyAdsShow();  // advertisements removed: the notice has nothing to warn about
    GameUtils::NoInternetManager::reachabilitySource([] { return Engine::NetworkReachability::NotReachable; });
    Frames(2);
    EXPECT_FALSE(notice.activeSelf());
    // The source is set through a static function and would outlast this test, so it is put back
    // for the tests that follow.
    GameUtils::NoInternetManager::reachabilitySource(nullptr);
    GameUtils::KPManager::instance->kpConfig = nullptr;
}

TEST_F(MenuTest, TheIncomeIsDrawnFromTheStarsBand) {
    // Each row holds the stars, the lowest income and the highest income that can be drawn. The
    // band's end is exclusive, hence the + 1 below: two stars give 400 to 499, stored as 400 and
    // 500. More than three stars, as in the row with 7, fall into the three-star band.
    const int bands[][3] = {{0, 250, 299}, {1, 300, 349}, {2, 400, 499}, {3, 600, 799}, {7, 600, 799}};
    for (const auto& b : bands) {
        const MenuComplete::Band band = MenuComplete::IncomeBand(b[0]);
        EXPECT_EQ(band.from, b[1]);
        EXPECT_EQ(band.to, b[2] + 1) << "stars " << b[0];
    }
    Start();
    // The income is drawn at random, so a single round could land in the band by luck; twenty make
    // a wrong band much harder to miss.
    for (int round = 0; round < 20; ++round) {
        Finish(Game::States::Win, 2.9f);  // truncated to 2
        EXPECT_EQ(complete().starsNb(), 2);
        EXPECT_GE(complete().incomes(), 400);
        EXPECT_LT(complete().incomes(), 500);
        complete().Hide();
    }
}

TEST_F(MenuTest, ThreeStarsPopInAQuarterSecondApartAndNoThanksWaitsOneSecond) {
    Start();
    Finish(Game::States::Win, 3);
    auto scale = [&](int i) { return complete().iStarsOn[i]->transform().localScale().x; };
    EXPECT_EQ(complete().tLevel->text(), "Level 1\ncompleted");  // the level just played
    EXPECT_FALSE(complete().bNothanks->gameObject().activeSelf());
    EXPECT_TRUE(complete().bRewarded->gameObject().activeSelf());
    // With the frame from Finish() this is about 0.22 s: the first star has grown, while the
    // second, due at 0.25 s, has not begun.
    Seconds(0.2);
    EXPECT_GT(scale(0), 0.5f);
    EXPECT_EQ(scale(1), 0.0f);
    // About 0.47 s now, just before the third star's start at 0.5 s.
    Seconds(0.25);
    EXPECT_GT(scale(1), 0.5f);
    EXPECT_EQ(scale(2), 0.0f);
    // About 0.97 s: all stars have reached full size, but no-thanks is still a moment short of its
    // one second. The 0.1 s below carries it over.
    Seconds(0.5);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(scale(i), 1.0f, 1e-4f);
    EXPECT_FALSE(complete().bNothanks->gameObject().activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(complete().bNothanks->gameObject().activeSelf());
    EXPECT_EQ(Income(), "+" + std::to_string(complete().incomes()));
}

TEST_F(MenuTest, NoStarsShowNoStar) {
    Start();
    Finish(Game::States::Lose, 0);
    // Longer than three stars would need to pop in, so a star that was merely late would be
    // caught.
    Seconds(1.5);
    for (const auto& star : complete().iStarsOn) EXPECT_EQ(star->transform().localScale(), Engine::Vector3(0));
    EXPECT_GE(complete().incomes(), 250);
    EXPECT_LT(complete().incomes(), 300);
}

TEST_F(MenuTest, NoThanksPaysTheIncomeOpensTheShopAndClosingItStartsTheNextLevel) {
    Start();
    // This reference does not keep the map alive: it reads as false once the map is destroyed,
    // which is how the test sees that the old level is gone.
    Engine::Ref<Map> firstMap = game().map();
    Finish(Game::States::Win, 1);
    const int income = complete().incomes();
    // No-thanks becomes available after one second, so the click has to come later than that.
    Seconds(1.1);
    complete().bNothanks->Click();  // no interstitial: at once
    EXPECT_FALSE(complete().gameObject().activeSelf());
    EXPECT_TRUE(game().menuShop->gameObject().activeSelf());
    EXPECT_EQ(CoinModule::Total(), income);
    EXPECT_EQ(_store->GetInt(CoinModule::COINS), income);  // saved at once outside Playing

    Frames(1);
    game().menuShop->bBack->Click();
    EXPECT_EQ(game().state(), Game::States::Playing);
    EXPECT_FALSE(game().menuShop->gameObject().activeSelf());
    EXPECT_TRUE(game().menuGame->gameObject().activeSelf());
    EXPECT_EQ(game().menuGame->levelPlayed(), 2);
    // The old map goes only in the frame after the state change, and its replacement gets one more
    // frame below before its queue is checked.
    Frames(1);
    EXPECT_FALSE(firstMap);
    ASSERT_TRUE(game().map());
    Frames(1);
    EXPECT_EQ(queue().clients().size(), 4u);  // a new queue, a new order
    EXPECT_TRUE(queue().current());

    // The next result is again a transition: reported and advancing the level.
    game().state(Game::States::Win);
    // The first win raised the level from 1 to 2 and this one raises it to 3. A result counts only
    // as a change of state, so Playing must have been entered in between.
    EXPECT_EQ(KPBehaviour::DATAMANAGER->GetLevel(), 3);

    // Closing the shop during a level only closes it.
    game().state(Game::States::Home);
    // Held across the shop's closing: had that begun another level, this map would have been
    // destroyed by the frame after the click.
    Engine::Ref<Map> thirdMap = game().map();
    game().menuShop->Display();
    Frames(1);
    game().menuShop->bBack->Click();
    Frames(1);
    EXPECT_TRUE(thirdMap);
    EXPECT_EQ(game().state(), Game::States::Playing);
}

TEST_F(MenuTest, AnEarnedRewardTriplesTheIncomeAndLeavesAfterOneAndAHalfSeconds) {
    Start();
    Finish(Game::States::Win, 1);
    Seconds(0.5);  // the first count is still running
    // The rewarded advertisement's answer, as the advertisement layer would give it.
    complete().bRewarded->Click();  // no advertisement here: answered false, nothing changes
    EXPECT_TRUE(complete().bRewarded->gameObject().activeSelf());
    const int income = complete().incomes();
    // Gives the answer by hand, standing in for an advertisement watched to its reward.
    GameUtils::KPManager::instance->adsManager()->aRewarded(true);
    EXPECT_EQ(complete().incomes(), income * 3);
    EXPECT_FALSE(complete().bRewarded->gameObject().activeSelf());
    EXPECT_FALSE(complete().bNothanks->gameObject().activeSelf());
    // The count starts over from zero towards the tripled income instead of carrying on from the
    // figure already shown.
    EXPECT_EQ(Income(), "+0");
    // Only the new count writes the label: it never shows more than the tripled income.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // Skips the leading plus sign before reading the number.
        const int shown = std::stoi(Income().substr(1));
        EXPECT_LE(shown, income * 3);
        // For the first half second the new count must still be on its way; by the end of the 60
        // frames it has to have arrived.
        if (i < 30) EXPECT_LT(shown, income * 3);
        // The reward pays by itself: no-thanks, due at 1 s, stays away.
        EXPECT_FALSE(complete().bNothanks->gameObject().activeSelf()) << "frame " << i;
    }
    EXPECT_EQ(Income(), "+" + std::to_string(income * 3));
    EXPECT_TRUE(complete().gameObject().activeSelf());
    // The 60 frames above were one second, so this brings the time since the reward to 1.55 s,
    // just past the 1.5 s after which the screen pays and leaves.
    Seconds(0.55);
    EXPECT_FALSE(complete().gameObject().activeSelf());
    EXPECT_EQ(CoinModule::Total(), income * 3);
    EXPECT_TRUE(game().menuShop->gameObject().activeSelf());
}

}  // namespace
}  // namespace Kappora::Testing
