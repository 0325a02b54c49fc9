// Looks at the art: the ingredient models, bottles and effects (and the customers) in a warm lit
// room, rendered offscreen to PNG files beside the test for a person to view, with a check that
// each piece is drawn where it stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Brewing/Potion.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/Sprite.h"
#include "Engine/UI/Image.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/Template.h"
#include "Engine/Tween/Tween.h"
#include "Tests/Game/Content/ArtContent.h"

#include "Tests/Support/OffscreenWindow.h"

namespace Kappora {
namespace {

using namespace Engine;

constexpr int W = 540, H = 1170;
constexpr Color Backdrop{0.36f, 0.24f, 0.18f, 1};

class ArtPreview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, false);
        GameObject* sun = GameObject::Create("Light");
        sun->transform().localEulerAngles({50, -35, 0});
        Light* light = sun->AddComponent<Light>();
        light->color({1.0f, 0.9f, 0.78f, 1});
        light->ambientColor({0.62f, 0.55f, 0.58f, 1});
        light->groundColor({0.34f, 0.24f, 0.18f, 1});
        GameObject* eye = GameObject::Create("Camera");
        camera = eye->AddComponent<Camera>();
        camera->clearColor(Backdrop);
    }

    // Copies a packaged template into the scene at a place, turned about the vertical axis.
    GameObject* Place(const std::string& path, Vector3 at, float yaw = 0, float scale = 1) {
        resources.ClearLastError();
        auto t = resources.Load<Template>(path);
        EXPECT_TRUE(t) << path << ": " << resources.lastError();
        if (!t) return nullptr;
        GameObject* copy = Instantiate(*t->root());
        copy->transform().position(at);
        copy->transform().localEulerAngles({0, yaw, 0});
        copy->transform().localScale(Vector3{scale});
        return copy;
    }

    // Steps a few frames, writes the picture and returns its pixels.
    std::vector<uint8_t> Shoot(const std::string& name, int frames = 3) { return Testing::Shoot(runtime, *window, name, frames); }

    // True when the pixel at a world point is not the backdrop.
    bool Drawn(const std::vector<uint8_t>& rgba, Vector3 world) const {
        const Color c = Testing::PixelAt(rgba, W, H, camera->WorldToScreenPoint(world));
        return std::abs(c.r - Backdrop.r) + std::abs(c.g - Backdrop.g) + std::abs(c.b - Backdrop.b) > 0.06f;
    }

    Runtime runtime;
    Resources resources{Resources::DefaultRoot()};
    std::unique_ptr<Window> window;
    Camera* camera = nullptr;
};

TEST_F(ArtPreview, IngredientsAndBottles) {
    camera->transform().position({0, 2.6f, -6.4f});
    camera->transform().LookAt({0, 2.0f, 0});
    const auto names = Art::IngredientNames();
    std::vector<GameObject*> placed;
    for (size_t i = 0; i < names.size(); ++i) {
        const int row = static_cast<int>(i / 3), column = static_cast<int>(i % 3);
        placed.push_back(Place("Models/" + names[i], {(column - 1) * 0.95f, 4.1f - row * 0.9f, 0}, 180));
    }
    // The bottles in their jewel colours, as the cauldron fills them.
    const Color liquids[] = {{0.86f, 0.22f, 0.62f, 1}, {0.2f, 0.62f, 0.95f, 1}, {0.45f, 0.9f, 0.3f, 1}};
    for (int i = 0; i < 3; ++i) {
        GameObject* bottle = Place("Bottles/Potion" + std::to_string(i), {(i - 1) * 0.95f, -0.3f, 0}, 180);
        if (!bottle) continue;
        ASSERT_TRUE(bottle->GetComponent<Potion>());
        bottle->GetComponent<Potion>()->color(liquids[i]);
        bottle->GetComponent<Potion>()->percent(0.6f);
        placed.push_back(bottle);
    }
    const auto rgba = Shoot("art_ingredients");
    for (GameObject* o : placed) {
        if (!o) continue;
        const Art::Bounds b = Art::WorldBounds(*o);
        EXPECT_TRUE(Drawn(rgba, (b.min + b.max) * 0.5f)) << o->name() << " is not drawn at its centre";
    }
}

// The three effects a fifth of a second in: splash, explosion and confetti, top to bottom.
TEST_F(ArtPreview, EffectsMidBurst) {
    camera->transform().position({0, 0.5f, -8});
    camera->transform().LookAt({0, 0.5f, 0});
    Place("Effects/WaterSplash", {0, 3.0f, 0});
    Place("Effects/FX_Explosion", {0, 1.0f, 0});
    Place("Effects/ConfettiExplosion", {0, -2.5f, 0});
    Shoot("art_effects", 12);
    EXPECT_GT(runtime.Service<RenderSystem>().lastFrame().particles, 150u);
}

// The three customers with their random looks, and a customer turned into the goose, standing as
// it does at the low point of its angry hop; then the same people drinking.
TEST_F(ArtPreview, CustomersAndGoose) {
    camera->transform().position({0, 0.6f, -9.5f});
    camera->transform().LookAt({0, 0.3f, 0});
    std::vector<GameObject*> people;
    for (int i = 0; i < 3; ++i)
        people.push_back(Place("Customers/Customer" + std::to_string(i), {i == 1 ? 1.3f : -1.3f, i == 0 ? 1.9f : -2.0f, 0}, 180));
    GameObject* goosed = Place("Customers/Customer0", {1.3f, 1.9f, 0}, 180);
    ASSERT_TRUE(goosed);
    runtime.Step(1.0 / 60);  // the looks are chosen at the first frame
    for (GameObject* person : people) {
        ASSERT_TRUE(person);
        person->GetComponentInChildren<Animator>()->SetBool("Walk", false);  // standing at the counter
        int hairs = 0;
        for (auto* hair : Art::Find(*person, "Hairs")->GetComponentsInChildren<MeshRenderer>()) hairs += hair->gameObject().activeInHierarchy();
        EXPECT_EQ(hairs, 1) << person->name() << " wears one hair style";
    }
    GameObject* model = nullptr;
    GameObject* goose = nullptr;
    model = Art::Find(*goosed, "Model");
    goose = Art::Find(*goosed, "Goose");
    ASSERT_TRUE(model && goose);
    EXPECT_FALSE(goose->activeSelf()) << "the goose waits hidden";
    model->SetActive(false);
    goose->SetActive(true);
    goose->transform().localScale(Vector3{2});
    goose->transform().localPosition({0, 1.5f, 0});
    goose->GetComponent<Animator>()->SetTrigger("Angry");

    // The first one shows its wish, as when it orders.
    GameObject* bubble = Art::Find(*people[0], "Bubble");
    bubble->SetActive(true);
    const char* wish[] = {"Sprites/Effects/AgilityPositive", "Sprites/Effects/IntelligenceNegative", "Sprites/Effects/VitalityPositive"};
    for (int k = 0; k < 3; ++k) {
        GameObject* slot = Art::Find(*bubble, "Slot" + std::to_string(k));
        Art::Find(*slot, "Icon")->GetComponent<Image>()->sprite(resources.Load<Sprite>(wish[k]));
        Art::Find(*slot, k == 1 ? "Positive" : "Negative")->SetActive(false);
    }
    auto rgba = Shoot("art_customers", 20);
    for (GameObject* person : people) {
        ASSERT_TRUE(person);
        const Art::Bounds b = Art::WorldBounds(*person);
        EXPECT_TRUE(Drawn(rgba, (b.min + b.max) * 0.5f)) << person->name();
        EXPECT_NEAR(b.min.y, person->transform().position().y, 0.1f) << person->name() << " stands on its feet";
    }
    const Art::Bounds g = Art::WorldBounds(*goose);
    EXPECT_NEAR(g.min.y, goosed->transform().position().y, 0.1f) << "the hopping goose touches the ground at its lowest";
    EXPECT_TRUE(Drawn(rgba, (g.min + g.max) * 0.5f));

    // Each drinks from a bottle held at its hand point, as it is handed over.
    for (GameObject* person : people) {
        person->GetComponentInChildren<Animator>()->SetTrigger("Drink");
        GameObject* bottle = Place("Bottles/Potion" + person->name().substr(8), {0, 0, 0});
        ASSERT_TRUE(bottle);
        bottle->GetComponent<Potion>()->color({0.9f, 0.3f, 0.5f, 1});
        Tween::Kill(&bottle->transform());  // the customer stops the floating when it takes the bottle
        bottle->transform().SetParent(&Art::Find(*person, "PotionPos")->transform(), false);
        bottle->transform().localPosition({0, 0, 0});
        bottle->transform().localScale(Vector3{1.2f});
    }
    Shoot("art_customers_drink", 50);
}

}  // namespace
}  // namespace Kappora
