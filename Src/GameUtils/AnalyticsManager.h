#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Engine/Net/HttpRequest.h"
#include "GameUtils/AppData.h"
#include "GameUtils/BaseManager.h"

namespace Kappora::GameUtils {

// Measures each app session (launch or resume to pause or quit) and posts it to the backend as
// one JSON document when it ends: the device and game, load time, frame rates with and without
// advertisements, the games played, advertisement events and revenue, purchases, attribution.
// At quit the program waits up to QUIT_WAIT_SECONDS for the latest post (the quit's own, or a
// pause's still on its way).
class AnalyticsManager : public BaseManager {
    ENGINE_OBJECT(AnalyticsManager, BaseManager)

    // When true, every change of the session is logged as "DebugSession " and its JSON.
    inline static bool SHOW_DEBUG = false;
    static constexpr int TIME_LOAD_NB = 10;
    static constexpr double QUIT_WAIT_SECONDS = 2.0;

    void OnGameStarted(int level = 1);
    void OnGameFinished(bool win, float score = 0.0f);
    void InAppBought(const std::string& id, float price, const std::string& isoCountryCode);
    void InterstitialShow() { AddEvent("interstitial_show"); }
    void InterstitialClick() { AddEvent("interstitial_click"); }
    void RewardedShow() { AddEvent("rewarded_show"); }
    void RewardedClick() { AddEvent("rewarded_click"); }
    void BannerShow() { AddEvent("banner_show"); }
    void BannerClick() { AddEvent("banner_click"); }

    // The current session, created when there is none.
    SessionData& GetSession();
    bool HasSession() const { return _appData.session.has_value(); }
    void SessionStart();
    void SessionEnd();
    // Milliseconds of game time since t (seconds), truncated toward zero.
    int GetPlaytime(double t) const;
    float GetFps() const;
    float GetFpsNoAds() const;
    float GetFpsAds() const;
    std::string GetAppJson() const;
    std::string GetSessionJson();
    void DebugSession();

    // The per-frame accounting of one frame of realSeconds: load time for the first
    // TIME_LOAD_NB frames, then frame time with or without a full-screen advertisement.
    void CountFrame(double realSeconds);

    // x rounded to the nearest whole number, halves to the even one.
    static double RoundHalfToEven(double x);

protected:
    void OnStart() override;  // builds the app record and opens the first session
    void OnUpdate() override;  // load time and frame-rate accounting
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void AddEvent(const std::string& name);
    void FillAppData();
    static double GameTime();

    bool _onStart = false;
    bool _appFilled = false;
    AppData _appData;
    std::optional<size_t> _gameD;  // the open game record, by its place in the session's games
    double _gamePlaytime = 0;
    double _sessionPlaytime = 0;
    double _timeLoad = 0;
    int _timeNb = 0;
    double _fpsNoAdsTime = 0;
    int _fpsNoAdsNb = 0;
    double _fpsAdsTime = 0;
    int _fpsAdsNb = 0;
    std::shared_ptr<Engine::HttpRequest> _lastPost;  // the latest session post, waited for at quit
};

}  // namespace Kappora::GameUtils
