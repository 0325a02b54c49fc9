/*
 * Builds the list of enabled attribution services once, at creation, and then fans every start,
 * event and consent call out over that list. A service is listed when its settings flag is on and
 * its reference is set; without settings the list stays empty and the calls do nothing.
 */
#include "GameUtils/MmpManager.h"

#include "Engine/Scene/GameObject.h"
#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(MmpManager)
void MmpManager::Reflect(Engine::TypeBuilder<MmpManager>& t) {
    t.Field("adjustManager", &MmpManager::adjustManager).Field("tenjinManager", &MmpManager::tenjinManager);
}

void MmpManager::OnCreate() {
    BaseManager::OnCreate();
    const std::shared_ptr<KPConfig> config = KPMANAGER ? KPMANAGER->kpConfig : nullptr;
    if (!config) return;
    // The order of these two lines is the order in which services start and receive calls.
    if (config->MmpAdjust && adjustManager) _mmps.emplace_back(adjustManager.get());
    if (config->MmpTenjin && tenjinManager) _mmps.emplace_back(tenjinManager.get());
}

void MmpManager::Init() {
    for (const auto& mmp : _mmps) {
        if (!mmp) continue;
        mmp->gameObject().SetActive(true);
        mmp->Init();
    }
}

void MmpManager::SendEvent(const std::string& eventName) {
    for (const auto& mmp : _mmps)
        if (mmp) mmp->SendEvent(eventName);
}

void MmpManager::SetConsent(bool consent) {
    for (const auto& mmp : _mmps)
        if (mmp) mmp->SetConsent(consent);
}

}  // namespace Kappora::GameUtils
