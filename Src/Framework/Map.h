#pragma once
#include "Framework/KPBehaviour.h"

namespace Kappora {

class ClientHandler;

// The root behaviour of every level map: the shop scenery and the customers' path with its queue.
class Map : public KPBehaviour {
    ENGINE_OBJECT(Map, KPBehaviour)

    const Engine::Ref<ClientHandler>& clientHandler() const { return _clientHandler; }
    void clientHandler(Engine::Ref<ClientHandler> value) { _clientHandler = std::move(value); }

protected:
    void OnCreate() override;  // finds the map's customer queue

private:
    Engine::Ref<ClientHandler> _clientHandler;
};

}  // namespace Kappora
