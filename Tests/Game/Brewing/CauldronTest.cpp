#include <functional>
#include <random>

#include "BrewingFixture.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Render/LiquidBottle.h"
#include "Engine/Render/LiquidVolume.h"

namespace Kappora {
namespace {

class CauldronTest : public Testing::BrewingFixture {
protected:
    void Drop(int count) {
        for (int i = 0; i < count; ++i) cauldron->AddIngredient(Engine::Ref<Item>(items[i % items.size()]));
    }
};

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

TEST_F(CauldronTest, ADropLandsNearTheAxisBelowTheSurfaceAndShrinksAway) {
    Drop(1);
    ASSERT_TRUE(game().map());
    Engine::Transform* flying = nullptr;
    for (size_t i = 0; i < game().map()->transform().childCount(); ++i)
        if (game().map()->transform().GetChild(i)->gameObject().name() == "Model") flying = game().map()->transform().GetChild(i);
    ASSERT_NE(flying, nullptr);
    Engine::Ref<Engine::Transform> alive(flying);
    Frames(45);  // the 0.7 s jump is over
    const Engine::Vector3 p = flying->position();
    EXPECT_LE(std::hypot(p.x, p.z), 0.2401f);
    EXPECT_NEAR(p.y, 1.0f - 0.8f, 1e-3f);
    Frames(60);
    EXPECT_FALSE(alive) << "destroyed once it has shrunk to nothing";
}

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

    Frames(6 * 60);
    EXPECT_FALSE(cauldron->start());
    EXPECT_FALSE(Shown("MixUI"));
    EXPECT_TRUE(Shown("Bubbles"));
    EXPECT_TRUE(Potions().empty()) << "the potion comes 0.5 s after the end";
    const float level = cauldron->percentWater();
    Frames(40);
    ASSERT_EQ(Potions().size(), 1u);
    Potion* potion = Potions()[0];
    EXPECT_FALSE(KPBehaviour::PLAYER->isControllable());
    EXPECT_FLOAT_EQ(potion->percent(), level);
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
        while (cauldron->start() && elapsed < 7) {
            const double dt = rate.frameTime();
            runtime.Step(dt);
            elapsed += dt;
            if (levelAtOneSecond < 0 && elapsed >= 1.0) levelAtOneSecond = cauldron->percentWater() + static_cast<float>(elapsed - 1.0) * 0.075f;
        }
        ASSERT_FALSE(cauldron->start());
        EXPECT_FLOAT_EQ(cauldron->points(), 13 * 100 + 11 * 20);
        EXPECT_NEAR(levelAtOneSecond, 0.5f - 0.075f, 1e-3f) << "sinks 0.075 a second";
    }
}

TEST_F(CauldronTest, AResetDuringTheDelayedStepsProducesNoPotion) {
    Drop(3);
    cauldron->StartMixing();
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
    Frames(30);
    EXPECT_FLOAT_EQ(cauldron->percentWater(), 0.5f);
    EXPECT_FLOAT_EQ(cauldron->points(), 0);
}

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
