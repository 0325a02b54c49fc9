// The built-in player against the real main scene, in process: it serves customers through the
// pointer alone and the game's own bookkeeping follows.
#include <gtest/gtest.h>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
#include "Automation/StateDump.h"
#include "Brewing/Cauldron.h"
#include "Framework/CoinModule.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/ResourcesManager.h"
#include "Player/Player.h"

namespace Kappora {
namespace {

TEST(Autoplayer, ServesTwoCustomersWinningAndKeepsTheWaterInTheSafeBand) {
    HeadlessGame game;
    auto& player = game.runtime().Service<Autoplayer>();
    player.Start(2);
    float lowest = 1, highest = 0;
    bool mixed = false;
    const int frames = game.StepUntil(
        [&] {
            const auto& p = KPBehaviour::PLAYER;
            if (p && p->caulron && p->caulron->start()) {
                mixed = true;
                lowest = std::min(lowest, p->caulron->percentWater());
                highest = std::max(highest, p->caulron->percentWater());
            }
            return player.finished();
        },
        60 * 120);
    ASSERT_TRUE(player.finished()) << "stuck after " << frames << " frames: " << StateDump::Capture().dump(2);
    EXPECT_EQ(player.levelsPlayed(), 2);
    EXPECT_TRUE(mixed);
    EXPECT_GE(lowest, 0.3f);
    EXPECT_LE(highest, 0.9f);
    ASSERT_TRUE(KPBehaviour::DATAMANAGER);
    EXPECT_EQ(KPBehaviour::DATAMANAGER->GetLevel(), 3);
    EXPECT_GT(CoinModule::Total(), 0) << "winning potions earn coins";

    const Engine::OrderedJson state = StateDump::Capture();
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["coins"], CoinModule::Total());
    EXPECT_EQ(state["cauldron"]["ingredients"].size(), 0u);
}

TEST(Autoplayer, WithNoLevelsToPlayItIsDoneAtOnceAndTouchesNothing) {
    HeadlessGame game;
    auto& player = game.runtime().Service<Autoplayer>();
    player.Start(0);
    game.StepUntil([] { return false; }, 120);
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(KPBehaviour::DATAMANAGER->GetLevel(), 1);
    EXPECT_TRUE(KPBehaviour::PLAYER->caulron->ingredients().empty());
}

}  // namespace
}  // namespace Kappora

namespace Kappora {
namespace {

TEST(StartUpCheck, EveryPackagedMapCanBePlayedAndAMissingOneIsNamed) {
    HeadlessGame game;
    ResourcesManager& maps = *KPBehaviour::RESOURCESMANAGER;
    EXPECT_EQ(maps.CheckMaps(), "");
    const int packaged = maps.numberMaps;
    maps.numberMaps = packaged + 1;
    EXPECT_NE(maps.CheckMaps().find("the map Maps/Map" + std::to_string(packaged) + " cannot be loaded"), std::string::npos) << maps.CheckMaps();
    maps.numberMaps = packaged;
}

// With no game to play, the player makes no progress and gives up after the same game time at
// every frame rate.
TEST(Autoplayer, GivesUpWithAReasonAfterABoundedTimeWithoutProgress) {
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 240}) {
        Engine::Runtime runtime;
        auto& player = runtime.Service<Autoplayer>();
        player.Start(1);
        double elapsed = 0;
        while (!player.finished() && elapsed < 2 * Autoplayer::StallSeconds) {
            runtime.Step(dt);
            elapsed += dt;
        }
        ASSERT_TRUE(player.finished()) << dt;
        EXPECT_NEAR(elapsed, Autoplayer::StallSeconds, 2 * dt) << dt;
        EXPECT_NE(player.failure().find("no progress for 120 s"), std::string::npos) << player.failure();
        EXPECT_NE(player.failure().find("of level 1"), std::string::npos) << player.failure();
    }
}

}  // namespace
}  // namespace Kappora
