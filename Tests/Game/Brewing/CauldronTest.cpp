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
