/*
 * Looks up the customer above an animated model and registers LaunchEffects by name, so that
 * animation events have a target to call.
 */
#include "Customers/ClientAnimEvent.h"

#include "Customers/Client.h"

namespace Kappora {

ENGINE_REGISTER(ClientAnimEvent)
void ClientAnimEvent::Reflect(Engine::TypeBuilder<ClientAnimEvent>& t) { t.Method("LaunchEffects", &ClientAnimEvent::LaunchEffects); }

void ClientAnimEvent::OnCreate() {
    KPBehaviour::OnCreate();
    _client = Engine::Ref<Client>(GetComponentInParent<Client>(true));
}

}  // namespace Kappora
