/*
 * Turns the stored level into a map template. GetMap computes a map number and pins the result in
 * _mapLast; _GetMap brings that number into range and loads the template on first need. CheckMaps
 * loads through the same _maps cache, so a map it has checked is not loaded again.
 */
#include "Framework/ResourcesManager.h"

#include <algorithm>

#include "Engine/Core/Random.h"
#include "Customers/ClientHandler.h"
#include "Engine/Data/Resources.h"
#include "Framework/DataManager.h"

namespace Kappora {

ENGINE_REGISTER(ResourcesManager)
void ResourcesManager::Reflect(Engine::TypeBuilder<ResourcesManager>& t) {
    t.Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom).Field("numberMaps", &ResourcesManager::numberMaps);
}

void ResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    if (numberMaps < 1) Engine::Log::Error("[ResourcesManager] numberMaps must be at least 1 (is " + std::to_string(numberMaps) + ")");
    // A negative count would turn into a huge size_t; held at 0 it gives an empty cache, for which
    // _GetMap returns an empty reference.
    _maps.assign(static_cast<size_t>(std::max(numberMaps, 0)), nullptr);
}

Engine::Ref<Map> ResourcesManager::GetMap() {
    // The pin keeps a random choice stable across calls until mapLast is set to empty.
    if (_mapLast) return _mapLast;
    const int count = static_cast<int>(_maps.size());
    int n = (DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL) - 1;
    // Levels start at 1 and maps at 0: with 5 maps, level 5 gives Map4 and level 6 is the first to
    // draw. The clamp keeps the lower bound on an existing map, so an ignoreFirstMapRandom of 9
    // becomes 4.
    if (n >= count) n = Engine::Random::Range(std::clamp(ignoreFirstMapRandom, 0, std::max(count - 1, 0)), count);
    _mapLast = _GetMap(n);
    return _mapLast;
}

std::string ResourcesManager::CheckMaps() {
    if (numberMaps < 1) return "numberMaps must be at least 1 (is " + std::to_string(numberMaps) + ")";
    if (_maps.size() < static_cast<size_t>(numberMaps)) _maps.resize(static_cast<size_t>(numberMaps));
    for (int i = 0; i < numberMaps; ++i) {
        const std::string path = PATH_MAP + "Map" + std::to_string(i);
        auto& resources = Engine::Resources::Current();
        // Cleared for each map so that an error left by an earlier load is not reported against
        // this one.
        resources.ClearLastError();
        if (!_maps[i]) _maps[i] = Load<Engine::Template>(path);
        if (!_maps[i] || !_maps[i]->root())
            return "the map " + path + " cannot be loaded" + (resources.lastError().empty() ? "" : ": " + resources.lastError());
        const Engine::GameObject& root = *_maps[i]->root();
        if (!root.GetComponent<Map>()) return "the map " + path + " has no Map on its root";
        const auto* queue = root.GetComponentInChildren<ClientHandler>(true);
        if (!queue) return "the map " + path + " has no customer queue (ClientHandler)";
        if (queue->pfsClient.empty()) return "the map " + path + " names no customers";
        for (size_t c = 0; c < queue->pfsClient.size(); ++c)
            if (!queue->pfsClient[c]) return "the map " + path + ": customer " + std::to_string(c) + " is missing";
    }
    return "";
}

Engine::Ref<Map> ResourcesManager::_GetMap(int num) {
    const int count = static_cast<int>(_maps.size());
    if (count == 0) return {};
    // The remainder of a negative number is negative in C++, hence the second step: with 5 maps,
    // -1 becomes 4.
    const int i = ((num % count) + count) % count;
    // A failed load leaves the entry null, so the next call tries again.
    if (!_maps[i]) {
        _maps[i] = Load<Engine::Template>(PATH_MAP + "Map" + std::to_string(i));
        if (!_maps[i]) Engine::Log::Error("[ResourcesManager] map template " + PATH_MAP + "Map" + std::to_string(i) + " not found");
    }
    if (!_maps[i] || !_maps[i]->root()) return {};
    Map* map = _maps[i]->root()->GetComponent<Map>();
    if (!map) Engine::Log::Error("[ResourcesManager] " + PATH_MAP + "Map" + std::to_string(i) + " has no Map on its root");
    return Engine::Ref<Map>(map);
}

}  // namespace Kappora
