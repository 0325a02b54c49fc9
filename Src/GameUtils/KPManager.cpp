#include "GameUtils/KPManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Scene/Runtime.h"
#include "GameUtils/ABTestingManager.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/AnalyticsManager.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/NoInternetManager.h"
#include "GameUtils/RequestManager.h"
#include "GameUtils/SettingManager.h"
#include "GameUtils/SoundManager.h"
#include "GameUtils/VibrationManager.h"
// Services that arrive with later work are collected as soon as their header exists; until then
// their properties stay empty.
#if __has_include("GameUtils/FBManager.h")
#include "GameUtils/FBManager.h"
#endif
#if __has_include("GameUtils/GdprManager.h")
#include "GameUtils/GdprManager.h"
#endif
#if __has_include("GameUtils/MmpManager.h")
#include "GameUtils/MmpManager.h"
#endif
#if __has_include("GameUtils/PushNotificationManager.h")
#include "GameUtils/PushNotificationManager.h"
#endif
#if __has_include("GameUtils/RateManager.h")
#include "GameUtils/RateManager.h"
#endif

namespace Kappora::GameUtils {
namespace {

template <class T>
concept Defined = requires { sizeof(T); };

// The first behaviour of type T on root's object or its descendants; empty while T does not exist.
template <class T>
void Collect(const KPManager& root, Engine::Ref<T>& slot, bool includeInactive = false) {
    if constexpr (Defined<T>) slot = Engine::Ref<T>(root.GetComponentInChildren<T>(includeInactive));
}

}  // namespace

ENGINE_REGISTER(KPManager)
void KPManager::Reflect(Engine::TypeBuilder<KPManager>& t) { t.Field("kpConfig", &KPManager::kpConfig); }

Engine::Ref<KPManager> KPManager::instance;

void KPManager::OnCreate() {
    if (instance && instance.get() != this) {
        // A level that carries another copy of the root: the copy goes before it counts or
        // registers anything. Deactivating it first keeps its children from starting.
        gameObject().SetActive(false);
        Engine::Destroy(&gameObject());
        return;
    }
    instance = Engine::Ref<KPManager>(this);
    BaseManager::OnCreate();
    if (!gameObject().parent()) Engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    CollectManagers();
    Increment(PLAYER_LAUNCH_COUNT);
    Engine::Log::Info("KPManager : Initialize !");
}

void KPManager::CollectManagers() {
    Collect(*this, _abTestingManager);
    Collect(*this, _adsManager);
    Collect(*this, _analyticsManager);
    Collect(*this, _fbManager);
    Collect(*this, _gdprManager);
    Collect(*this, _i18nManager);
    Collect(*this, _inAppManager);
    Collect(*this, _mmpManager);
    Collect(*this, _noInternetManager);
    Collect(*this, _pushNotificationManager);
    Collect(*this, _rateManager);
    Collect(*this, _requestManager);
    Collect(*this, _settingManager, true);  // its panel starts hidden
    Collect(*this, _soundManager);
    Collect(*this, _vibrationManager);
    Collect(*this, _dataManager);
}

void KPManager::Increment(const std::string& rawKey) { Engine::Prefs::SetInt(rawKey, Engine::Prefs::GetInt(rawKey, 0) + 1); }

void KPManager::OnGameStarted(int level) {
    if (_hasGameStarted) return;
    _hasGameStarted = true;
    if (_analyticsManager) _analyticsManager->OnGameStarted(level);
    Increment(PLAYER_GAME_COUNT);
}

void KPManager::OnGameFinished(bool levelComplete, float score) {
    if (!_hasGameStarted) return;
    _hasGameStarted = false;
    if (_analyticsManager) _analyticsManager->OnGameFinished(levelComplete, score);
}

bool KPManager::IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }
int KPManager::GetPlayerLaunchCount() const { return Engine::Prefs::GetInt(PLAYER_LAUNCH_COUNT, 0); }

}  // namespace Kappora::GameUtils
