/*
 * Forwards the menus' requests to the services held by the root, looking the root and the service
 * up afresh on each call. Where one is absent, continuations run immediately, queries answer false
 * and the remaining calls do nothing, so the menus need no null checks of their own.
 */
#include "Menus/ServiceCalls.h"

#include "Framework/KPBehaviour.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/NoInternetManager.h"
#include "GameUtils/SettingManager.h"

namespace Kappora::ServiceCalls {

namespace {
GameUtils::KPManager* Root() { return KPBehaviour::KPMANAGER.get(); }

// A service through the root's property, or nothing.
template <class T>
T* Service(const Engine::Ref<T>& (GameUtils::KPManager::*property)() const) {
    // Takes a pointer to one of the root's getters, so the null test on the root is written once
    // for the services fetched this way.
    GameUtils::KPManager* root = Root();
    return root ? (root->*property)().get() : nullptr;
}
GameUtils::AdsManager* Ads() { return Service(&GameUtils::KPManager::adsManager); }
}  // namespace

void ShowInterstitial(std::function<void()> action) {
    if (GameUtils::AdsManager* ads = Ads()) {
        ads->ShowInterstitial(std::move(action), -1.0f, false);
        return;
    }
    if (action) action();
}

void ShowRewarded(std::function<void(bool)> action) {
    if (GameUtils::AdsManager* ads = Ads()) {
        ads->ShowRewarded(std::move(action));
        return;
    }
    // No service means no reward: the caller gets false and must not pay.
    if (action) action(false);
}

bool AdvertisementVisible() {
    GameUtils::AdsManager* ads = Ads();
    return ads && (ads->rewardedVisible() || ads->interstitialVisible());
}

void ShowSettings() {
    if (auto* settings = Service(&GameUtils::KPManager::settingManager)) settings->Show();
}

void BuyRemoveAds() {
    if (auto* inApp = Service(&GameUtils::KPManager::inAppManager)) inApp->BuyProductIDAdsRemove();
}

void CheckInternet() {
    if (auto* notice = Service(&GameUtils::KPManager::noInternetManager)) notice->CheckInternet();
}

bool CanRemoveAds() {
    GameUtils::KPManager* root = Root();
    // An empty InAppRemoveAds means there is nothing to buy, so the home screen hides its button.
    if (!root || !root->kpConfig || root->kpConfig->InAppRemoveAds.empty()) return false;
    return root->dataManager() && root->dataManager()->GetAdsShow();
}

}  // namespace Kappora::ServiceCalls
