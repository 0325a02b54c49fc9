#include "GameUtils/KPManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Data/Prefs.h"
#include "Engine/Scene/Runtime.h"
#include "GameUtils/AdsManager.h"
#include "GameUtils/I18nManager.h"
#include "GameUtils/InAppManager.h"
#include "GameUtils/KPDataManager.h"
#include "GameUtils/NoInternetManager.h"
#include "GameUtils/SettingManager.h"
#include "GameUtils/SoundManager.h"
#include "GameUtils/VibrationManager.h"

namespace Kappora::GameUtils {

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
    // The services of later work (A/B testing, analytics, social, consent, attribution,
    // notifications, rate popup, requests) join this list as they arrive; until then their
    // properties stay empty.
    _adsManager = Engine::Ref<AdsManager>(GetComponentInChildren<AdsManager>());
    _inAppManager = Engine::Ref<InAppManager>(GetComponentInChildren<InAppManager>());
    _noInternetManager = Engine::Ref<NoInternetManager>(GetComponentInChildren<NoInternetManager>());
    _settingManager = Engine::Ref<SettingManager>(GetComponentInChildren<SettingManager>(true));  // its panel starts hidden
    _dataManager = Engine::Ref<KPDataManager>(GetComponentInChildren<KPDataManager>());
    _i18nManager = Engine::Ref<I18nManager>(GetComponentInChildren<I18nManager>());
    _soundManager = Engine::Ref<SoundManager>(GetComponentInChildren<SoundManager>());
    _vibrationManager = Engine::Ref<VibrationManager>(GetComponentInChildren<VibrationManager>());
}

void KPManager::Increment(const std::string& rawKey) { Engine::Prefs::SetInt(rawKey, Engine::Prefs::GetInt(rawKey, 0) + 1); }

void KPManager::OnGameStarted(int level) {
    if (_hasGameStarted) return;
    _hasGameStarted = true;
    // Analytics opens its game record here once it exists (analyticsManager.OnGameStarted(level)).
    (void)level;
    Increment(PLAYER_GAME_COUNT);
}

void KPManager::OnGameFinished(bool levelComplete, float score) {
    if (!_hasGameStarted) return;
    _hasGameStarted = false;
    // Analytics closes its game record here once it exists (analyticsManager.OnGameFinished(levelComplete, score)).
    (void)levelComplete;
    (void)score;
}

bool KPManager::IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }
int KPManager::GetPlayerLaunchCount() const { return Engine::Prefs::GetInt(PLAYER_LAUNCH_COUNT, 0); }

}  // namespace Kappora::GameUtils
