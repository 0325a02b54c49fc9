#pragma once
#include "Framework/KPBehaviour.h"

namespace Kappora {

class Client;

// Sits on a customer's animated model and receives its animations' event. The reaction to the
// potion is timed by the customer itself, so the event does nothing.
class ClientAnimEvent : public KPBehaviour {
    ENGINE_OBJECT(ClientAnimEvent, KPBehaviour)

    void LaunchEffects() {}
    const Engine::Ref<Client>& client() const { return _client; }

protected:
    void OnCreate() override;

private:
    Engine::Ref<Client> _client;
};

}  // namespace Kappora
