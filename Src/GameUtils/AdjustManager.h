#pragma once
#include "GameUtils/MmpBaseManager.h"

namespace Kappora::GameUtils {

// Starts the first attribution SDK with the app token setting, in production and with its log
// suppressed. It has no events and no consent of its own.
class AdjustManager : public MmpBaseManager {
    ENGINE_OBJECT(AdjustManager, MmpBaseManager)

    // The SDK's own behaviour in the scene, kept for the scene's sake; not read.
    Engine::Ref<Engine::GameObject> adjust;

    void Init() override;
};

}  // namespace Kappora::GameUtils
