/*
 * Makes the test network's settings loadable as an asset: the reflection code binds each tunable
 * value to a text name, and the lookup hands out the packaged asset or a default-built one.
 */
#include "Engine/Sdk/TestAdNetworkSettings.h"

#include "Engine/Data/Resources.h"

namespace Engine {

ENGINE_REGISTER(TestAdNetworkSettings)
void TestAdNetworkSettings::Reflect(TypeBuilder<TestAdNetworkSettings>& t) {
    using State = AdSdkConfiguration::ConsentDialogState;
    // The strings are bound separately from the C++ names, so renaming a member here leaves its
    // bound name as it was.
    t.Enum<State>({{"Unknown", State::Unknown}, {"Applies", State::Applies}, {"DoesNotApply", State::DoesNotApply}})
        .Field("startupDelay", &TestAdNetworkSettings::startupDelay)
        .Field("loadDelay", &TestAdNetworkSettings::loadDelay)
        .Field("fill", &TestAdNetworkSettings::fill)
        .Field("displayFailure", &TestAdNetworkSettings::displayFailure)
        .Field("seed", &TestAdNetworkSettings::seed)
        .Field("interstitialMinimumTime", &TestAdNetworkSettings::interstitialMinimumTime)
        .Field("rewardedMinimumTime", &TestAdNetworkSettings::rewardedMinimumTime)
        .Field("rewardedWatchTime", &TestAdNetworkSettings::rewardedWatchTime)
        .Field("bannerRefresh", &TestAdNetworkSettings::bannerRefresh)
        .Field("countryCode", &TestAdNetworkSettings::countryCode)
        .Field("consentDialogState", &TestAdNetworkSettings::consentDialogState)
        .Field("interstitialRevenue", &TestAdNetworkSettings::interstitialRevenue)
        .Field("rewardedRevenue", &TestAdNetworkSettings::rewardedRevenue)
        .Field("bannerRevenue", &TestAdNetworkSettings::bannerRevenue);
}

std::shared_ptr<const TestAdNetworkSettings> TestAdNetworkSettings::Packaged() {
    // A null result from Load falls through to a fresh object holding the in-class defaults, so
    // the caller gets a usable pointer either way. Each fallback call makes a separate object.
    if (auto packaged = Resources::Current().Load<TestAdNetworkSettings>("Sdk/TestAdNetwork")) return packaged;
    return std::make_shared<TestAdNetworkSettings>();
}

}  // namespace Engine
