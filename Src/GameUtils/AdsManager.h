#pragma once
#include <functional>

#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// The services' front to full-screen advertisements. No advertisement SDK is set up yet, so
// every request is answered at once as "nothing shown": the caller's continuation runs before
// the call returns (a rewarded one with false), exactly once.
class AdsManager : public BaseManager {
    ENGINE_OBJECT(AdsManager, BaseManager)

    bool rewardedVisible() const { return _rewardedVisible; }
    bool interstitialVisible() const { return _interstitialVisible; }
    bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }

    // True when an interstitial is being shown and action will run when it closes; false when
    // none is shown, action having already run.
    bool ShowInterstitial(std::function<void()> action, float delai = -1.0f, bool force = false);
    // True when a rewarded advertisement is being shown; false when none is, action(false)
    // having already run.
    bool ShowRewarded(std::function<void(bool)> action);

    // Whether an interstitial would be shown now; none can be without the SDK.
    bool IsInterstitial(bool force = false) const;
    bool IsRewardBasedVideo() const { return false; }

    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;

private:
    bool _rewardedVisible = false;
    bool _interstitialVisible = false;
    bool _canDisplayInterstitial = false;  // unlocked by the first refused request
};

}  // namespace Kappora::GameUtils
