#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/Sdk/AdMediation.h"
#include "Engine/Sdk/TestAdBanner.h"
#include "Engine/Sdk/TestAdDebugger.h"
#include "Engine/Sdk/TestAdScreen.h"
#include "Engine/Sdk/TestAdNetworkSettings.h"

namespace Engine {

class Button;

// The desktop mediation SDK: a test network that behaves like a real one in test mode. It starts
// after a delay with a configuration from its settings, fills or fails loads by chance (seeded),
// shows interstitial and rewarded advertisements as a full-screen test overlay above the game
// (a countdown, a close button after the minimum time, the reward at the watch time), the banner
// as a strip at the bottom, pays a test revenue for each display and offers the mediation
// debugger. Its clock is real time: advertisements run on while game time is frozen.
// Headless runs use it the same way: the overlays are scene objects that are simply not drawn.
class TestAdNetwork final : public AdMediation {
public:
    enum class Format { Banner, Interstitial, Rewarded };
    enum class UnitState { None, Loading, Ready, Showing };

    TestAdNetwork();
    ~TestAdNetwork() override;

    // Replaces the settings (before start-up for the start-up values to count); reseeds.
    void settings(std::shared_ptr<const TestAdNetworkSettings> value);
    const TestAdNetworkSettings& settings() const { return *_settings; }

    void SetSdkKey(const std::string& key) override { _hasKey = !key.empty(); }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return _initialized; }
    AdSdkConfiguration GetSdkConfiguration() const override { return _configuration; }

    void SetHasUserConsent(bool consent) override { _hasUserConsent = consent; }
    void SetIsAgeRestrictedUser(bool restricted) override { _ageRestricted = restricted; }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void LoadInterstitial(const std::string& adUnitId) override { Load(Format::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(Format::Interstitial, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId) override { Show(Format::Interstitial, adUnitId); }

    void LoadRewardedAd(const std::string& adUnitId) override { Load(Format::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(Format::Rewarded, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(Format::Rewarded, adUnitId); }

    void ShowMediationDebugger() override;

    // The overlays' labels by key, so that the game can show them in the player's language:
    // "TESTAD_INTERSTITIAL", "TESTAD_REWARDED", "TESTAD_BANNER" (titles), "TESTAD_NOTICE",
    // "TESTAD_SKIP" and "TESTAD_CLOSE" (the close button of each format), "TESTAD_NO_REWARD" and
    // "TESTAD_REWARD_EARNED". An answer that is empty or the key itself leaves the English label.
    using Labels = std::function<std::string(const std::string& key)>;
    void labels(Labels value) { _labels = std::move(value); }

    void OnUpdate() override;

    // What is on screen, for the desktop program's automation and state dump, and for tests.
    bool fullscreenShown() const { return _screen.shown(); }
    // "interstitial", "rewarded" or "" when no full-screen advertisement is on screen.
    std::string fullscreenFormat() const;
    // The rewarded advertisement on screen has granted its reward.
    bool fullscreenRewardEarned() const;
    // The close button of the full-screen advertisement, while it can be pressed; else nullptr.
    Button* closeButton() const { return _screen.closeButton(); }
    // The advertisement itself (a press on it is a click on the advertisement).
    Button* fullscreenBody() const { return _screen.body(); }
    bool bannerShown() const { return _banner.shown(); }
    Button* bannerButton() const { return _banner.button(); }
    bool debuggerShown() const { return _debugger.shown(); }
    Button* debuggerCloseButton() const { return _debugger.closeButton(); }
    std::string debuggerListing() const { return _debugger.listing(); }
    bool hasUserConsent() const { return _hasUserConsent; }
    bool ageRestricted() const { return _ageRestricted; }
    const std::string& userId() const { return _userId; }
    UnitState unitState(const std::string& adUnitId) const;

    static const char* FormatName(Format format);
    static const char* StateName(UnitState state);

private:
    struct Unit {
        Format format = Format::Interstitial;
        UnitState state = UnitState::None;
        double timer = 0;    // seconds left of the load in progress
        double shownFor = 0; // seconds on screen
        bool rewarded = false;
        int creative = 0;
        bool bannerVisible = false;
    };

    void Load(Format format, const std::string& adUnitId);
    bool IsReady(Format format, const std::string& adUnitId) const;
    void Show(Format format, const std::string& adUnitId);
    void Close();
    void ClickFullscreen();
    void FinishLoad(const std::string& adUnitId, Unit& unit);
    AdSdkConfiguration::ConsentDialogState ConsentState() const { return _settings->consentDialogState; }
    AdInfo Info(const std::string& adUnitId, const Unit& unit) const;
    FullscreenEvents& Events(Format format);
    float Chance();
    void Post(std::function<void()> notification) { _queue.push_back(std::move(notification)); }
    std::vector<TestAdDebugger::Row> DebuggerRows() const;
    std::string Label(const std::string& key, const char* english) const;

    std::shared_ptr<const TestAdNetworkSettings> _settings;
    RandomStream _random;
    bool _hasKey = false;
    std::string _userId;
    bool _initializing = false;
    double _initTimer = 0;
    bool _initialized = false;
    AdSdkConfiguration _configuration;
    bool _hasUserConsent = false;
    bool _ageRestricted = false;
    std::map<std::string, Unit> _units;
    std::string _shownUnit;  // the full-screen advertisement on screen
    int _creatives = 0;
    std::vector<std::function<void()>> _queue;
    Labels _labels;
    TestAdScreen _screen;
    TestAdBanner _banner;
    TestAdDebugger _debugger;
};

}  // namespace Engine
