#pragma once
// Helpers of the art tests: the packaged ingredient names and the world-space box of what an
// object draws.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/GameObject.h"

namespace Kappora::Art {

inline std::vector<std::string> IngredientNames() {
    return {"RedMushroom", "BlueMushroom", "FrogLeg", "Eyeball", "PhoenixFeather", "Crystal", "Bone",
            "Herb", "ChiliPepper", "DragonScale", "StarFruit", "GoldenApple", "Slime", "MoonFlower"};
}

struct Bounds {
    Engine::Vector3 min{std::numeric_limits<float>::max()};
    Engine::Vector3 max{std::numeric_limits<float>::lowest()};
    int count = 0;  // drawn meshes
};

// The box around the corners of every active drawn mesh below object, in world space.
inline Bounds WorldBounds(const Engine::GameObject& object) {
    Bounds b;
    for (auto* renderer : object.GetComponentsInChildren<Engine::MeshRenderer>()) {
        auto* filter = renderer->gameObject().GetComponent<Engine::MeshFilter>();
        if (!filter || !filter->mesh()) continue;
        const Engine::Vector3 lo = filter->mesh()->boundsMin(), hi = filter->mesh()->boundsMax();
        for (int corner = 0; corner < 8; ++corner) {
            const Engine::Vector3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
            const Engine::Vector3 p = renderer->transform().TransformPoint(local);
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
        ++b.count;
    }
    return b;
}

// The first object of that name below object (itself included), active or not; nullptr if none.
inline Engine::GameObject* Find(const Engine::GameObject& object, const std::string& name) {
    if (object.name() == name) return const_cast<Engine::GameObject*>(&object);
    for (const auto& child : object.children())
        if (Engine::GameObject* found = Find(*child, name)) return found;
    return nullptr;
}

}  // namespace Kappora::Art
