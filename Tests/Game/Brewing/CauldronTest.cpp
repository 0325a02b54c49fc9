/*
 * Plays whole mixes in the brewing scene and checks what the player would see: thrown units, water
 * level, points, gauge parts and the finished potion. The usual path is Drop, StartMixing, then
 * frames until start() turns false, with the potion following half a second later. Times are given
 * as frame counts at 60 a second, so 15 frames are one 0.25 s tick and 360 are a full mix; tests
 * that vary the frame time call runtime.Step themselves. Reset is checked at several stages, since
 * it must cancel whatever is still under way.
 */
#include <functional>
#include <random>

#include "Brewing/IngredientDrop.h"
#include "BrewingFixture.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Render/LiquidBottle.h"
#include "Engine/Render/LiquidVolume.h"

namespace Kappora {
namespace {

class CauldronTest : public Testing::BrewingFixture {
protected:
    // Cycles through the shelf from Root on each call, so Drop(3) adds one of each, while Drop(2)
    // followed by Drop(1) adds Root, Moss and Root again.
    void Drop(int count) {
        for (int i = 0; i < count; ++i) cauldron->AddIngredient(Engine::Ref<Item>(items[i % items.size()]));
    }
    // The map's children of that name: the thrown models and the splashes.
    std::vector<Engine::Transform*> Named(const std::string& name) {
        std::vector<Engine::Transform*> found;
        if (!game().map()) return found;
        Engine::Transform& map = game().map()->transform();
        // Objects already marked for destruction are left out, so a count does not depend on when
        // the engine really removes them.
        for (size_t i = 0; i < map.childCount(); ++i)
            if (map.GetChild(i)->gameObject().name() == name && !map.GetChild(i)->gameObject().destroyPending()) found.push_back(map.GetChild(i));
        return found;
    }
};

// The mix runs for a few frames first so that the level, the timer and the shown parts have
// something to be reset from.
TEST_F(CauldronTest, AResetLeavesTheCauldronIdleAtHalfLevelWithEverythingHidden) {
    Drop(3);
    cauldron->StartMixing();
    Frames(5);
    cauldron->Reset();
    EXPECT_TRUE(cauldron->ingredients().empty());
    EXPECT_FLOAT_EQ(cauldron->percentWater(), 0.5f);
    EXPECT_FALSE(cauldron->start());
    for (const char* part : {"MixUI", "Gauge", "Gauge/Danger", "Gauge/Hard", "Bubbles"}) EXPECT_FALSE(Shown(part)) << part;
    EXPECT_FLOAT_EQ(Find("Cauldron")->transform().Find("MixUI/Bar")->gameObject().GetComponent<Engine::Image>()->fillAmount(), 0);
}

// The cauldron is selected again after the third drop, before the button is read. Unselecting
// hides the button even though three ingredients are in.
TEST_F(CauldronTest, TheMixButtonIsOfferedFromTheThirdIngredient) {
    auto bMix = Engine::GameObject::Create("bMix")->AddComponent<Engine::Button>();
    game().menuGame->bMix = Engine::Ref<Engine::Button>(bMix);
    Drop(2);
    cauldron->Select();
    EXPECT_FALSE(bMix->gameObject().activeSelf());
    Drop(1);
    cauldron->Select();
    EXPECT_TRUE(bMix->gameObject().activeSelf());
    cauldron->Unselect();
    EXPECT_FALSE(bMix->gameObject().activeSelf());
}

// Thrown units at several frame rates: the model keeps its size in the air, reaches the liquid
// after the 0.7 s flight with a splash there, dips under and floats (counted) until the mix
// starts, then sinks out of sight and is gone.
TEST_F(CauldronTest, AThrownUnitLandsWithASplashFloatsUntilTheMixAndThenSinks) {
    // Height of the Surface object in the fixture's scene.
    const float surface = 1.0f;
    for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        SCOPED_TRACE("frame time " + std::to_string(dt));
        cauldron->Reset();
        Frames(1);
        // Splashes from an earlier frame rate may still be on the map, so the test looks for one
        // more rather than for exactly one.
        const size_t splashesBefore = Named("WaterSplash").size();
        Drop(1);
        const std::vector<Engine::Transform*> models = Named("Model");
        ASSERT_EQ(models.size(), 1u);
        Engine::Transform* model = models.front();
        // The raw model pointer dangles once the unit is destroyed; this reference turns false
        // then and guards the later reads.
        Engine::Ref<Engine::Transform> alive(model);
        const float size = model->localScale().x;
        double t = 0;
        // The two-second limit ends the loop if the unit never lands, and the time check below
        // then fails instead of the test hanging.
        while (cauldron->landed() == 0 && t < 2) {
            runtime.Step(dt);
            t += dt;
            ASSERT_NEAR(model->localScale().x, size, 1e-4f) << "full size in the air, at " << t;
        }
        // A landing is seen at the first frame at or after the flight time, so it can be up to one
        // frame late: at 144 Hz, 0.7 s is 100.8 frames and shows at frame 101.
        EXPECT_NEAR(t, IngredientDrop::FLIGHT_TIME, dt + 1e-3);
        const std::vector<Engine::Transform*> splashes = Named("WaterSplash");
        ASSERT_EQ(splashes.size(), splashesBefore + 1) << "a splash where it went in";
        EXPECT_NEAR(splashes.back()->position().y, surface, 1e-3f);
        // The surface stands at x = 0, z = 0, so the horizontal distance from the origin is the
        // distance from its centre.
        EXPECT_LE(std::hypot(splashes.back()->position().x, splashes.back()->position().z), Cauldron::DROP_SPREAD + 1e-3f);

        // Both start outside the possible range so that the first frame replaces them.
        float lowest = 10, highest = -10;
        for (double floating = 0; floating < 3; floating += dt) {
            runtime.Step(dt);
            lowest = std::min(lowest, model->position().y);
            highest = std::max(highest, model->position().y);
        }
        EXPECT_LT(lowest, surface - 0.3f) << "it plunges in";
        EXPECT_GT(lowest, surface - 0.5f);
        EXPECT_LT(highest, surface + 0.001f) << "and floats in the liquid, never above it";
        EXPECT_GT(highest, surface - 0.2f);
        EXPECT_EQ(cauldron->landed(), 1);
        ASSERT_TRUE(alive) << "still floating before the mix";

        cauldron->StartMixing();
        EXPECT_EQ(cauldron->landed(), 0) << "the count starts again with the mix";
        const float from = model->position().y;
        double sinking = 0;
        // The reference is tested again after the step, because that step may be the one that
        // destroys the model.
        while (alive && sinking < 2) {
            runtime.Step(dt);
            sinking += dt;
            if (alive) EXPECT_LT(model->position().y, from + 1e-4f);
        }
        EXPECT_FALSE(alive) << "gone once sunk";
        EXPECT_NEAR(sinking, IngredientDrop::SINK_TIME, dt + 1e-3);
    }
}

// Sixty frames outlast the 0.7 s flight, so the first two units are floating. The third has flown
// for 10 frames, about 0.17 s, when the mix starts; 90 more frames cover the rest of its flight
// and its sinking.
TEST_F(CauldronTest, AUnitStillInTheAirWhenTheMixStartsSinksOnLandingUncountedAndAResetClearsTheRest) {
    Drop(2);
    Frames(60);
    EXPECT_EQ(cauldron->landed(), 2);
    Drop(1);
    Frames(10);
    cauldron->StartMixing();
    Frames(90);
    EXPECT_EQ(cauldron->landed(), 0) << "a landing after the start does not count";
    EXPECT_TRUE(Named("Model").empty()) << "all three sank";

    cauldron->Reset();
    Drop(2);
    Frames(60);
    ASSERT_EQ(Named("Model").size(), 2u);
    cauldron->Reset();
    Frames(1);
    EXPECT_TRUE(Named("Model").empty()) << "a new customer finds the cauldron empty";
    EXPECT_EQ(cauldron->landed(), 0);
}

// Follows one unstirred mix from start to potion. Three ingredients of pure red, green and blue
// average to a third in each channel, and the level falls by 0.00125 a frame.
TEST_F(CauldronTest, AMixRunsItsTimerTicksPointsAndMakesAPotion) {
    Drop(3);
    cauldron->StartMixing();
    EXPECT_TRUE(Shown("MixUI"));
    EXPECT_TRUE(Shown("Gauge"));
    EXPECT_TRUE(Shown("Bubbles"));
    const Engine::Color mean{1.0f / 3, 1.0f / 3, 1.0f / 3, 1};
    EXPECT_NEAR(cauldron->mixColor().r, mean.r, 1e-5f);
    Frames(15);
    EXPECT_FLOAT_EQ(cauldron->points(), 100) << "one tick per 0.25 s";
    EXPECT_NEAR(cauldron->percentWater(), 0.5f - 15 * 0.00125f, 1e-5f);

    // With the 15 frames above this makes 375, which is 15 past the end of the six-second mix and
    // still short of the half-second delay. The 40 frames below carry it past that delay.
    Frames(6 * 60);
    EXPECT_FALSE(cauldron->start());
    EXPECT_FALSE(Shown("MixUI"));
    EXPECT_TRUE(Shown("Bubbles"));
    EXPECT_TRUE(Potions().empty()) << "the potion comes 0.5 s after the end";
    // Taken after the mix has ended, when the level no longer moves; the potion must carry this
    // same value.
    const float level = cauldron->percentWater();
    Frames(40);
    ASSERT_EQ(Potions().size(), 1u);
    Potion* potion = Potions()[0];
    EXPECT_FALSE(KPBehaviour::PLAYER->isControllable());
    EXPECT_FLOAT_EQ(potion->percent(), level);
    // The bottle passes its level on to the liquid at its first frame, so the volume is read one
    // frame later.
    Frames(1);
    EXPECT_FLOAT_EQ(potion->GetComponentInChildren<Engine::LiquidVolume>(true)->level(), level);
    EXPECT_FLOAT_EQ(cauldron->points(), 0) << "no order served: stars clamp at 0";

    // The bottle floats where it was made: it bobs between 5.5 and 5.75, never in the cauldron.
    float lowest = 100, highest = -100;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        lowest = std::min(lowest, potion->transform().position().y);
        highest = std::max(highest, potion->transform().position().y);
    }
    EXPECT_NEAR(lowest, 5.5f, 0.01f);
    EXPECT_NEAR(highest, 5.75f, 0.01f);
}

// Stirring at a steady strength (here none: the level sinks from 0.5) must give the same ticks
// and the same level at any frame rate: 13 ticks of 100 while the level is above 0.25 (until
// 3.33 s), then 11 of 20.
TEST_F(CauldronTest, AMixGivesTheSameTicksAndLevelAtAnyFrameRate) {
    // A fixed seed gives the same jittered frame times on each run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(1.0 / 90, 1.0 / 40);
    const struct {
        const char* name;
        std::function<double()> frameTime;
    } rates[] = {{"30 Hz", [] { return 1.0 / 30; }},
                 {"50 Hz", [] { return 1.0 / 50; }},
                 {"60 Hz", [] { return 1.0 / 60; }},
                 {"144 Hz", [] { return 1.0 / 144; }},
                 {"jittered", [&] { return jitter(random); }}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.name);
        KPBehaviour::PLAYER->Reset();  // the cauldron emptied and control back after the last mix
        Frames(2);
        Drop(3);
        cauldron->StartMixing();
        double elapsed = 0;
        float levelAtOneSecond = -1;
        // The mix lasts six seconds, so the limit of seven stops a mix that fails to end.
        while (cauldron->start() && elapsed < 7) {
            const double dt = rate.frameTime();
            runtime.Step(dt);
            elapsed += dt;
            // The frame that crosses one second usually overshoots it, so the fall during the
            // excess is added back: 0.01 s too late adds 0.00075. The initial -1 marks the level
            // as not yet taken.
            if (levelAtOneSecond < 0 && elapsed >= 1.0) levelAtOneSecond = cauldron->percentWater() + static_cast<float>(elapsed - 1.0) * 0.075f;
        }
        ASSERT_FALSE(cauldron->start());
        // Ticks at 0.25 to 3.25 s score 100 (the level at 3.25 s is still 0.256), those at 3.5 to
        // 6 s score 20: 1300 + 220 = 1520.
        EXPECT_FLOAT_EQ(cauldron->points(), 13 * 100 + 11 * 20);
        EXPECT_NEAR(levelAtOneSecond, 0.5f - 0.075f, 1e-3f) << "sinks 0.075 a second";
    }
}

TEST_F(CauldronTest, AResetDuringTheDelayedStepsProducesNoPotion) {
    Drop(3);
    cauldron->StartMixing();
    // Ten frames past the end of the mix, inside the half-second wait for the potion. The 120
    // frames after the reset would be ample for one to appear if the wait were not cancelled.
    Frames(6 * 60 + 10);
    ASSERT_FALSE(cauldron->start());
    cauldron->Reset();
    Frames(120);
    EXPECT_TRUE(Potions().empty());
}

TEST_F(CauldronTest, TheWaterFreezesWhileThePlayerIsNotControllable) {
    // The first frames hand control back after the start-up view reset; block it after that.
    Frames(2);
    Drop(3);
    cauldron->StartMixing();
    KPBehaviour::PLAYER->isControllable(false);
    // Thirty controllable frames would lower the level by 0.0375 and bring two ticks, 200 points;
    // here both must stand still.
    Frames(30);
    EXPECT_FLOAT_EQ(cauldron->percentWater(), 0.5f);
    EXPECT_FLOAT_EQ(cauldron->points(), 0);
}

// Black is passed in so that the second key shows the lightening directly: 0 becomes 0.2. The main
// bubbles carry the colour in their gradient over lifetime, the tiny ones as a start colour.
TEST_F(CauldronTest, BubblesTakeTheLiquidColourAndALighterKey) {
    Bubbles* bubbles = Find("Cauldron")->transform().Find("Bubbles")->gameObject().GetComponent<Bubbles>();
    bubbles->UpdateBubblesColor({0, 0, 0, 1});
    auto* main = Find("Cauldron")->transform().Find("Bubbles/Main")->gameObject().GetComponent<Engine::ParticleSystem>();
    auto* tiny = Find("Cauldron")->transform().Find("Bubbles/Tiny")->gameObject().GetComponent<Engine::ParticleSystem>();
    const auto& keys = main->colorOverLifetimeGradient().colorKeys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].color, (Engine::Color{0, 0, 0, 1}));
    EXPECT_NEAR(keys[1].color.r, 0.2f, 1e-6f);
    EXPECT_EQ(tiny->startColor(), (Engine::Color{0, 0, 0, 1}));
    EXPECT_TRUE(main->colorOverLifetimeGradient().alphaKeys.empty());
}

}  // namespace
}  // namespace Kappora
