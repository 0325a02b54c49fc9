/*
 * Gives the services named accessors over ADataManager's keyed store, so that callers need neither
 * the key strings nor the fallbacks. On/off switches are kept as the integers 0 and 1, while the
 * consent answers go through the boolean calls. OnCreate has to run before the elapsed time means
 * anything.
 */
#pragma once
#include <string>

#include "Framework/ADataManager.h"

namespace Kappora::GameUtils {

// The services layer's persisted state: advertising id, switches, ads shown, language, consent,
// advertisement counters and the first-launch time.
class KPDataManager : public ADataManager {
    ENGINE_OBJECT(KPDataManager, ADataManager)

    KPDataManager() : ADataManager("", 1) {}

    // These strings are the keys under which values are saved. Changing one makes the getters miss
    // what an earlier run stored and return their fallback.
    inline static const std::string ADVERTISING_ID = "ADVERTISING_ID";
    inline static const std::string VIBRATION = "VIBRATION";
    inline static const std::string SOUNDEFFECT = "SOUNDEFFECT";
    inline static const std::string SOUNDMUSIC = "SOUNDMUSIC";
    inline static const std::string ADSSHOW = "ADSSHOW";
    inline static const std::string LANGUAGE = "LANGUAGE";
    inline static const std::string GDPR_ADS = "GDPR_ADS";
    inline static const std::string GDPR_ANALYTICS = "GDPR_ANALYTICS";
    inline static const std::string INTERSTITIALS_NB = "INTERSTITIALS_NB";
    inline static const std::string REWARDEDS_NB = "REWARDEDS_NB";
    inline static const std::string TIMESTAMP = "TIMESTAMP";
    // Used only while the key is absent; changing a default does not affect a player who has
    // already toggled that switch.
    static constexpr int DEFAULT_VIBRATION = 1;
    static constexpr int DEFAULT_SOUNDEFFECT = 1;
    static constexpr int DEFAULT_SOUNDMUSIC = 1;

    // Unix time in whole seconds.
    static int GetTimestamp();
    // Seconds elapsed since the recorded first launch, going by the system clock, so a changed
    // device clock shifts the result.
    int GetDiffTimestamp() const;
    std::string GetAdvertisingId() const;
    void SetAdvertisingId(const std::string& id);
    bool GetVibration() const;
    void ToggleVibration();
    bool GetSoundEffect() const;
    void ToggleSoundEffect();
    bool GetSoundMusic() const;
    void ToggleSoundMusic();
    bool GetAdsShow() const;
    // Writes the "ads off" value 0; no method of this class sets it back to 1.
    void BuyAdsShow();
    void SetLanguage(const std::string& lang);
    std::string GetLanguage() const;
    bool HasLanguage() const;
    void SetGdprAds(bool consent);
    bool GetGdprAds() const;
    void SetGdprAnalytics(bool analytics);
    bool GetGdprAnalytics() const;
    int GetInterstitialsNb() const;
    void IncrementInterstitialsNb();
    int GetRewardedsNb() const;
    void IncrementRewardedsNb();

protected:
    void OnCreate() override;  // records the first-launch time once per install
};

}  // namespace Kappora::GameUtils
