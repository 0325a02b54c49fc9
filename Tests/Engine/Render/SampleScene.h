/*
 * Builds a small fixed scene out of engine objects and hands back pointers to the parts a test may
 * want to change or measure. BuildSampleScene does the work: Shape describes a primitive, AddShape
 * turns it into an object with its own mesh filter, material and renderer, and SwirlTexture paints
 * the water picture. Children are placed relative to their parent, so the cauldron and the bottle
 * are made before what belongs to them. Positions are worked out so that most parts rest on one
 * another, so moving or resizing one usually means adjusting its neighbours.
 */
#pragma once
// The sample shop corner used by the screenshot test and the render benchmarks: lit primitives,
// a cauldron with its water image, a bottle with liquid and a camera looking down at them.
#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Liquid.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/ParticleRenderer.h"
#include "Engine/Scene/GameObject.h"
#if __has_include("Engine/Particles/ParticleSystem.h")
#include "Engine/Particles/ParticleSystem.h"
// Guards only the particle settings further down; the bubbles object and its renderer are made
// either way.
#define SAMPLE_SCENE_HAS_PARTICLES 1
#endif

namespace Engine::Testing {

// The pointers do not own their objects and are null until BuildSampleScene sets them. The
// materials are shared, listed in the order they were made: one for each AddShape call, and the
// bottle's glass.
struct SampleScene {
    Camera* camera = nullptr;
    GameObject* sphere = nullptr;
    SpriteRenderer* water = nullptr;
    GameObject* bubbles = nullptr;
    LiquidVolume* liquid = nullptr;
    GameObject* bottle = nullptr;
    std::vector<std::shared_ptr<Material>> materials;

    static constexpr Color LiquidColor{0.86f, 0.18f, 0.62f, 1};
    static constexpr Color WaterColor{0.25f, 0.85f, 0.80f, 1};
};

// A round picture with a lighter swirl, white so that the sprite's colour tints it.
inline std::shared_ptr<Texture> SwirlTexture(int size = 128) {
    // The cast comes first so that the product is worked out in size_t and not in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, which keeps the picture symmetric: at 128 pixels the first
            // and last columns lie at about -0.992 and 0.992.
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
            // Three arms, twisted by the distance from the centre. The angle jumps by a full turn
            // on the left side, but three times that is still whole turns of the sine, so no seam
            // shows.
            const float swirl = 0.5f + 0.5f * std::sin(a * 3 + r * 9);
            const float shade = 0.82f + 0.18f * swirl * (1 - r);
            // Opaque up to a radius of 0.975 and clear from 1 on, so the edge fades over about 1.6
            // pixels at a size of 128. The corners, where the radius is above 1, are clamped to 0.
            const float alpha = std::clamp((1.0f - r) * 40.0f, 0.0f, 1.0f);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(255 * shade);
            p[3] = static_cast<uint8_t>(255 * alpha);
        }
    return Texture::FromPixels(size, size, std::move(pixels));
}

// Position and angles are relative to the parent. Each call makes a new material, so changing one
// part's look leaves the others as they are.
inline GameObject* AddShape(SampleScene& s, const char* name, Primitive shape, Color color, Vector3 position, Vector3 euler = {0, 0, 0},
                            Transform* parent = nullptr, bool flat = false, float smoothness = 0.2f) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().localPosition(position);
    o->transform().localEulerAngles(euler);
    o->AddComponent<MeshFilter>()->primitive(shape);
    auto material = Material::Create(color);
    material->flatShading(flat);
    material->smoothness(smoothness);
    s.materials.push_back(material);
    o->AddComponent<MeshRenderer>()->material(material);
    return o;
}

// The tube radius keeps its default, so a torus has to set it afterwards. Rings are half the
// segments, rounded down: 5 segments give 2 rings.
inline Primitive Shape(Primitive::Shape kind, float radius = 0.5f, float height = 1.0f, Vector3 size = {1, 1, 1}, int segments = 16) {
    Primitive p;
    p.primitive = kind;
    p.radius = radius;
    p.height = height;
    p.size = size;
    p.segments = segments;
    p.rings = segments / 2;
    return p;
}

inline SampleScene BuildSampleScene() {
    using S = Primitive::Shape;
    SampleScene s;

    GameObject* cameraObject = GameObject::Create("Camera");
    // From 2.55 up, looking down at 30 degrees, the middle of the view meets the floor about 4.4
    // units ahead, near z = 1.3, between the cauldron and the counter.
    cameraObject->transform().position({0, 2.55f, -3.1f});
    cameraObject->transform().eulerAngles({30, 0, 0});
    s.camera = cameraObject->AddComponent<Camera>();
    s.camera->fieldOfView(60);
    s.camera->clearColor({0.16f, 0.10f, 0.09f, 1});

    GameObject* sun = GameObject::Create("Light");
    sun->transform().eulerAngles({48, 32, 0});
    Light* light = sun->AddComponent<Light>();
    light->color({1.0f, 0.86f, 0.68f, 1});
    light->intensity(1.05f);
    light->ambientColor({0.46f, 0.40f, 0.50f, 1});
    light->groundColor({0.30f, 0.19f, 0.13f, 1});

    auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
    settings->fog(true);
    // The same as the camera's clear colour, so that what fades into the fog merges with the
    // background; change both together.
    settings->fogColor({0.16f, 0.10f, 0.09f, 1});
    settings->fogStart(4);
    settings->fogEnd(12);

    AddShape(s, "Floor", Shape(S::Plane, 0.5f, 1, {10, 1, 10}), {0.52f, 0.33f, 0.22f, 1}, {0, 0, 1});
    AddShape(s, "Wall", Shape(S::Box, 0.5f, 1, {10, 5, 0.3f}), {0.66f, 0.47f, 0.36f, 1}, {0, 2.5f, 3.2f});
    AddShape(s, "Counter", Shape(S::Box, 0.5f, 1, {3.2f, 0.8f, 0.9f}), {0.46f, 0.27f, 0.17f, 1}, {0, 0.4f, 1.9f}, {0, 0, 0}, nullptr, true);
    // The counter ends at 0.8 and this slab is 0.08 thick around 0.84, so it lies on the counter
    // and its own top is at 0.88, where the ball and the ring rest.
    AddShape(s, "CounterTop", Shape(S::Box, 0.5f, 1, {3.4f, 0.08f, 1.0f}), {0.62f, 0.40f, 0.25f, 1}, {0, 0.84f, 1.9f}, {0, 0, 0}, nullptr, true);
    AddShape(s, "Shelf", Shape(S::Box, 0.5f, 1, {2.6f, 0.08f, 0.4f}), {0.50f, 0.30f, 0.19f, 1}, {0, 1.9f, 3.0f}, {0, 0, 0}, nullptr, true);
    const Color jars[] = {{0.95f, 0.78f, 0.30f, 1}, {0.42f, 0.70f, 0.38f, 1}, {0.40f, 0.55f, 0.90f, 1}, {0.90f, 0.45f, 0.30f, 1}};
    for (int i = 0; i < 4; ++i) {
        // Gives x = -0.9, -0.3, 0.3 and 0.9. The shelf's top is at 1.94, and jars 0.3 high around
        // 2.09 stand right on it.
        const float x = -0.9f + 0.6f * static_cast<float>(i);
        AddShape(s, "Jar", Shape(i % 2 ? S::Cylinder : S::Cone, 0.13f, 0.3f, {1, 1, 1}, 8), jars[i], {x, 2.09f, 3.0f}, {0, 0, 0}, nullptr, true);
    }

    // A rug under the cauldron and a few faceted crystals and stones in front.
    AddShape(s, "Rug", Shape(S::Disc, 1.05f, 1, {1, 1, 1}, 10), {0.58f, 0.20f, 0.17f, 1}, {0.22f, 0.01f, 0.35f}, {0, 18, 0}, nullptr, true);
    AddShape(s, "Crystal", Shape(S::Cone, 0.12f, 0.45f, {1, 1, 1}, 5), {0.62f, 0.42f, 0.92f, 1}, {0.5f, 0.2f, -0.75f}, {0, 0, -12}, nullptr, true, 0.8f);
    AddShape(s, "Crystal", Shape(S::Cone, 0.08f, 0.3f, {1, 1, 1}, 5), {0.50f, 0.78f, 0.95f, 1}, {0.66f, 0.13f, -0.62f}, {10, 0, 15}, nullptr, true, 0.8f);
    // The centre is lower than the radius, 0.06 against 0.09, so the stone sits a little way into
    // the floor.
    AddShape(s, "Stone", Shape(S::Sphere, 0.09f, 1, {1, 1, 1}, 6), {0.55f, 0.52f, 0.50f, 1}, {0.05f, 0.06f, -0.95f}, {0, 30, 0}, nullptr, true);
    AddShape(s, "Stone", Shape(S::Sphere, 0.06f, 1, {1, 1, 1}, 6), {0.62f, 0.58f, 0.52f, 1}, {0.2f, 0.04f, -1.02f}, {0, 70, 0}, nullptr, true);

    // The lit sphere: the light comes from the upper left.
    s.sphere = AddShape(s, "Ball", Shape(S::Sphere, 0.3f, 1, {1, 1, 1}, 24), {0.95f, 0.56f, 0.26f, 1}, {-0.7f, 1.18f, 1.75f}, {0, 0, 0}, nullptr, false, 0.5f);
    // The lambda is there to set the tube radius, which Shape does not take.
    AddShape(s, "Ring", [] { auto p = Shape(S::Torus, 0.22f, 1, {1, 1, 1}, 20); p.tubeRadius = 0.06f; return p; }(), {0.80f, 0.66f, 0.30f, 1},
             {0.75f, 0.94f, 1.6f}, {0, 0, 0}, nullptr, false, 0.7f);
    AddShape(s, "Capsule", Shape(S::Capsule, 0.12f, 0.5f, {1, 1, 1}, 12), {0.55f, 0.75f, 0.45f, 1}, {-0.35f, 1.13f, 2.05f}, {0, 0, 20}, nullptr, true);

    // The cauldron with its water image lying on top.
    GameObject* cauldron = AddShape(s, "Cauldron", Shape(S::Cylinder, 0.5f, 0.75f, {1, 1, 1}, 20), {0.22f, 0.19f, 0.22f, 1}, {0.22f, 0.375f, 0.35f},
                                    {0, 0, 0}, nullptr, false, 0.35f);
    AddShape(s, "Rim", [] { auto p = Shape(S::Torus, 0.5f, 1, {1, 1, 1}, 24); p.tubeRadius = 0.07f; return p; }(), {0.30f, 0.27f, 0.30f, 1},
             {0, 0.375f, 0}, {0, 0, 0}, &cauldron->transform(), false, 0.5f);
    GameObject* water = GameObject::Create("Water", &cauldron->transform());
    // The cauldron's closed top is at 0.375 in its own space; the water lies 0.015 above it so
    // that the top does not cover it.
    water->transform().localPosition({0, 0.39f, 0});
    water->transform().localEulerAngles({90, 0, 0});
    s.water = water->AddComponent<SpriteRenderer>();
    // The 128 must match the texture's default size: it makes the picture 0.9 units wide. The
    // opening inside the rim is 2 * (0.5 - 0.07) = 0.86, so the picture's edge is hidden under the
    // rim.
    s.water->sprite(Sprite::Create(SwirlTexture(), 128 / 0.9f));
    s.water->color(SampleScene::WaterColor);

    // Bubbles rising from the water.
    s.bubbles = GameObject::Create("Bubbles", &cauldron->transform());
    s.bubbles->transform().localPosition({0, 0.45f, 0});
    // Turned the opposite way to the water, so that the cone of bubbles points up.
    s.bubbles->transform().localEulerAngles({-90, 0, 0});
#ifdef SAMPLE_SCENE_HAS_PARTICLES
    auto* system = s.bubbles->AddComponent<ParticleSystem>();
    system->main().startLifetime = 1.2f;
    system->main().startSpeed = 0.45f;
    system->main().startSize = 0.07f;
    system->main().startColor = {0.55f, 0.95f, 0.9f, 0.85f};
    system->main().simulationSpace = ParticleSystem::SimulationSpace::World;
    // At 40 a second, each living 1.2 s, about 48 bubbles are in the air once the flow has
    // settled.
    system->emission().rateOverTime = 40;
    system->shape().shape = ParticleSystem::Shape::Cone;
    system->shape().radius = 0.35f;
    system->shape().angle = 12;
#endif
    // Outside the guard, so code that looks up this renderer finds it without the particle system
    // too.
    s.bubbles->AddComponent<ParticleRenderer>();

    // A potion bottle: transparent glass around a liquid at 55 %.
    s.bottle = GameObject::Create("Bottle");
    s.bottle->transform().position({-0.52f, 0.25f, -0.55f});
    s.bottle->AddComponent<MeshFilter>()->primitive(Shape(S::Sphere, 0.25f, 1, {1, 1, 1}, 20));
    auto glass = Material::Create({0.85f, 0.92f, 1.0f, 0.28f}, true);
    glass->smoothness(0.9f);
    glass->doubleSided(true);
    s.materials.push_back(glass);
    s.bottle->AddComponent<MeshRenderer>()->material(glass);
    s.bottle->AddComponent<LiquidBottle>()->color(SampleScene::LiquidColor);
    AddShape(s, "Neck", Shape(S::Cylinder, 0.07f, 0.22f, {1, 1, 1}, 12), {0.85f, 0.92f, 1.0f, 0.35f}, {0, 0.3f, 0}, {0, 0, 0}, &s.bottle->transform())
        ->GetComponent<MeshRenderer>()
        ->material()
        ->transparent(true);
    AddShape(s, "Cork", Shape(S::Cylinder, 0.075f, 0.08f, {1, 1, 1}, 10), {0.62f, 0.42f, 0.26f, 1}, {0, 0.44f, 0}, {0, 0, 0}, &s.bottle->transform(), true);
    GameObject* liquid = GameObject::Create("Liquid", &s.bottle->transform());
    // The radius is 0.02 less than the glass, so the two surfaces do not coincide.
    liquid->AddComponent<MeshFilter>()->primitive(Shape(S::Sphere, 0.23f, 1, {1, 1, 1}, 20));
    s.liquid = liquid->AddComponent<LiquidVolume>();
    s.liquid->level(0.55f);
    // Set again now that the liquid is a child of the bottle: at the first call there was no
    // volume below it to receive the colour.
    s.bottle->GetComponent<LiquidBottle>()->color(SampleScene::LiquidColor);
    return s;
}

}  // namespace Engine::Testing
