/*
 * Looks up the map's customer queue once, at creation, after the base has filled the registry.
 */
#include "Framework/Map.h"

#include "Customers/ClientHandler.h"

namespace Kappora {

ENGINE_REGISTER(Map)
void Map::Reflect(Engine::TypeBuilder<Map>&) {}

void Map::OnCreate() {
    KPBehaviour::OnCreate();
    _clientHandler = Engine::Ref<ClientHandler>(GetComponentInChildren<ClientHandler>());
}

}  // namespace Kappora
