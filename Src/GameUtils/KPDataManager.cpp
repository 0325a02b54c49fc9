/*
 * Implements each setting as a thin read or write of one key in the base class's store, keeping no
 * copy in memory here. Getters supply a fallback for a key that was never written, so the first
 * launch needs no setup beyond the timestamp that OnCreate stores. Toggles and counters read
 * through their own getter first, so they start from the same fallback.
 */
#include "GameUtils/KPDataManager.h"

#include <chrono>

namespace Kappora::GameUtils {

ENGINE_REGISTER(KPDataManager)
void KPDataManager::Reflect(Engine::TypeBuilder<KPDataManager>&) {}

void KPDataManager::OnCreate() {
    ADataManager::OnCreate();
    // The key test keeps the first value: without it every launch would reset the time that
    // GetDiffTimestamp measures from.
    if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

int KPDataManager::GetTimestamp() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<int>(ms / 1000);
}

// Seconds since the stored first launch: stored 1000 and now 4600 gives 3600. Before OnCreate has
// stored a time, the fallback 0 makes this the full Unix time.
int KPDataManager::GetDiffTimestamp() const { return GetTimestamp() - GetInt(TIMESTAMP, 0); }
std::string KPDataManager::GetAdvertisingId() const { return GetString(ADVERTISING_ID, ""); }
void KPDataManager::SetAdvertisingId(const std::string& id) { SetString(ADVERTISING_ID, id); }

// Only 1 reads as on. With nothing stored the default 1 applies, so the first toggle writes 0.
bool KPDataManager::GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
void KPDataManager::ToggleVibration() { SetInt(VIBRATION, GetVibration() ? 0 : 1); }
bool KPDataManager::GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
void KPDataManager::ToggleSoundEffect() { SetInt(SOUNDEFFECT, GetSoundEffect() ? 0 : 1); }
bool KPDataManager::GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
void KPDataManager::ToggleSoundMusic() { SetInt(SOUNDMUSIC, GetSoundMusic() ? 0 : 1); }

bool KPDataManager::GetAdsShow() const { return GetInt(ADSSHOW, 1) == 1; }
void KPDataManager::BuyAdsShow() { SetInt(ADSSHOW, 0); }

void KPDataManager::SetLanguage(const std::string& lang) { SetString(LANGUAGE, lang); }
// The fallback hides whether a language was ever chosen; HasLanguage tells the two cases apart.
std::string KPDataManager::GetLanguage() const { return GetString(LANGUAGE, "EN"); }
bool KPDataManager::HasLanguage() const { return HasKey(LANGUAGE); }

void KPDataManager::SetGdprAds(bool consent) { SetBool(GDPR_ADS, consent); }
bool KPDataManager::GetGdprAds() const { return GetBool(GDPR_ADS, true); }
void KPDataManager::SetGdprAnalytics(bool analytics) { SetBool(GDPR_ANALYTICS, analytics); }
bool KPDataManager::GetGdprAnalytics() const { return GetBool(GDPR_ANALYTICS, true); }

int KPDataManager::GetInterstitialsNb() const { return GetInt(INTERSTITIALS_NB, 0); }
void KPDataManager::IncrementInterstitialsNb() { SetInt(INTERSTITIALS_NB, GetInterstitialsNb() + 1); }
int KPDataManager::GetRewardedsNb() const { return GetInt(REWARDEDS_NB, 0); }
void KPDataManager::IncrementRewardedsNb() { SetInt(REWARDEDS_NB, GetRewardedsNb() + 1); }

}  // namespace Kappora::GameUtils
