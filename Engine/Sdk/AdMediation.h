#pragma once
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Scene/System.h"

namespace Engine {

// What a mediation SDK tells about one advertisement: who served it and what it earned. Every
// notification carries one; for a load that failed, only the unit identifier is known.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = 0;  // in dollars; -1 when the network does not tell
};

// Why a load or a display failed.
struct AdError {
    int code = 0;
    std::string message;
};

// The reward a rewarded advertisement grants.
struct AdReward {
    std::string label;
    int amount = 0;
};

// What the SDK knows once it has started: whether a consent dialog applies to this user, and
// the user's country.
struct AdSdkConfiguration {
    enum class ConsentDialogState { Unknown, Applies, DoesNotApply };
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    std::string countryCode;
};

enum class BannerPosition { BottomCenter };

// The advertisement mediation SDK as the services layer uses it: start-up with a key and a user
// id, the consent flags, and three formats (banner, interstitial, rewarded) each loaded, tested
// and shown by unit id. Every notification is raised on the main thread, from the frame loop,
// never inside the call that caused it.
class AdMediation : public System {
public:
    // Notifications of one full-screen format.
    struct FullscreenEvents {
        Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
        Event<const std::string&, const AdError&, const AdInfo&> OnAdLoadFailedEvent;
        Event<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailedEvent;
        Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
        Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
        Event<const std::string&, const AdInfo&> OnAdClickedEvent;
        Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    };
    struct RewardedEvents : FullscreenEvents {
        Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
    };
    struct BannerEvents {
        Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
        Event<const std::string&, const AdInfo&> OnAdClickedEvent;
        Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    };

    // Start-up.
    Event<const AdSdkConfiguration&> OnSdkInitializedEvent;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual AdSdkConfiguration GetSdkConfiguration() const = 0;

    // Consent.
    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;

    // Banner.
    BannerEvents Banner;
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // Interstitial.
    FullscreenEvents Interstitial;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    // Rewarded.
    RewardedEvents Rewarded;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // A view of the formats, their unit ids and states, for the people making the game.
    virtual void ShowMediationDebugger() = 0;

    // The running game's SDK: on the desktop, the runtime's test network.
    static AdMediation& Current();
};

}  // namespace Engine
