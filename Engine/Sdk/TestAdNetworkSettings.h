#pragma once
#include <memory>
#include <string>

#include "Engine/Core/Asset.h"
#include "Engine/Sdk/AdMediation.h"

namespace Engine {

// How the desktop test network behaves, packaged as "Sdk/TestAdNetwork". Times are real seconds,
// so advertisements run on while game time is frozen. fill and displayFailure are chances from 0
// to 1, drawn from a generator seeded with seed, so that a run repeats exactly.
class TestAdNetworkSettings : public Asset {
    ENGINE_OBJECT(TestAdNetworkSettings, Asset)

    float startupDelay = 1.0f;
    float loadDelay = 0.5f;
    float fill = 1.0f;
    float displayFailure = 0.0f;
    int seed = 1;
    float interstitialMinimumTime = 3.0f;  // before the close button appears
    float rewardedMinimumTime = 2.0f;
    float rewardedWatchTime = 6.0f;        // before the reward is granted
    float bannerRefresh = 30.0f;           // a shown banner loads a new one this often
    std::string countryCode = "FR";
    AdSdkConfiguration::ConsentDialogState consentDialogState = AdSdkConfiguration::ConsentDialogState::Applies;
    // Test revenue of one display, in dollars.
    float interstitialRevenue = 0.004f;
    float rewardedRevenue = 0.012f;
    float bannerRevenue = 0.0004f;

    // The packaged settings, or the defaults above when there are none.
    static std::shared_ptr<const TestAdNetworkSettings> Packaged();
};

}  // namespace Engine
