#pragma once
#include <functional>
#include <string>

#include "Engine/Sdk/AdMediation.h"
#include "GameUtils/AdData.h"
#include "GameUtils/BaseManager.h"

namespace Engine {
class Button;
class Image;
}  // namespace Engine

namespace Kappora::GameUtils {

class AnalyticsManager;

// The services' front to the advertisement mediation SDK: starts it with the player's consent,
// keeps a banner, an interstitial and a rewarded advertisement loaded, paces interstitials,
// freezes game time and pauses the music while a full-screen advertisement is on screen, and
// applies the remove-ads purchase. Every Show call runs its continuation exactly once: when the
// advertisement closes, when it fails to display, or at once when none is shown.
class AdsManager : public BaseManager {
    ENGINE_OBJECT(AdsManager, BaseManager)

    // The maker's privacy-policy page and the SDK's account key, from the settings and the
    // build's secrets at creation.
    inline static std::string DATA_PRIVACY_URL;
    inline static std::string SDK_KEY;

    Engine::Ref<Engine::Image> iInterstitial;
    Engine::Ref<Engine::Image> iLoader;
    Engine::Ref<Engine::Image> iBanner;
    Engine::Ref<Engine::Button> bRemoveAds;

    bool rewardedVisible() const { return _rewardedVisible; }
    bool interstitialVisible() const { return _interstitialVisible; }
    bool IsInterstitialOrRewardedVisible() const { return _rewardedVisible || _interstitialVisible; }

    // True when an interstitial is being shown and action will run once when it closes; false
    // when none is shown, action having already run.
    bool ShowInterstitial(std::function<void()> action, float delai = -1.0f, bool force = false);
    // True when a rewarded advertisement is being shown and action will run once when it closes,
    // with whether the reward was granted; false when none is, action(false) having already run.
    bool ShowRewarded(std::function<void(bool)> action);

    bool IsInterstitial(bool force = false) const;
    bool IsRewardBasedVideo() const;
    void HideBanner(bool hide);
    bool IsAdsShow() const;
    void BuyAdsShow();
    // The settings panel's data-privacy action: the consent dialog where it applies, else the
    // privacy-policy page in the browser.
    void DisplayGDPR();
    // The SDK's view of the formats, their unit ids and states.
    void ShowMediationDebugger();
    void TimeScaleOff();
    void TimeScaleOn();
    std::string GetAppTrackingStatus() const { return ""; }
    // The analytics record of one paid advertisement.
    AdData OnAdRevenuePaidEvent(const std::string& adUnitId, const Engine::AdInfo& adInfo) const;

    std::string GetInterstitialKey() const;
    std::string GetRewardedKey() const;
    std::string GetBannerKey() const;
    float GetInterstitialDelay() const;

    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    Engine::AdMediation& Sdk() const;
    void OnSdkInitializedEvent(const Engine::AdSdkConfiguration& configuration);
    void InitConsent();
    void InitAds();
    void InitializeBannerAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void _ShowInterstitial();
    void OnInterstitialDisplayed();
    void OnInterstitialHidden();
    void OnInterstitialDisplayFailed();
    void OnRewardedDisplayed();
    void OnRewardedHidden();
    void OnRewardedDisplayFailed();
    // Runs f after this many seconds of game time.
    void After(float seconds, std::function<void()> f);
    void PauseMusic();
    void UnPauseMusic();
    static void Show(const Engine::Ref<Engine::Image>& image, bool shown);
    // The session's advertisement revenue records and event counters in analytics.
    enum class AdList { Banner, Interstitial, Rewarded };
    void RecordRevenue(AdList list, const std::string& adUnitId, const Engine::AdInfo& adInfo);
    static AnalyticsManager* Analytics();

    bool _rewardedVisible = false;
    bool _interstitialVisible = false;
    bool _finishRewarded = false;
    float _delayInterstitial = 0;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    bool _bannerHide = true;
    bool _hasDataPrivacy = false;
    bool _canDisplayInterstitial = false;
    Engine::AdSdkConfiguration _sdkConfiguration;
    float _onDisplayTimeScale = 0;
    // A continuation is owed: a Show call answered true and neither a close nor a display
    // failure has come yet.
    bool _interstitialOwed = false;
    bool _rewardedOwed = false;
    bool _timeFrozen = false;
    bool _sdkStarted = false;
};

}  // namespace Kappora::GameUtils
