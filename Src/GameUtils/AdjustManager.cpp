/*
 * Resolves the app token through KPSecrets, from the resources root and the settings' value, then
 * configures and starts the Adjust SDK. With an empty token it logs a warning and leaves the SDK
 * unstarted.
 */
#include "GameUtils/AdjustManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Sdk/AdjustSdk.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/KPSecrets.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(AdjustManager)
void AdjustManager::Reflect(Engine::TypeBuilder<AdjustManager>& t) { t.Field("adjust", &AdjustManager::adjust); }

void AdjustManager::Init() {
    const std::string token = KPSecrets::AdjustAppToken(Engine::Resources::Current().root(),
                                                        KPMANAGER && KPMANAGER->kpConfig ? KPMANAGER->kpConfig->MmpAdjustAppToken : "");
    if (token.empty()) {
        Engine::Log::Warning("[ADJUST] you active adjust but you forget the AppToken");
        return;
    }
    Engine::AdjustSdk& sdk = Engine::AdjustSdk::Current();
    const Engine::AdjustConfig config{token, Engine::AdjustEnvironment::Production, true};
    // Set before Start so that the log level is already in place when the SDK starts.
    sdk.SetLogLevel(Engine::AdjustLogLevel::Suppress);
    sdk.Start(config);
}

}  // namespace Kappora::GameUtils
