#include "Customers/ClientHandler.h"

namespace Kappora {

// Skeleton until the customer (which needs the cauldron) is in place.
ENGINE_REGISTER(ClientHandler)
void ClientHandler::Reflect(Engine::TypeBuilder<ClientHandler>& t) { t.Field("maxClient", &ClientHandler::maxClient); }
void ClientHandler::OnCreate() { KPBehaviour::OnCreate(); }
void ClientHandler::OnStart() { KPBehaviour::OnStart(); }
void ClientHandler::OnUpdate() { KPBehaviour::OnUpdate(); }
double ClientHandler::CounterPercent() const { return 1.0; }
void ClientHandler::SpawnClient(double) {}
void ClientHandler::Order() {}
void ClientHandler::NextClient() {}
void ClientHandler::DestroyFollower() {}
void ClientHandler::Stop(int) {}

}  // namespace Kappora
