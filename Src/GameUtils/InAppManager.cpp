/*
 * Registers the purchase manager and passes the remove-ads product id from the shared settings to
 * BuyProductID, doing nothing while the root or its settings are absent.
 */
#include "GameUtils/InAppManager.h"

#include "GameUtils/KPManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(InAppManager)
void InAppManager::Reflect(Engine::TypeBuilder<InAppManager>&) {}

void InAppManager::BuyProductIDAdsRemove() {
    if (!KPMANAGER || !KPMANAGER->kpConfig) return;
    BuyProductID(KPMANAGER->kpConfig->InAppRemoveAds);
}

}  // namespace Kappora::GameUtils
