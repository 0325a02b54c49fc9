/*
 * Checks when a coin change stays in memory and when it reaches the preferences. Most tests go
 * through Start, which brings the game to Playing with a known stored total, and then compare
 * CoinModule's figures with the stored value. Saving is driven by a pause, by a state change, or
 * by adding coins outside Playing.
 */
#include "Engine/Data/Prefs.h"
#include "FrameworkFixture.h"

namespace Kappora {
namespace {

using States = Game::States;

class CoinsTest : public Testing::GameFixture {
protected:
    // The total is stored before Load so that the scene comes up with it. The counter is cleared
    // last, so start-up notifications are not counted.
    void Start(int saved) {
        Engine::Prefs::SetInt(CoinModule::COINS, saved);
        Load();
        CoinModule::AddListener([this] { ++updates; });
        Frames(1);  // Playing
        updates = 0;
    }
    // The fallback of -1 tells a missing key from a stored 0.
    int saved() { return Engine::Prefs::GetInt(CoinModule::COINS, -1); }
    int updates = 0;
};

TEST_F(CoinsTest, AFreshInstallHasNoCoins) {
    Load();
    EXPECT_EQ(CoinModule::Total(), 0);
}

TEST_F(CoinsTest, WhilePlayingCoinsStayInMemoryUntilAPause) {
    Start(100);
    CoinModule::AddCoins(50);
    EXPECT_EQ(CoinModule::Total(), 150);
    EXPECT_EQ(CoinModule::Current(), 50);
    EXPECT_EQ(CoinModule::Previous(), 100);
    EXPECT_EQ(saved(), 100);
    int previousSeen = -1;
    // Registered just before the pause: the listener must still see 100 as Previous although the
    // pause saves 150.
    CoinModule::AddListener([&] { previousSeen = CoinModule::Previous(); });
    runtime.Pause(true);
    EXPECT_EQ(saved(), 150);
    EXPECT_EQ(previousSeen, 100);
    EXPECT_EQ(CoinModule::Current(), 0);
}

// 1000 - 100 + 300 gives 1200; adding to the stored 1000 instead would give 1300 and lose the
// purchase.
TEST_F(CoinsTest, OutsidePlayingTheInMemoryTotalIsUsedAndSavedAtOnce) {
    Start(1000);
    CoinModule::AddCoins(-100);  // a purchase during the level, not yet saved
    game().state(States::Win);
    CoinModule::AddCoins(300);
    EXPECT_EQ(CoinModule::Total(), 1200);
    EXPECT_EQ(saved(), 1200);
}

TEST_F(CoinsTest, HomeSavesTheTotal) {
    Start(10);
    CoinModule::AddCoins(5);
    game().state(States::Win);
    game().state(States::Home);
    EXPECT_EQ(saved(), 15);
}

// A price of 201 against 200 is refused without a notification, while an equal price is accepted
// and leaves 0. Adding -500 to 200 stops at 0.
TEST_F(CoinsTest, RemovingRefusesAPriceAboveTheTotalAndNeverGoesBelowZero) {
    Start(0);
    game().state(States::Win);
    CoinModule::AddCoins(200);
    updates = 0;
    EXPECT_FALSE(CoinModule::TryRemoveCoin(201));
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(CoinModule::Total(), 200);
    EXPECT_TRUE(CoinModule::TryRemoveCoin(200));
    EXPECT_EQ(CoinModule::Total(), 0);
    CoinModule::AddCoins(200);
    CoinModule::AddCoins(-500);
    EXPECT_EQ(CoinModule::Total(), 0);
    EXPECT_EQ(saved(), 0);
}

// 40 + 10 - 10 is the stored total again, so the pause calls no listener.
TEST_F(CoinsTest, APauseWithNothingChangedWritesNothingButClearsCurrent) {
    Start(40);
    CoinModule::AddCoins(10);
    CoinModule::AddCoins(-10);
    updates = 0;
    store().Save();
    runtime.Pause(true);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(CoinModule::Current(), 0);
    EXPECT_EQ(saved(), 40);
}

// The listener joins after Load and is still told, because the refresh comes with the first frame.
TEST_F(CoinsTest, TheFirstFrameRefreshesEveryLabel) {
    Engine::Prefs::SetInt(CoinModule::COINS, 70);
    Load();
    int seen = -1;
    CoinModule::AddListener([&] { seen = CoinModule::Total(); });
    Frames(1);
    EXPECT_EQ(seen, 70);
}

}  // namespace
}  // namespace Kappora
