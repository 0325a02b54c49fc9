/*
 * Checks the game's state machine by writing states and looking at what follows: events, level,
 * count of games, menus and map. The fixture runs the first frame, so tests begin in Playing at
 * level 1 with one game counted. One write can pass through two states, which is why the recorded
 * event list is compared as a whole.
 */
#include <vector>

#include "Engine/Data/Prefs.h"
#include "FrameworkFixture.h"
#include "Framework/Map.h"
#include "Menus/AMenu.h"
#include "Menus/MenuGame.h"
#include "Menus/MenuHome.h"

namespace Kappora {
namespace {

using States = Game::States;
using Testing::GameFixture;

class GameStateTest : public GameFixture {
protected:
    // The listener is added between Load and the first frame; any later and it would miss Home and
    // Playing.
    void SetUp() override {
        Load();
        game().onStateChange().AddListener([this](States s) { events.push_back(s); });
        Frames(1);  // first frame: Home, then Playing, then the map
    }
    int games() { return Engine::Prefs::GetInt(GameUtils::KPManager::PLAYER_GAME_COUNT, 0); }
    int level() { return KPBehaviour::DATAMANAGER->GetLevel(); }
    std::vector<States> events;
};

TEST_F(GameStateTest, TheFirstFrameGoesThroughHomeIntoPlayingAndBuildsTheLevelMap) {
    EXPECT_EQ(game().state(), States::Playing);
    EXPECT_EQ(events, (std::vector<States>{States::Home, States::Playing}));
    EXPECT_TRUE(services().HasGameStarted());
    EXPECT_EQ(games(), 1);
    EXPECT_FALSE(game().menuHome->gameObject().activeSelf());
    EXPECT_TRUE(game().menuGame->gameObject().activeSelf());
    ASSERT_TRUE(game().map());
    EXPECT_EQ(game().map()->gameObject().name(), "Map0");
    EXPECT_EQ(game().map()->transform().parent(), &game().transform());
}

// The game count stays at the 1 from SetUp, so the repeated write does not start another game.
TEST_F(GameStateTest, WritingTheCurrentStateDoesNothing) {
    events.clear();
    game().state(States::Playing);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(games(), 1);
}

// GetMap comes first so that there is a pinned map to watch. The win takes level 1 to 2 and clears
// the pin, the repeated win is ignored, and the loss takes 2 to 3 with the pin kept.
TEST_F(GameStateTest, WinAndLoseAdvanceTheLevelAndReportTheEndOnce) {
    KPBehaviour::RESOURCESMANAGER->GetMap();
    ASSERT_TRUE(KPBehaviour::RESOURCESMANAGER->mapLast());
    game().state(States::Win);
    EXPECT_EQ(level(), 2);
    EXPECT_FALSE(services().HasGameStarted());
    EXPECT_FALSE(KPBehaviour::RESOURCESMANAGER->mapLast()) << "a win unpins the map";

    game().state(States::Win);  // a second success changes nothing
    EXPECT_EQ(level(), 2);

    // The win cleared the pin, so a map is chosen again before the loss is tested.
    KPBehaviour::RESOURCESMANAGER->GetMap();
    game().state(States::Lose);
    EXPECT_EQ(level(), 3) << "a lost level is not repeated";
    EXPECT_TRUE(KPBehaviour::RESOURCESMANAGER->mapLast()) << "a loss keeps the map";
}

// No frame is run here: both events have fired by the time the write to Home returns. The count of
// 2 is the game from SetUp plus this one.
TEST_F(GameStateTest, HomeFromWinGoesOnToPlayingWithinOneWrite) {
    game().state(States::Win);
    CoinModule::AddCoins(0);
    events.clear();
    game().menuHome->Display();
    game().state(States::Home);
    EXPECT_EQ(events, (std::vector<States>{States::Home, States::Playing}));
    EXPECT_EQ(game().state(), States::Playing);
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(games(), 2);
    EXPECT_FALSE(game().menuHome->gameObject().activeSelf());
    EXPECT_TRUE(game().menuGame->gameObject().activeSelf());
}

// None leaves the level at 1 and the running game started, unlike Win and Lose.
TEST_F(GameStateTest, NoneOnlyFiresTheEvent) {
    events.clear();
    game().state(States::None);
    EXPECT_EQ(events, std::vector<States>{States::None});
    EXPECT_EQ(level(), 1);
    EXPECT_TRUE(services().HasGameStarted());
}

// The win moves the level to 2, whose map is Map1, since maps count from 0. The reference to the
// old map turns false once that map is destroyed.
TEST_F(GameStateTest, ResetReplacesTheMapByTheAdvancedLevelsOne) {
    Engine::Ref<Map> first = game().map();
    game().state(States::Win);
    game().Reset();
    Frames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(game().map());
    EXPECT_EQ(game().map()->gameObject().name(), "Map1");
}

}  // namespace
}  // namespace Kappora
