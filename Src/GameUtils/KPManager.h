/*
 * Declares the root object through which game code reaches every service and reports the start and
 * end of play. On creation it claims the shared instance, finds the sub-managers among its own
 * object and descendants, and counts the launch. Start and finish reports then pass through one
 * flag that pairs them before analytics hears of them. The launch and game counters live in
 * Engine::Prefs, not in KPDataManager.
 */
#pragma once
#include <memory>
#include <string>

#include "GameUtils/BaseManager.h"
#include "GameUtils/KPConfig.h"

namespace Kappora::GameUtils {

// Forward declarations are enough for the references held below and keep the services' headers out
// of this one. Code that calls into a service must include that service's own header.
class ABTestingManager;
class AdsManager;
class AnalyticsManager;
class FBManager;
class GdprManager;
class I18nManager;
class InAppManager;
class MmpManager;
class NoInternetManager;
class PushNotificationManager;
class RateManager;
class RequestManager;
class SettingManager;
class SoundManager;
class VibrationManager;
class KPDataManager;

// The services root: one per process, it survives level changes, counts launches and started
// games, hears of game starts and ends, and gives the game its sub-managers.
class KPManager : public BaseManager {
    ENGINE_OBJECT(KPManager, BaseManager)

    static Engine::Ref<KPManager> instance;
    // Raw Prefs keys for the two counters; renaming one restarts its count from 0.
    inline static const std::string PLAYER_LAUNCH_COUNT = "KP_PLAYER_LAUNCH_COUNT";
    inline static const std::string PLAYER_GAME_COUNT = "KP_PLAYER_GAME_COUNT";

    // Filled through the reflected "kpConfig" field rather than loaded by this class, so it can be
    // null and users such as InAppManager test it first.
    std::shared_ptr<KPConfig> kpConfig;

    // Ignored while a game is already running: calls with level 3 and then 4, with no finish
    // between, count one game, and analytics hears only of level 3.
    void OnGameStarted(int level);
    // Ignored unless a game was started. It clears the flag, which lets the next start be counted.
    void OnGameFinished(bool levelComplete, float score = 0.0f);
    bool HasGameStarted() const { return _hasGameStarted; }
    // True during the whole first session, because OnCreate raises the count from 0 to 1. Asked
    // before that, it gives false.
    bool IsFirstTimeAppLaunched() const;
    int GetPlayerLaunchCount() const;

    // The references below are empty until OnCreate has run, and stay empty for a service that is
    // not found, so test each one before use.
    const Engine::Ref<ABTestingManager>& abTestingManager() const { return _abTestingManager; }
    const Engine::Ref<AdsManager>& adsManager() const { return _adsManager; }
    const Engine::Ref<AnalyticsManager>& analyticsManager() const { return _analyticsManager; }
    const Engine::Ref<FBManager>& fbManager() const { return _fbManager; }
    const Engine::Ref<GdprManager>& gdprManager() const { return _gdprManager; }
    const Engine::Ref<I18nManager>& i18nManager() const { return _i18nManager; }
    const Engine::Ref<InAppManager>& inAppManager() const { return _inAppManager; }
    const Engine::Ref<MmpManager>& mmpManager() const { return _mmpManager; }
    const Engine::Ref<NoInternetManager>& noInternetManager() const { return _noInternetManager; }
    const Engine::Ref<PushNotificationManager>& pushNotificationManager() const { return _pushNotificationManager; }
    const Engine::Ref<RateManager>& rateManager() const { return _rateManager; }
    const Engine::Ref<RequestManager>& requestManager() const { return _requestManager; }
    const Engine::Ref<SettingManager>& settingManager() const { return _settingManager; }
    const Engine::Ref<SoundManager>& soundManager() const { return _soundManager; }
    const Engine::Ref<VibrationManager>& vibrationManager() const { return _vibrationManager; }
    const Engine::Ref<KPDataManager>& dataManager() const { return _dataManager; }

protected:
    void OnCreate() override;

private:
    // Called once, from OnCreate; a manager added under the root later is not picked up.
    void CollectManagers();
    static void Increment(const std::string& rawKey);

    bool _hasGameStarted = false;
    Engine::Ref<ABTestingManager> _abTestingManager;
    Engine::Ref<AdsManager> _adsManager;
    Engine::Ref<AnalyticsManager> _analyticsManager;
    Engine::Ref<FBManager> _fbManager;
    Engine::Ref<GdprManager> _gdprManager;
    Engine::Ref<I18nManager> _i18nManager;
    Engine::Ref<InAppManager> _inAppManager;
    Engine::Ref<MmpManager> _mmpManager;
    Engine::Ref<NoInternetManager> _noInternetManager;
    Engine::Ref<PushNotificationManager> _pushNotificationManager;
    Engine::Ref<RateManager> _rateManager;
    Engine::Ref<RequestManager> _requestManager;
    Engine::Ref<SettingManager> _settingManager;
    Engine::Ref<SoundManager> _soundManager;
    Engine::Ref<VibrationManager> _vibrationManager;
    Engine::Ref<KPDataManager> _dataManager;
};

}  // namespace Kappora::GameUtils
