#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/Template.h"
#include "Framework/AResourcesManager.h"
#include "Framework/Map.h"

namespace Kappora {

// Chooses and loads the map template of the stored level: maps in their numbered order for the
// first levels, then a random one from ignoreFirstMapRandom on, pinned in mapLast until a win.
class ResourcesManager : public AResourcesManager {
    ENGINE_OBJECT(ResourcesManager, AResourcesManager)

    inline static const std::string PATH_MAP = "Maps/";

    int ignoreFirstMapRandom = 0;
    int numberMaps = 1;

    // The Map on the root of the chosen template (an inert template object), or empty.
    const Engine::Ref<Map>& mapLast() const { return _mapLast; }
    void mapLast(Engine::Ref<Map> value) { _mapLast = std::move(value); }

    Engine::Ref<Map> GetMap();
    // Loads every map and checks what each needs to be played (a Map on its root, a customer queue
    // naming customers); the first problem found, naming the map, or empty when all are sound.
    std::string CheckMaps();

protected:
    void OnCreate() override;

private:
    Engine::Ref<Map> _GetMap(int num);

    Engine::Ref<Map> _mapLast;
    std::vector<std::shared_ptr<Engine::Template>> _maps;  // cache by map index, kept for the loader's life
};

}  // namespace Kappora
