#include <benchmark/benchmark.h>

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Runtime.h"

using namespace Engine;

namespace {

// A shop-sized room: 100 colliders (boxes and spheres on a 10 x 10 grid of shelves, on two
// layers), and the player's selection ray, masked and limited to 30 units, from the centre.
void BM_RaycastAgainst100Colliders(benchmark::State& state) {
    Runtime runtime;
    for (int i = 0; i < 100; ++i) {
        GameObject* object = GameObject::Create("Item" + std::to_string(i));
        object->layer(i % 2 ? 8 : 0);
        object->transform().localPosition({(i % 10) - 4.5f, (i / 10) * 0.5f, 3.0f + (i % 3)});
        if (i % 2) object->AddComponent<BoxCollider>()->size({0.4f, 0.4f, 0.4f});
        else object->AddComponent<SphereCollider>()->radius(0.2f);
    }
    const Ray ray{{0, 1.2f, -2}, glm::normalize(Vector3(0.1f, 0.05f, 1))};
    const int mask = LayerMask::GetMask({8});
    Physics::SyncTransforms();
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit, 30, mask));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_RaycastAgainst100Colliders);

}  // namespace
