/*
 * Sets up the social SDK at creation if an app id is found, and otherwise leaves the manager
 * disabled. Initialisation ends in InitCallback, called directly or by the SDK, which records the
 * activation. The SDK's show and hide notices drive the game's time scale.
 */
#include "GameUtils/FBManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Sdk/SocialSdk.h"
#include "Engine/Time/Clock.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/KPSecrets.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(FBManager)
void FBManager::Reflect(Engine::TypeBuilder<FBManager>&) {}

void FBManager::OnCreate() {
    BaseManager::OnCreate();
    const bool hasAppId = !KPSecrets::FbAppId(Engine::Resources::Current().root(),
                                              KPMANAGER && KPMANAGER->kpConfig ? KPMANAGER->kpConfig->FbAppId : "")
                               .empty();
    if (!hasAppId) {
        KPConfig::LogWarning("[Facebook] not init");
        return;
    }
    _isEnable = true;
    Engine::SocialSdk& sdk = Engine::SocialSdk::Current();
    // An SDK that is already initialised gets no second Init; only the activation is recorded.
    if (sdk.IsInitialized()) {
        InitCallback();
        return;
    }
    // The callbacks can come after this manager is gone, so they hold a Ref and test it instead of
    // using a bare this.
    const Engine::Ref<FBManager> self(this);
    sdk.Init(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool shown) {
            if (self) self->OnHideUnity(shown);
        });
}

void FBManager::InitCallback() {
    if (!_isEnable) return;
    Engine::SocialSdk& sdk = Engine::SocialSdk::Current();
    if (sdk.IsInitialized()) sdk.ActivateApp();
    else Engine::Log::Warning("Failed to Initialize the Facebook SDK");
}

void FBManager::OnHideUnity(bool isGameShown) {
    if (_isEnable) Engine::Time::timeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace Kappora::GameUtils
