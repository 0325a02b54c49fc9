/*
 * Runs the customer queue on a spline path. OnStart places the first customers back from the
 * counter and calls Order, which picks the one to serve and gives the others their stop points;
 * OnUpdate adds newcomers while there is room. NextClient, called by a leaving customer, sends the
 * waiting ones to the end of the path. The list _clients is kept in spawn order, and both the
 * choice of the front customer and the removal in DestroyFollower depend on that.
 */
#include "Customers/ClientHandler.h"

#include <algorithm>

#include "Customers/Client.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Spline/SplineFollower.h"
#include "Engine/Spline/SplinePath.h"
#include "Engine/Time/Clock.h"

namespace Kappora {

ENGINE_REGISTER(ClientHandler)
void ClientHandler::Reflect(Engine::TypeBuilder<ClientHandler>& t) {
    t.Field("pfsClient", &ClientHandler::pfsClient).Field("maxClient", &ClientHandler::maxClient);
    t.Method("DestroyFollower", &ClientHandler::DestroyFollower).Method("Stop", &ClientHandler::Stop);
}

void ClientHandler::OnCreate() {
    KPBehaviour::OnCreate();
    _splineComputer = Engine::Ref<Engine::SplinePath>(GetComponent<Engine::SplinePath>());
}

// The counter: the first trigger of the path's first group. A path without one is reported and
// the counter is put at the end of the path.
double ClientHandler::CounterPercent() const {
    if (_splineComputer) {
        const auto& groups = _splineComputer->triggerGroups();
        if (!groups.empty() && !groups.front().triggers.empty()) return groups.front().triggers.front().position;
    }
    Engine::Log::Error("[ClientHandler] " + gameObject().path() + ": the queue needs a spline path whose first trigger group has a counter trigger");
    return 1.0;
}

void ClientHandler::OnStart() {
    KPBehaviour::OnStart();
    const double counter = CounterPercent();
    _lastPercent = counter;
    // With the counter at 0.5 the four start at 0.5, 0.4, 0.3 and 0.2; a counter near the start of
    // the path is clamped to 0. The one at the counter is spawned first, so Order picks it.
    for (int i = 0; i < START_CLIENTS; ++i) SpawnClient(std::max(0.0, counter - i * THRESHOLD_CLIENT));
    Order();
}

void ClientHandler::SpawnClient(double percent) {
    if (pfsClient.empty() || !_splineComputer) {
        Engine::Log::Error("[ClientHandler] " + gameObject().path() + ": no customer template or no path to spawn on");
        return;
    }
    const auto& pick = pfsClient[Engine::Random::Range(0, static_cast<int>(pfsClient.size()))];
    if (!pick) {
        Engine::Log::Error("[ClientHandler] " + gameObject().path() + ": an entry of pfsClient is empty");
        return;
    }
    Client* client = Engine::Instantiate(*pick, Engine::Vector3{0, 0, -100}, Engine::Quaternion{1, 0, 0, 0}, &transform());
    // The follower is looked up in Client::OnCreate, so this setup relies on that having run
    // during Instantiate.
    if (const auto& follower = client->splineFollower()) {
        follower->path(_splineComputer);
        follower->SetPercent(percent);
        follower->followSpeed(SPAWN_SPEED);
    }
    // A newcomer waits just inside the path until Order or NextClient gives it another stop. The
    // starting customers get theirs at once, from the Order call in OnStart.
    client->StopAt(ENTRY_STOP);
    _clients.emplace_back(client);
}

void ClientHandler::Order() {
    StopAllRoutines();  // the queue's pending Move calls
    _current.reset();
    for (const auto& client : _clients)
        if (client && client->state() == Client::State_e::Waiting) {
            _current = client;
            break;
        }
    if (!_current) {
        Engine::Log::Warning("[ClientHandler] no waiting customer to take an order");
        return;
    }
    const auto& front = _current->splineFollower();
    // Client::Order does not touch the follower, so it is halted here first.
    if (front) front->followSpeed(0);
    _current->Order();
    _lastPercent = (front ? front->percent() : 0.0) - COUNTER_GAP;

    float delay = LINE_UP_STEP;
    for (const auto& client : _clients) {
        if (!client || client == _current || client->state() != Client::State_e::Waiting) continue;
        // With the front customer at 0.5, _lastPercent starts at 0.465 and the stops become 0.365,
        // 0.265 and 0.165.
        _lastPercent -= THRESHOLD_CLIENT;
        client->StopAt(std::max(0.0, _lastPercent));
        // The callback holds its own reference and tests it, since DestroyFollower may remove the
        // customer before the delay is over.
        Engine::Ref<Client> walker = client;
        InvokeCallback(delay, [walker] {
            if (walker) walker->Move();
        });
        delay += LINE_UP_STEP;
    }
}

void ClientHandler::OnUpdate() {
    KPBehaviour::OnUpdate();
    // A full queue returns before the timer runs, so the wait is paused, not reset. With four
    // starting customers and a limit of 5, one more arrives after four seconds.
    if (static_cast<int>(_clients.size()) >= maxClient) return;
    if (_spawnTimer < SPAWN_TIME) {
        _spawnTimer += Engine::Time::deltaTime();
        if (_spawnTimer >= SPAWN_TIME) {
            SpawnClient(0);
            _spawnTimer = 0;
        }
    }
}

void ClientHandler::NextClient() {
    _current.reset();
    Engine::Log::Info("XDDDDDDD");
    float delay = RELEASE_STEP;
    for (const auto& client : _clients) {
        // The served customer is no longer Waiting when Client::Leave calls this, so it is passed
        // over and walks off on its own.
        if (!client || client->state() != Client::State_e::Waiting) continue;
        client->StopAt(1.0);
        Engine::Ref<Client> walker = client;
        InvokeCallback(delay, [walker] {
            if (walker) walker->Move();
        });
        delay += RELEASE_STEP;
    }
}

void ClientHandler::DestroyFollower() {
    if (_clients.empty()) return;
    Engine::Ref<Client> oldest = _clients.front();
    // The entry goes before the object is destroyed, so the list shrinks at once and OnUpdate may
    // count towards a newcomer.
    _clients.erase(_clients.begin());
    if (oldest) Engine::Destroy(&oldest->gameObject());
}

void ClientHandler::Stop(int) {}

}  // namespace Kappora
