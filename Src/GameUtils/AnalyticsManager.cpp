/*
 * Gathers one session of play into a record and posts it as JSON. Device and game facts are filled
 * in once; the session inside them is created on demand by GetSession, which other managers also
 * use to add their data. Each frame is counted as loading, ad or ad-free time. A pause or quit
 * runs SessionEnd, which works out the totals, sends the post and drops the session, and a resume
 * opens a new one.
 */
#include "GameUtils/AnalyticsManager.h"

#include <cmath>

#include "Engine/Core/Guid.h"
#include "Engine/Core/Log.h"
#include "Engine/Data/JsonRecord.h"
#include "Engine/Device/SystemInfo.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/KPConfig.h"
#include "GameUtils/KPManager.h"
#include "GameUtils/KPSecrets.h"
#include "GameUtils/MmpManager.h"
#include "GameUtils/RequestManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(AnalyticsManager)
void AnalyticsManager::Reflect(Engine::TypeBuilder<AnalyticsManager>&) {}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.4 gives 2 and 2.6 gives 3.
double AnalyticsManager::RoundHalfToEven(double x) {
    const double floor = std::floor(x);
    const double fraction = x - floor;
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double AnalyticsManager::GameTime() {
    const Engine::Clock* clock = Engine::Clock::Current();
    return clock ? clock->time() : 0.0;
}

void AnalyticsManager::FillAppData() {
    if (_appFilled) return;
    // Guards against a second fill, as both OnStart and GetSession come through here.
    _appFilled = true;
    const Engine::Ref<RequestManager> requests = KPMANAGER ? KPMANAGER->requestManager() : Engine::Ref<RequestManager>();
    // Without a request manager the device's own identifier stands in for the key, and the game
    // fields stay at their defaults.
    _appData.device_key = requests ? requests->GetDeviceKey() : Engine::SystemInfo::deviceUniqueIdentifier();
    _appData.device_advertising_id = requests ? requests->GetDeviceAdvertisingId() : "";
    _appData.device_model = Engine::SystemInfo::deviceModel();
    _appData.device_os_version = Engine::SystemInfo::operatingSystem();
    _appData.device_memory_size = Engine::SystemInfo::systemMemorySize();
    _appData.device_processor_count = Engine::SystemInfo::processorCount();
    _appData.device_processor_frequency = Engine::SystemInfo::processorFrequency();
    _appData.device_processor_type = Engine::SystemInfo::processorType();
    _appData.device_platform = requests ? requests->GetDevicePlatform() : static_cast<int>(RequestManager::e_Platforms::Android);
    if (requests) {
        _appData.game_key = requests->GetGameKey();
        _appData.game_version = requests->GetGameVersion();
        _appData.game_ab_testing = requests->GetGameAbTesting();
    }
    _appData.sdk_version = KPConfig::VERSION;
}

void AnalyticsManager::OnStart() {
    BaseManager::OnStart();
    FillAppData();
    SessionStart();
    // Lets OnPause act from now on; a pause or resume before the first start is ignored.
    _onStart = true;
}

SessionData& AnalyticsManager::GetSession() {
    // A game may start before this manager's first frame: the app record is then filled here.
    FillAppData();
    if (!_appData.session) {
        _appData.session.emplace();
        _sessionPlaytime = GameTime();
        _appData.session->key = Engine::NewGuid();
    }
    // The install's attribution record, as far as the attribution SDK has answered.
    const Engine::Ref<MmpManager> mmps = KPMANAGER ? KPMANAGER->mmpManager() : Engine::Ref<MmpManager>();
    // Copied again on each call, so an answer that arrives during the session still reaches the
    // record.
    if (mmps && mmps->tenjinManager) _appData.session->tenjin = mmps->tenjinManager->tenjinData;
    return *_appData.session;
}

void AnalyticsManager::SessionStart() {
    // The session may already be open because another manager called GetSession earlier; its key
    // and start time are then kept.
    if (_appData.session) return;
    GetSession();
    DebugSession();
}

void AnalyticsManager::OnUpdate() {
    BaseManager::OnUpdate();
    // Unscaled time is needed because AdsManager sets the time scale to 0 during full-screen ads,
    // and scaled frames would then add nothing to the ad time.
    CountFrame(Engine::Clock::Current() ? Engine::Clock::Current()->unscaledDeltaTime() : 0.0);
}

void AnalyticsManager::CountFrame(double dt) {
    // The first TIME_LOAD_NB frames count as loading and stay out of the frame rates, which slow
    // start-up frames would pull down.
    if (_timeNb < TIME_LOAD_NB) {
        _timeLoad += dt;
        ++_timeNb;
        return;
    }
    const AdsManager* ads = KPMANAGER ? KPMANAGER->adsManager().get() : nullptr;
    if (ads && (ads->rewardedVisible() || ads->interstitialVisible())) {
        _fpsAdsTime += dt;
        ++_fpsAdsNb;
    } else {
        _fpsNoAdsTime += dt;
        ++_fpsNoAdsNb;
    }
}

// Milliseconds since t, cut to a whole number: from 12.0 s to 15.5 s gives 3500.
int AnalyticsManager::GetPlaytime(double t) const { return static_cast<int>((GameTime() - t) * 1000.0); }

float AnalyticsManager::GetFps() const {
    const int frames = _fpsAdsNb + _fpsNoAdsNb;
    const double time = _fpsAdsTime + _fpsNoAdsTime;
    // Frames over seconds, rounded: 300 frames in 5.1 s are 58.8 and give 59. The zero tests avoid
    // a division by zero before any frame has been counted.
    return frames == 0 || time == 0 ? 0.0f : static_cast<float>(RoundHalfToEven(frames / time));
}

float AnalyticsManager::GetFpsNoAds() const {
    return _fpsNoAdsNb == 0 || _fpsNoAdsTime == 0 ? 0.0f : static_cast<float>(RoundHalfToEven(_fpsNoAdsNb / _fpsNoAdsTime));
}

float AnalyticsManager::GetFpsAds() const {
    return _fpsAdsNb == 0 || _fpsAdsTime == 0 ? 0.0f : static_cast<float>(RoundHalfToEven(_fpsAdsNb / _fpsAdsTime));
}

void AnalyticsManager::OnGameStarted(int level) {
    SessionData& session = GetSession();
    // A game still open when the next begins gets its playtime here and keeps the status START, as
    // it was neither won nor lost.
    if (_gameD) session.games[*_gameD].playtime = GetPlaytime(_gamePlaytime);
    GameData game;
    game.level = level;
    game.status = "START";
    _gamePlaytime = GameTime();
    session.games.push_back(game);
    // Kept as an index, not a pointer, because a later push_back may move the vector's elements.
    _gameD = session.games.size() - 1;
    ++session.nb_start;
    DebugSession();
}

void AnalyticsManager::OnGameFinished(bool win, float score) {
    if (!_gameD) return;
    SessionData& session = GetSession();
    GameData& game = session.games[*_gameD];
    game.score = score;
    game.playtime = GetPlaytime(_gamePlaytime);
    // nb_start holds games begun but not finished: after two starts and one win it is 1, with
    // nb_win at 1.
    --session.nb_start;
    if (win) {
        game.status = "WIN";
        ++session.nb_win;
    } else {
        game.status = "LOSE";
        ++session.nb_lose;
    }
    _gameD.reset();
    DebugSession();
}

void AnalyticsManager::InAppBought(const std::string& id, float price, const std::string& isoCountryCode) {
    GetSession().inApps.push_back({id, price, isoCountryCode});
}

void AnalyticsManager::AddEvent(const std::string& name) {
    GetSession().events.Add(name);
    DebugSession();
}

void AnalyticsManager::SessionEnd() {
    // With nothing open there is nothing to send, so a quit that follows a pause does not post the
    // same session twice.
    if (!_appData.session) return;
    const Engine::Ref<RequestManager> requests = KPMANAGER ? KPMANAGER->requestManager() : Engine::Ref<RequestManager>();
    if (requests) _appData.device_advertising_id = requests->GetDeviceAdvertisingId();
    SessionData& session = GetSession();
    session.is_first = KPMANAGER && KPMANAGER->IsFirstTimeAppLaunched();
    session.playtime = GetPlaytime(_sessionPlaytime);
    // These times are rounded to whole seconds, whereas playtime is in milliseconds.
    session.time_load = static_cast<int>(RoundHalfToEven(_timeLoad));
    session.time_ads = static_cast<int>(RoundHalfToEven(_fpsAdsTime));
    session.time_no_ads = static_cast<int>(RoundHalfToEven(_fpsNoAdsTime));
    session.fps = static_cast<int>(GetFps());
    session.fps_ads = static_cast<int>(GetFpsAds());
    session.fps_no_ads = static_cast<int>(GetFpsNoAds());
    session.app_tracking_status = "";
    session.push_notif_status = "";
    // A playtime of 0 marks a last game that is still running; it is credited with the time up to
    // now.
    if (!session.games.empty() && session.games.back().playtime == 0) session.games.back().playtime = GetPlaytime(_gamePlaytime);

    // The JSON is built from the record, so this must come before the session is reset. The log
    // line must too, since GetSessionJson would otherwise open a fresh session.
    if (requests) _lastPost = requests->SendPost(requests->GetUrlEmpty("analytics/session"), GetAppJson());
    DebugSession();
    _appData.session.reset();
    // The index points into the games of the session just dropped and must go with it, or it would
    // be used on the new session's empty list.
    _gameD.reset();
}

void AnalyticsManager::OnPause(bool paused) {
    BaseManager::OnPause(paused);
    if (!_onStart) return;
    if (paused) SessionEnd();
    else SessionStart();
}

void AnalyticsManager::OnQuit() {
    BaseManager::OnQuit();
    SessionEnd();
    // On the desktop most sessions end with a quit: give the last post a moment to arrive instead
    // of losing it with the process.
    if (_lastPost && !_lastPost->isDone())
        Engine::Runtime::Current().Service<Engine::HttpClient>().FinishBeforeQuit(_lastPost, QUIT_WAIT_SECONDS);
}

std::string AnalyticsManager::GetAppJson() const { return Engine::ToJson(_appData); }

std::string AnalyticsManager::GetSessionJson() { return Engine::ToJson(GetSession()); }

void AnalyticsManager::DebugSession() {
    // The text is masked before it is logged, because the session record is written out whole.
    if (SHOW_DEBUG) Engine::Log::Info("DebugSession " + KPSecrets::MaskedForLog(GetSessionJson()));
}

}  // namespace Kappora::GameUtils
