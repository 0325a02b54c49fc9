/*
 * Drives the ad mediation SDK through its events. Creation hands the SDK its key and starts it;
 * the initialized event passes on the consent choice, then registers listeners and loads the
 * formats that have a unit id. Full-screen ads follow one path: a Show call checks readiness,
 * pauses the music, stores the continuation and sets an owed flag; the hidden or display-failed
 * event undoes this, loads the next ad and runs the continuation. The displayed event in between
 * freezes game time. A per-frame countdown spaces interstitials, and revenue events go into the
 * analytics session.
 */
#include "GameUtils/AdsManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Device/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Sdk/TestAdNetwork.h"
#include "Engine/Time/Clock.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "GameUtils/AnalyticsManager.h"
#include "GameUtils/GdprManager.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/KPSecrets.h"
#include "GameUtils/MmpManager.h"
#include "GameUtils/RateManager.h"
#include "GameUtils/SoundManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(AdsManager)
void AdsManager::Reflect(Engine::TypeBuilder<AdsManager>& t) {
    t.Field("iInterstitial", &AdsManager::iInterstitial)
        .Field("iLoader", &AdsManager::iLoader)
        .Field("iBanner", &AdsManager::iBanner)
        .Field("bRemoveAds", &AdsManager::bRemoveAds);
}

namespace {
// Seconds of game time between a failed load and the next attempt. Each further failure schedules
// another attempt, with no upper limit.
constexpr float LOAD_RETRY_DELAY = 2.0f;
constexpr float LOADER_SPEED = -270.0f;  // degrees per second, clockwise

// Looked up anew on each call and null while the manager or its settings are absent, so callers
// test the result or fall back to a default.
const KPConfig* Config() { return BaseManager::KPMANAGER && BaseManager::KPMANAGER->kpConfig ? BaseManager::KPMANAGER->kpConfig.get() : nullptr; }
KPDataManager* Data() { return BaseManager::KPMANAGER ? BaseManager::KPMANAGER->dataManager().get() : nullptr; }

// Both parameters are taken by value so that they live in the coroutine's frame: the caller has
// returned long before f runs.
Engine::Routine Delayed(float seconds, std::function<void()> f) {
    co_await Engine::WaitForSeconds{seconds};
    f();
}
}  // namespace

Engine::AdMediation& AdsManager::Sdk() const { return Engine::AdMediation::Current(); }

std::string AdsManager::GetInterstitialKey() const { return Config() ? Config()->AndroidInterstitial : ""; }
std::string AdsManager::GetRewardedKey() const { return Config() ? Config()->AndroidRewarded : ""; }
std::string AdsManager::GetBannerKey() const { return Config() ? Config()->AndroidBanner : ""; }
// Without settings, interstitials are spaced 20 s apart.
float AdsManager::GetInterstitialDelay() const { return Config() ? Config()->InterstitialInterval : 20.0f; }

void AdsManager::Show(const Engine::Ref<Engine::Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}

void AdsManager::After(float seconds, std::function<void()> f) { StartRoutine(Delayed(seconds, std::move(f))); }

// ---- creation and start-up ----

void AdsManager::OnCreate() {
    BaseManager::OnCreate();
    if (bRemoveAds)
        bRemoveAds->onClick.AddListener([] {
            if (KPMANAGER && KPMANAGER->inAppManager()) KPMANAGER->inAppManager()->BuyProductIDAdsRemove();
        });
    Show(iBanner, false);
    Show(iInterstitial, false);
    // The desktop's test network labels its overlays in the player's language.
    if (auto* test = dynamic_cast<Engine::TestAdNetwork*>(&Sdk()))
        test->labels([](const std::string& key) {
            const I18nManager* i18n = KPMANAGER ? KPMANAGER->i18nManager().get() : nullptr;
            return i18n ? i18n->GetString(key) : key;
        });
    if (const KPConfig* config = Config()) DATA_PRIVACY_URL = config->DataPrivacyUrl;
    SDK_KEY = KPSecrets::SdkKey(Engine::Resources::Current().root());

    // With no unit id for any format the SDK is not started. The enable flags then stay false, so
    // interstitial and rewarded requests are answered at once as not shown and HideBanner just
    // logs.
    if (GetInterstitialKey().empty() && GetRewardedKey().empty() && GetBannerKey().empty()) {
        KPConfig::LogWarning("[Ads] not init");
        return;
    }
    Engine::AdMediation& sdk = Sdk();
    Engine::Ref<AdsManager> self(this);
    // Registered before InitializeSdk, so the event is not missed however soon the SDK raises it.
    // The captured Ref is tested before use, as in the other listeners here.
    sdk.OnSdkInitializedEvent.AddListener([self](const Engine::AdSdkConfiguration& configuration) {
        if (self) self->OnSdkInitializedEvent(configuration);
    });
    sdk.SetSdkKey(SDK_KEY);
    sdk.SetUserId(Config() ? Config()->deviceKey() : "");
    sdk.InitializeSdk();
    _sdkStarted = true;
}

void AdsManager::OnStart() {
    BaseManager::OnStart();
    if (!KPMANAGER || !KPMANAGER->inAppManager()) return;
    Engine::Ref<AdsManager> self(this);
    // The store reports purchases of all products here; just the one whose id matches the
    // remove-ads setting switches advertisements off.
    KPMANAGER->inAppManager()->onPurchased().AddListener([self](const std::string& productId) {
        if (self && Config() && productId == Config()->InAppRemoveAds) self->BuyAdsShow();
    });
}

void AdsManager::OnSdkInitializedEvent(const Engine::AdSdkConfiguration& configuration) {
    _sdkConfiguration = configuration;
    if (KPMANAGER && KPMANAGER->mmpManager()) KPMANAGER->mmpManager()->Init();
    // Remembered for DisplayGDPR, which opens the consent dialog if this is set and the web page
    // otherwise.
    if (configuration.consentDialogState == Engine::AdSdkConfiguration::ConsentDialogState::Applies) _hasDataPrivacy = true;
    // Consent goes to the SDK before InitAds makes the first load requests, so that those already
    // follow the player's choice.
    InitConsent();
    InitAds();
}

// Runs at SDK start and again when the consent dialog closes, so that a changed choice reaches the
// SDK in the same session.
void AdsManager::InitConsent() {
    Engine::AdMediation& sdk = Sdk();
    sdk.SetHasUserConsent(Data() ? Data()->GetGdprAds() : true);
    sdk.SetIsAgeRestrictedUser(false);
}

void AdsManager::InitAds() {
    InitializeBannerAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void AdsManager::InitializeBannerAds() {
    const std::string unit = GetBannerKey();
    if (unit.empty()) return;
    // Must be set before HideBanner is called below, which otherwise logs a warning and returns
    // without showing anything.
    _isEnableBanner = true;
    Engine::AdMediation& sdk = Sdk();
    sdk.CreateBanner(unit, Engine::BannerPosition::BottomCenter);
    Engine::Ref<AdsManager> self(this);
    sdk.Banner.OnAdClickedEvent.AddListener([](const std::string&, const Engine::AdInfo&) {
        if (auto* a = Analytics()) a->BannerClick();
    });
    // A banner is counted as shown at each load event, whereas the full-screen formats are counted
    // at their displayed event.
    sdk.Banner.OnAdLoadedEvent.AddListener([](const std::string&, const Engine::AdInfo&) {
        if (auto* a = Analytics()) a->BannerShow();
    });
    sdk.Banner.OnAdRevenuePaidEvent.AddListener([self](const std::string& unitId, const Engine::AdInfo& info) {
        if (self) self->RecordRevenue(AdList::Banner, unitId, info);
    });
    if (Config() && Config()->BannerDisplayOnInit) HideBanner(false);
}

void AdsManager::InitializeInterstitialAds() {
    if (GetInterstitialKey().empty()) return;
    _isEnableInterstitial = true;
    // The countdown starts full, so an unforced interstitial has to wait one whole interval of
    // game time after the SDK is ready.
    _delayInterstitial = GetInterstitialDelay();
    auto& events = Sdk().Interstitial;
    Engine::Ref<AdsManager> self(this);
    // The retry goes through After and thus waits in game time: it does not advance while a
    // full-screen ad holds the time scale at 0.
    events.OnAdLoadFailedEvent.AddListener([self](const std::string&, const Engine::AdError&, const Engine::AdInfo&) {
        if (self) self->After(LOAD_RETRY_DELAY, [self] {
            if (self) self->LoadInterstitial();
        });
    });
    events.OnAdDisplayFailedEvent.AddListener([self](const std::string&, const Engine::AdError&, const Engine::AdInfo&) {
        if (self) self->OnInterstitialDisplayFailed();
    });
    events.OnAdHiddenEvent.AddListener([self](const std::string&, const Engine::AdInfo&) {
        if (self) self->OnInterstitialHidden();
    });
    events.OnAdDisplayedEvent.AddListener([self](const std::string&, const Engine::AdInfo&) {
        if (self) self->OnInterstitialDisplayed();
    });
    events.OnAdClickedEvent.AddListener([](const std::string&, const Engine::AdInfo&) {
        if (auto* a = Analytics()) a->InterstitialClick();
    });
    events.OnAdRevenuePaidEvent.AddListener([self](const std::string& unitId, const Engine::AdInfo& info) {
        if (self) self->RecordRevenue(AdList::Interstitial, unitId, info);
    });
    // Loading comes last, when the listeners are in place to catch its failure and start the retry
    // chain.
    LoadInterstitial();
}

void AdsManager::InitializeRewardedAds() {
    if (GetRewardedKey().empty()) return;
    _isEnableRewarded = true;
    auto& events = Sdk().Rewarded;
    Engine::Ref<AdsManager> self(this);
    // The reward event just raises a flag. The caller gets its answer from the hidden event, once
    // the ad has left the screen and the game runs again.
    events.OnAdReceivedRewardEvent.AddListener([self](const std::string&, const Engine::AdReward&, const Engine::AdInfo&) {
        if (self) self->_finishRewarded = true;
    });
    events.OnAdHiddenEvent.AddListener([self](const std::string&, const Engine::AdInfo&) {
        if (self) self->OnRewardedHidden();
    });
    events.OnAdLoadFailedEvent.AddListener([self](const std::string&, const Engine::AdError&, const Engine::AdInfo&) {
        if (self) self->After(LOAD_RETRY_DELAY, [self] {
            if (self) self->LoadRewardedAd();
        });
    });
    events.OnAdDisplayFailedEvent.AddListener([self](const std::string&, const Engine::AdError&, const Engine::AdInfo&) {
        if (self) self->OnRewardedDisplayFailed();
    });
    events.OnAdDisplayedEvent.AddListener([self](const std::string&, const Engine::AdInfo&) {
        if (self) self->OnRewardedDisplayed();
    });
    events.OnAdClickedEvent.AddListener([](const std::string&, const Engine::AdInfo&) {
        if (auto* a = Analytics()) a->RewardedClick();
    });
    events.OnAdRevenuePaidEvent.AddListener([self](const std::string& unitId, const Engine::AdInfo& info) {
        if (self) self->RecordRevenue(AdList::Rewarded, unitId, info);
    });
    LoadRewardedAd();
}

void AdsManager::LoadInterstitial() { Sdk().LoadInterstitial(GetInterstitialKey()); }
void AdsManager::LoadRewardedAd() { Sdk().LoadRewardedAd(GetRewardedKey()); }

// ---- interstitials ----

bool AdsManager::IsInterstitial(bool force) const {
    if (!_canDisplayInterstitial) return false;
    if (!IsAdsShow()) return false;
    if (!_isEnableInterstitial) return false;
    if (!(_delayInterstitial <= 0 || force)) return false;
    if (KPMANAGER && KPMANAGER->rateManager() && KPMANAGER->rateManager()->IsShow()) return false;
    return Sdk().IsInterstitialReady(GetInterstitialKey());
}

// The sign of delai picks the course. The default -1 shows the ad at once without the
// iInterstitial image; 0 turns the image on and shows the ad at once; 1.5 turns the image on and
// asks the SDK 1.5 s of game time later.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    // While one is owed its close (a delayed one not yet asked for, or one the SDK has not shown
    // yet), another request is refused: storing it would drop the owed continuation.
    if (!_interstitialOwed && IsInterstitial(force)) {
        Show(iInterstitial, delai >= 0);
        PauseMusic();
        aInterstitial = std::move(action);
        // The continuation and this flag are set before the SDK is asked, because the
        // display-failed handler answers the caller only if it finds the flag set.
        _interstitialOwed = true;
        if (delai > 0) {
            Engine::Ref<AdsManager> self(this);
            After(delai, [self] {
                if (self) self->_ShowInterstitial();
            });
        } else {
            _ShowInterstitial();
        }
        return true;
    }
    // A refused request opens the gate tested in IsInterstitial. The flag starts false, so the
    // first request of a run is refused even when forced, and later ones can succeed.
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
}

void AdsManager::_ShowInterstitial() { Sdk().ShowInterstitial(GetInterstitialKey()); }

void AdsManager::OnInterstitialDisplayed() {
    _interstitialVisible = true;
    TimeScaleOff();
    if (auto* a = Analytics()) a->InterstitialShow();
    if (KPDataManager* data = Data()) data->IncrementInterstitialsNb();
}

// The game is put back in order before the continuation runs: time, music, image and the owed
// flag. The continuation may therefore ask for another ad without being refused as still owed.
void AdsManager::OnInterstitialHidden() {
    _interstitialVisible = false;
    TimeScaleOn();
    LoadInterstitial();
    UnPauseMusic();
    Show(iInterstitial, false);
    _interstitialOwed = false;
    // The exchange empties the member before the call, so a continuation stored by a new request
    // made inside action is kept.
    if (auto action = std::exchange(aInterstitial, nullptr)) action();
    // The interval is counted from the close of one ad, not from its display.
    _delayInterstitial = GetInterstitialDelay();
}

// The SDK could not put the requested interstitial on screen: the caller is answered as if it had
// closed at once, everything the request changed is put back, and a new one is loaded.
void AdsManager::OnInterstitialDisplayFailed() {
    LoadInterstitial();
    // With no caller waiting, a fresh load is all that is needed; the time scale and the music are
    // left alone. The interval is not restarted on failure, so the next request need not wait for
    // it again.
    if (!_interstitialOwed) return;
    _interstitialOwed = false;
    _interstitialVisible = false;
    TimeScaleOn();
    UnPauseMusic();
    Show(iInterstitial, false);
    if (auto action = std::exchange(aInterstitial, nullptr)) action();
}

// ---- rewarded advertisements ----

bool AdsManager::IsRewardBasedVideo() const { return _isEnableRewarded && Sdk().IsRewardedAdReady(GetRewardedKey()); }

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    // A request while another is owed its close is answered false at once and leaves the owed
    // continuation in place, so that each caller is answered exactly once.
    if (_rewardedOwed) {
        if (action) action(false);
        return false;
    }
    aRewarded = std::move(action);
    if (IsRewardBasedVideo()) {
        PauseMusic();
        // Cleared for each showing, so that a reward earned in an earlier ad cannot count for this
        // one. Closing the ad without a reward event then answers false.
        _finishRewarded = false;
        _rewardedOwed = true;
        Sdk().ShowRewardedAd(GetRewardedKey());
        return true;
    }
    if (aRewarded) aRewarded(false);
    return false;
}

void AdsManager::OnRewardedDisplayed() {
    _rewardedVisible = true;
    TimeScaleOff();
    if (auto* a = Analytics()) a->RewardedShow();
    if (KPDataManager* data = Data()) data->IncrementRewardedsNb();
}

void AdsManager::OnRewardedHidden() {
    _rewardedVisible = false;
    TimeScaleOn();
    LoadRewardedAd();
    UnPauseMusic();
    _rewardedOwed = false;
    // The flag is passed by value, so the answer stands even if action starts another rewarded ad
    // and thereby clears it.
    if (auto action = std::exchange(aRewarded, nullptr)) action(_finishRewarded);
}

// Mirrors the interstitial failure: load again in any case, then, if a caller is waiting, restore
// time and music and answer that no reward was granted.
void AdsManager::OnRewardedDisplayFailed() {
    LoadRewardedAd();
    if (!_rewardedOwed) return;
    _rewardedOwed = false;
    _rewardedVisible = false;
    TimeScaleOn();
    UnPauseMusic();
    if (auto action = std::exchange(aRewarded, nullptr)) action(false);
}

// ---- game time and music ----

void AdsManager::TimeScaleOff() {
    // A second freeze keeps the scale saved by the first.
    if (!_timeFrozen) _onDisplayTimeScale = Engine::Time::timeScale();
    _timeFrozen = true;
    Engine::Time::timeScale(0);
}

// Does nothing unless time is frozen, so the failure handlers can call it for an ad that never
// reached the screen. Example: a game at scale 0.5 is frozen to 0 and comes back to 0.5, not to 1.
void AdsManager::TimeScaleOn() {
    if (!_timeFrozen) return;
    _timeFrozen = false;
    Engine::Time::timeScale(_onDisplayTimeScale);
}

void AdsManager::PauseMusic() {
    if (KPMANAGER && KPMANAGER->soundManager()) KPMANAGER->soundManager()->PauseMusic();
}

void AdsManager::UnPauseMusic() {
    if (KPMANAGER && KPMANAGER->soundManager()) KPMANAGER->soundManager()->UnPauseMusic();
}

// ---- per frame ----

void AdsManager::OnUpdate() {
    BaseManager::OnUpdate();
    if (bRemoveAds) {
        const KPConfig* config = Config();
        // The button is offered while the settings allow it, a product id exists and ads are still
        // on; it goes away in the first frame after IsAdsShow turns false.
        const bool offer = config && config->InAppRemoveAdsCanRemoveInBanner && !config->InAppRemoveAds.empty() && IsAdsShow();
        if (bRemoveAds->gameObject().activeSelf() != offer) bRemoveAds->gameObject().SetActive(offer);
    }
    if (iLoader) {
        Engine::Transform& t = iLoader->transform();
        Engine::Vector3 e = t.localEulerAngles();
        // Scaled by frame time, so the turn is the same at any frame rate: a 0.02 s frame adds
        // -5.4 degrees.
        e.z += LOADER_SPEED * Engine::Time::deltaTime();
        t.localEulerAngles(e);
    }
    // May end slightly below zero, which is why IsInterstitial tests for <= 0. Frozen game time
    // stops the countdown too.
    if (_delayInterstitial > 0) _delayInterstitial -= Engine::Time::deltaTime();
}

// ---- banner, remove-ads, consent ----

void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        KPConfig::LogWarning("[Ads] not init");
        return;
    }
    Engine::AdMediation& sdk = Sdk();
    if (IsAdsShow()) {
        // Records the caller's last wish while ads are on; DisplayGDPR reads it to know whether to
        // bring the banner back.
        _bannerHide = hide;
        if (hide) sdk.HideBanner(GetBannerKey());
        else sdk.ShowBanner(GetBannerKey());
        Show(iBanner, !hide);
        return;
    }
    // Once ads are off, a request to show the banner hides it as well.
    sdk.HideBanner(GetBannerKey());
    Show(iBanner, false);
}

// Without a data manager ads count as not removed.
bool AdsManager::IsAdsShow() const { return !Data() || Data()->GetAdsShow(); }

void AdsManager::BuyAdsShow() {
    // The purchase is recorded first, then the banner on screen is taken down. The other formats
    // need no call, since IsInterstitial reads IsAdsShow at each request and rewarded ads do not
    // depend on it.
    if (KPDataManager* data = Data()) data->BuyAdsShow();
    HideBanner(true);
}

void AdsManager::DisplayGDPR() {
    if (!_hasDataPrivacy) {
        if (!Engine::Application::OpenURL(DATA_PRIVACY_URL)) Engine::Log::Warning("[Ads] the privacy-policy link could not be opened");
        return;
    }
    // Taken before the banner is hidden, since HideBanner(true) overwrites _bannerHide. The
    // closing step uses this copy to decide whether to show it again.
    const bool bannerShown = !_bannerHide;
    if (bannerShown) HideBanner(true);
    GdprManager* gdpr = KPMANAGER ? KPMANAGER->gdprManager().get() : nullptr;
    Engine::Ref<AdsManager> self(this);
    const auto closed = [self, bannerShown] {
        if (!self) return;
        self->InitConsent();
        if (bannerShown) {
            self->HideBanner(true);
            self->HideBanner(false);
        }
    };
    if (gdpr) gdpr->Show(closed);
    else closed();
}

// ---- analytics ----

AdData AdsManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const Engine::AdInfo& adInfo) const {
    AdData data;
    data.revenue = static_cast<float>(adInfo.revenue);
    data.country_code = Sdk().GetSdkConfiguration().countryCode;
    data.network_name = adInfo.networkName;
    data.ad_unit_id = adUnitId;
    data.network_placement = adInfo.networkPlacement;
    data.placement = adInfo.placement;
    data.creative_id = adInfo.creativeIdentifier;
    return data;
}

void AdsManager::RecordRevenue(AdList list, const std::string& adUnitId, const Engine::AdInfo& adInfo) {
    AnalyticsManager* analytics = Analytics();
    if (!analytics) return;
    // A reference into the live session, so the push below changes the record that is posted at
    // session end. GetSession opens a session if none is open.
    SessionData& session = analytics->GetSession();
    std::vector<AdData>& records = list == AdList::Banner ? session.ads_banner : list == AdList::Interstitial ? session.ads_interstitial : session.ads_rewarded;
    records.push_back(OnAdRevenuePaidEvent(adUnitId, adInfo));
    analytics->DebugSession();
}

AnalyticsManager* AdsManager::Analytics() { return KPMANAGER ? KPMANAGER->analyticsManager().get() : nullptr; }

void AdsManager::ShowMediationDebugger() { Sdk().ShowMediationDebugger(); }

}  // namespace Kappora::GameUtils
