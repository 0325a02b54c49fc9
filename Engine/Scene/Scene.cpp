#include "Engine/Scene/Scene.h"

namespace Engine {

Scene::~Scene() {
    // Later roots go first, and children before their parents, as at shutdown.
    while (!_roots.empty()) _roots.pop_back();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots) roots.push_back(root.get());
    return roots;
}

}  // namespace Engine
