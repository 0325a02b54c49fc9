#pragma once
#include <functional>

#include "Engine/Device/Network.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// The no-connection notice: shown while the device has no network and advertisements are still
// shown (not bought away), hidden otherwise. The home menu refreshes it every frame.
class NoInternetManager : public BaseManager {
    ENGINE_OBJECT(NoInternetManager, BaseManager)

    Engine::Ref<Engine::GameObject> canvas;

    void CheckInternet();

    // Where the connection state comes from (the device's network by default; tests replace it).
    static void reachabilitySource(std::function<Engine::NetworkReachability()> source);
    // The connection state as the notice sees it, from that source.
    static Engine::NetworkReachability reachability();

protected:
    void OnCreate() override;

private:
    static std::function<Engine::NetworkReachability()>& Source();
};

}  // namespace Kappora::GameUtils
