#pragma once
#include <functional>

namespace Kappora::ServiceCalls {

// The menus' calls into the services root (KPMANAGER). When a service is not there, each call
// behaves as when the service shows nothing: continuations run at once.

// An interstitial advertisement; action runs once, when it closes or at once when none is shown.
void ShowInterstitial(std::function<void()> action);
// A rewarded advertisement; action runs once with whether the reward was earned (false at once
// when none is shown).
void ShowRewarded(std::function<void(bool)> action);
// A rewarded or an interstitial advertisement is on screen.
bool AdvertisementVisible();
void ShowSettings();
void BuyRemoveAds();
void CheckInternet();
// A remove-ads product is configured and advertisements are still shown.
bool CanRemoveAds();

}  // namespace Kappora::ServiceCalls
