#pragma once
#include <vector>

#include "Framework/KPBehaviour.h"

namespace Engine {
class SplinePath;
}

namespace Kappora {

class Client;

// The customer queue of a level map: it creates the customers along the queue path, makes the
// front one order, keeps a few more arriving while the level runs, and sends the rest away when
// the served customer leaves. The path's first trigger of its first group marks the counter.
class ClientHandler : public KPBehaviour {
    ENGINE_OBJECT(ClientHandler, KPBehaviour)

    static constexpr double THRESHOLD_CLIENT = 0.1;  // path distance between waiting customers
    static constexpr float SPAWN_TIME = 4.0f;        // seconds between two extra customers
    static constexpr int START_CLIENTS = 4;
    static constexpr float SPAWN_SPEED = 6.0f;
    static constexpr double ENTRY_STOP = 0.01f;      // a new customer's stop point (single precision, widened)
    static constexpr double COUNTER_GAP = 0.035;     // the first waiting place behind the counter customer
    static constexpr float LINE_UP_STEP = 0.5f;      // seconds between the waiting customers' moves at the order
    static constexpr float RELEASE_STEP = 0.15f;     // seconds between the customers sent away

    std::vector<Engine::Ref<Client>> pfsClient;  // customer templates
    int maxClient = 5;

    const std::vector<Engine::Ref<Client>>& clients() const { return _clients; }
    const Engine::Ref<Client>& current() const { return _current; }
    const Engine::Ref<Engine::SplinePath>& splineComputer() const { return _splineComputer; }

    // Creates one customer at a path position.
    void SpawnClient(double percent);
    // Makes the front waiting customer order and lines the others up behind it.
    void Order();
    // Clears current and sends every waiting customer to the end of the path.
    void NextClient();
    // Removes the oldest customer (called by the path's removal triggers).
    void DestroyFollower();
    // An event target for authored triggers; does nothing.
    void Stop(int index);

    double lastPercent() const { return _lastPercent; }
    float spawnTimer() const { return _spawnTimer; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    double CounterPercent() const;

    std::vector<Engine::Ref<Client>> _clients;
    Engine::Ref<Client> _current;
    Engine::Ref<Engine::SplinePath> _splineComputer;
    float _spawnTimer = 0;
    double _lastPercent = 0;
};

}  // namespace Kappora
