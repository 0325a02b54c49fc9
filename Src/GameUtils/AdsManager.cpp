#include "GameUtils/AdsManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(AdsManager)
void AdsManager::Reflect(Engine::TypeBuilder<AdsManager>&) {}

bool AdsManager::IsInterstitial(bool) const { return false; }

bool AdsManager::ShowInterstitial(std::function<void()> action, float, bool force) {
    if (IsInterstitial(force)) return true;  // shown by the SDK once one exists
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    aRewarded = action;
    if (IsRewardBasedVideo()) return true;  // shown by the SDK once one exists
    if (action) action(false);
    return false;
}

}  // namespace Kappora::GameUtils
