/*
 * Switches the no-connection notice on or off from two inputs: the connection state and whether
 * advertisements are still shown. The state comes from a replaceable function shared by all
 * instances, or from the device when none is set.
 */
#include "GameUtils/NoInternetManager.h"

#include "Engine/Scene/GameObject.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(NoInternetManager)
void NoInternetManager::Reflect(Engine::TypeBuilder<NoInternetManager>& t) { t.Field("canvas", &NoInternetManager::canvas); }

std::function<Engine::NetworkReachability()>& NoInternetManager::Source() {
    // Built on first use and returned by reference, so the setter writes the same object the
    // getter reads.
    static std::function<Engine::NetworkReachability()> source;
    return source;
}

void NoInternetManager::reachabilitySource(std::function<Engine::NetworkReachability()> source) { Source() = std::move(source); }

Engine::NetworkReachability NoInternetManager::reachability() {
    const auto& source = Source();
    // Setting an empty function therefore brings the device's own state back.
    return source ? source() : Engine::Network::reachability();
}

void NoInternetManager::OnCreate() {
    BaseManager::OnCreate();
    if (canvas) canvas->SetActive(false);
}

void NoInternetManager::CheckInternet() {
    if (!canvas) return;
    // Any kind of connection hides the notice, before advertisements are looked at.
    if (reachability() != Engine::NetworkReachability::NotReachable) {
        canvas->SetActive(false);
        return;
    }
    // Without the services' data store, advertisements count as still shown.
    const bool adsShown = !(KPMANAGER && KPMANAGER->dataManager()) || KPMANAGER->dataManager()->GetAdsShow();
    canvas->SetActive(adsShown);
}

}  // namespace Kappora::GameUtils
