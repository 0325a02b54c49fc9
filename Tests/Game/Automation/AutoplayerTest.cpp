// The built-in player against the real main scene, in process: it serves customers through the
// pointer alone and the game's own bookkeeping follows.
#include <gtest/gtest.h>

#include "Automation/Autoplayer.h"
#include "Automation/HeadlessGame.h"
#include "Automation/StateDump.h"
#include <functional>
#include <random>

#include "Brewing/Cauldron.h"
#include "Brewing/Potion.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LiquidBottle.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Framework/Map.h"
#include "Menus/MenuComplete.h"
#include "Player/Cam.h"
#include "Framework/CoinModule.h"
#include "Framework/DataManager.h"
#include "Framework/Game.h"
#include "Framework/ResourcesManager.h"
#include "Player/Player.h"

namespace Kappora {
namespace {

// Drives the built-in player through the real scene and checks the results in game state: level,
// coins, water level, points, stars and bottle placement. A test calls Start with a number of
// levels, then StepUntil runs frames while its predicate both samples state and says when to stop;
// what was gathered is asserted afterwards. PlayOneLevel holds the sampling shared by the
// frame-rate comparison. The stall test instead steps a bare Engine::Runtime, so the player has no
// game to act on.
TEST(Autoplayer, ServesTwoCustomersWinningAndKeepsTheWaterInTheSafeBand) {
    HeadlessGame game;
    auto& player = game.runtime().Service<Autoplayer>();
    player.Start(2);
    // The extremes start reversed so the first sample replaces both: a first reading of 0.6 sets
    // each to 0.6. With no sample at all, 1 and 0 would pass both band checks below, which is why
    // mixed is asserted as well.
    float lowest = 1, highest = 0;
    bool mixed = false;
    const int frames = game.StepUntil(
        [&] {
            const auto& p = KPBehaviour::PLAYER;
            // Water is sampled only while start() holds, so levels before or after a mix do not
            // widen the range.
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
    // The game begins at level 1, so two wins leave it at 3.
    EXPECT_EQ(KPBehaviour::DATAMANAGER->GetLevel(), 3);
    EXPECT_GT(CoinModule::Total(), 0) << "winning potions earn coins";

    const Engine::OrderedJson state = StateDump::Capture();
    EXPECT_EQ(state["level"], 3);
    EXPECT_EQ(state["coins"], CoinModule::Total());
    EXPECT_EQ(state["cauldron"]["ingredients"].size(), 0u);
}

// One level played by the built-in player, frame after frame of frameTime() seconds: the points
// of the mix (before scoring turns them into stars) and the stars. Along the way, the bottle made
// must float above the cauldron in the mix's colour and never reach the camera.
struct PlayedMix {
    // Minus one marks a value that was never sampled; it cannot match the 2400 points or 3 stars
    // expected later.
    float points = -1;
    int stars = -1;
};
template <typename FrameTime>
PlayedMix PlayOneLevel(FrameTime frameTime) {
    HeadlessGame game;
    auto& player = game.runtime().Service<Autoplayer>();
    player.Start(1);
    PlayedMix played;
    bool mixing = false;
    // Keeps the last colour seen during the mix, because the bottle is compared with it after
    // mixing may have stopped.
    Engine::Color mixColor{0, 0, 0, 0};
    int bottleFrames = 0;
    const int frames = game.StepUntil(
        [&] {
            Cauldron& cauldron = *KPBehaviour::PLAYER->caulron;
            if (cauldron.start()) {
                mixing = true;
                mixColor = cauldron.mixColor();
            } else if (mixing) {
                // The mix has just ended: start() was true on an earlier frame and is false now.
                // Clearing the flag makes the points be read on this one frame only, so later
                // changes to them are not picked up.
                mixing = false;
                played.points = cauldron.points();
            }
            const auto& complete = KPBehaviour::GAME->menuComplete;
            if (complete && complete->gameObject().activeSelf()) played.stars = complete->starsNb();
            const auto potions = KPBehaviour::GAME->map() ? KPBehaviour::GAME->map()->GetComponentsInChildren<Potion>() : std::vector<Potion*>{};
            for (Potion* potion : potions) {
                if (potion->transform().parent() != &KPBehaviour::GAME->map()->transform()) continue;  // held by the customer
                ++bottleFrames;
                const Engine::Vector3 at = potion->transform().position();
                EXPECT_GE(at.y, 5.49f) << "the bottle sank into the cauldron";
                const auto* bottle = potion->GetComponent<Engine::LiquidBottle>();
                // The counter was raised just above, so the first sighting has count 1 and its
                // colour is not compared. Later ones must match the mix within 0.02 per channel.
                if (bottle && bottleFrames > 1) {
                    EXPECT_NEAR(bottle->color().r, mixColor.r, 0.02f);
                    EXPECT_NEAR(bottle->color().g, mixColor.g, 0.02f);
                    EXPECT_NEAR(bottle->color().b, mixColor.b, 0.02f);
                }
                const auto* filter = potion->GetComponent<Engine::MeshFilter>();
                if (filter && filter->mesh() && KPBehaviour::CAM && KPBehaviour::CAM->kpCamera) {
                    // The eye in the bottle's own space, against the glass's box grown by the near plane.
                    const Engine::Vector3 eye = potion->transform().InverseTransformPoint(KPBehaviour::CAM->kpCamera->transform().position());
                    // The box is in the bottle's own space, so the world distance of 0.1 is
                    // divided by the scale: at scale 0.5 the margin is 0.2. Only x is read, which
                    // relies on a uniform scale.
                    const float margin = 0.1f / potion->transform().localScale().x;
                    const Engine::Vector3 lo = filter->mesh()->boundsMin() - margin, hi = filter->mesh()->boundsMax() + margin;
                    const bool inside = eye.x > lo.x && eye.y > lo.y && eye.z > lo.z && eye.x < hi.x && eye.y < hi.y && eye.z < hi.z;
                    EXPECT_FALSE(inside) << "the bottle passes through the camera";
                }
            }
            return player.finished();
        },
        20 * 60 * 60, frameTime);
    // ASSERT macros need a function returning void, so this one uses EXPECT and still returns what
    // it gathered.
    EXPECT_TRUE(player.finished()) << "stuck after " << frames << " frames: " << StateDump::Capture().dump(2);
    // The bottle checks sit inside a loop that passes silently when no bottle is found; this
    // proves that they ran.
    EXPECT_GT(bottleFrames, 0);
    return played;
}

TEST(Autoplayer, TheSameStirringEarnsTheSameStarsAtAnyFrameRate) {
    // A fixed seed repeats the same jitter on each run, so a failure can be reproduced. Frame
    // times fall between about 13.3 and 22.2 ms.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(1.0 / 75, 1.0 / 45);
    const PlayedMix at60 = PlayOneLevel([] { return 1.0 / 60; });
    EXPECT_FLOAT_EQ(at60.points, 2400) << "24 ticks of 100: the water stays in the safe band";
    EXPECT_EQ(at60.stars, 3);
    const struct {
        const char* name;
        // Each lambda has its own type; std::function lets them share one array. The jittered one
        // captures by reference, so the generator advances from frame to frame.
        std::function<double()> frameTime;
    } rates[] = {{"30 Hz", [] { return 1.0 / 30; }},
                 {"50 Hz", [] { return 1.0 / 50; }},
                 {"144 Hz", [] { return 1.0 / 144; }},
                 {"jittered", [&] { return jitter(random); }}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.name);
        const PlayedMix played = PlayOneLevel(rate.frameTime);
        EXPECT_FLOAT_EQ(played.points, at60.points);
        EXPECT_EQ(played.stars, at60.stars);
    }
}

TEST(Autoplayer, WithNoLevelsToPlayItIsDoneAtOnceAndTouchesNothing) {
    HeadlessGame game;
    auto& player = game.runtime().Service<Autoplayer>();
    player.Start(0);
    // The predicate never holds, so all 120 frames run and the player has time to act if it were
    // going to.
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
    // Maps are numbered from 0, so the count itself is the first missing index: with 5 maps
    // packaged, a count of 6 asks for Maps/Map5.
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
        // The cap of twice the stall time turns a player that never gives up into a failed
        // assertion instead of an endless loop.
        while (!player.finished() && elapsed < 2 * Autoplayer::StallSeconds) {
            runtime.Step(dt);
            elapsed += dt;
        }
        ASSERT_TRUE(player.finished()) << dt;
        // Time advances in whole frames, so the stop can miss the limit slightly; the tolerance is
        // about 0.067 s at 30 Hz and 0.008 s at 240 Hz.
        EXPECT_NEAR(elapsed, Autoplayer::StallSeconds, 2 * dt) << dt;
        // The 120 is literal text, while the timing check follows StallSeconds; changing one does
        // not change the other.
        EXPECT_NE(player.failure().find("no progress for 120 s"), std::string::npos) << player.failure();
        EXPECT_NE(player.failure().find("of level 1"), std::string::npos) << player.failure();
    }
}

}  // namespace
}  // namespace Kappora
