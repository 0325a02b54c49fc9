#pragma once
#include <string>
#include <vector>

#include "GameUtils/AdjustManager.h"
#include "GameUtils/TenjinManager.h"

namespace Kappora::GameUtils {

// Starts the attribution services the settings asset enables, in order, once advertisements have
// started, and passes events and the player's consent on to them.
class MmpManager : public BaseManager {
    ENGINE_OBJECT(MmpManager, BaseManager)

    Engine::Ref<AdjustManager> adjustManager;
    Engine::Ref<TenjinManager> tenjinManager;

    // Activates each enabled service's object, then starts it.
    void Init();
    void SendEvent(const std::string& eventName);
    void SetConsent(bool consent);

    const std::vector<Engine::Ref<MmpBaseManager>>& mmps() const { return _mmps; }

protected:
    void OnCreate() override;

private:
    std::vector<Engine::Ref<MmpBaseManager>> _mmps;
};

}  // namespace Kappora::GameUtils
