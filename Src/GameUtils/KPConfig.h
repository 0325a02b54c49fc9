#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Asset.h"
#include "Engine/Core/Type.h"

namespace Kappora::GameUtils {

// The services' authored settings: backend key, feature switches, advertisement unit ids and
// SDK identifiers. Packaged as the data asset "KPConfigData".
class KPConfig : public Engine::Asset {
    ENGINE_OBJECT(KPConfig, Engine::Asset)

    inline static const std::string VERSION = "1.20.0";

    struct Notification {
        std::string key;
        std::string title;
        std::string message;
        int minutes = 0;
        bool repeats = false;
        bool optionAlert = false;
        bool optionSound = false;
        bool optionBadge = false;
        int numberBadge = 0;
        static void Reflect(Engine::StructBuilder<Notification>& b);
    };

    // The records of the settings import from the maker's backend.
    struct ApplovinAdUnitsOsData {
        std::string interstitial, rewarded, banner;
        static void Reflect(Engine::StructBuilder<ApplovinAdUnitsOsData>& b);
    };
    struct ApplovinAdUnitsData {
        ApplovinAdUnitsOsData ios, android;
        static void Reflect(Engine::StructBuilder<ApplovinAdUnitsData>& b);
    };
    struct ApplovinData {
        ApplovinAdUnitsData adunits;
        static void Reflect(Engine::StructBuilder<ApplovinData>& b);
    };
    struct AdjustMmpData {
        bool active = false;
        std::string app_token;
        static void Reflect(Engine::StructBuilder<AdjustMmpData>& b);
    };
    struct MmpData {
        bool active = false;
        static void Reflect(Engine::StructBuilder<MmpData>& b);
    };
    struct MmpsData {
        AdjustMmpData adjust;
        MmpData tenjin;
        static void Reflect(Engine::StructBuilder<MmpsData>& b);
    };
    struct InfosData {
        std::string key, name, android_key, ios_key, facebook_app_id, admob_android_app_id, admob_ios_app_id, google_services_ios,
            google_services_android;
        ApplovinData applovin;
        MmpsData mmps;
        static void Reflect(Engine::StructBuilder<InfosData>& b);
    };
    // One fact of the attribution SDK's deferred deep-link answer.
    struct DeeplinkEntry {
        std::string key, value;
        static void Reflect(Engine::StructBuilder<DeeplinkEntry>& b);
    };
    struct DataData {
        InfosData data;
        static void Reflect(Engine::StructBuilder<DataData>& b);
    };

    std::string gameKpId;
    bool Vibration = false;
    bool VibrationDebugLog = false;
    bool SoundEffect = false;
    bool SoundMusic = false;
    std::string InAppRemoveAds;
    bool InAppRemoveAdsCanRemoveInBanner = false;
    std::vector<std::string> InAppConsumables;
    bool NotifAuthorizationAlert = true;
    bool NotifAuthorizationBadge = true;
    bool NotifAuthorizationSound = true;
    std::vector<Notification> NotificationsAuto;
    int ABVersion = 1;
    std::string ABForcedSample;
    std::vector<std::string> ABSamples;
    bool RateBoxShow = false;
    bool BannerDisplayOnInit = true;
    float InterstitialInterval = 20.0f;
    std::string Name;
    std::string FbAppId;
    std::string appleId;
    bool MmpAdjust = true;
    std::string MmpAdjustAppToken;
    bool MmpTenjin = true;
    // What the desktop's attribution SDK answers for the install's deferred deep link.
    std::vector<DeeplinkEntry> TenjinDeeplinkAnswer;
    std::string AdMobAndroidAppId;
    std::string AdMobIosAppId;
    std::string IosInterstitial, IosRewarded, IosBanner;
    std::string AndroidInterstitial, AndroidRewarded, AndroidBanner;
    // The maker's backend: production and development base URLs (scheme, host, then "/v", the
    // API version follows) and whether requests go to the development one. An empty base makes
    // every request to it fail at once without sending anything.
    std::string RequestUrlProd;
    std::string RequestUrlDev = "http://127.0.0.1:8787/v";
    bool RequestDevMode = false;
    // The maker's privacy-policy page, opened when the consent dialog does not apply.
    std::string DataPrivacyUrl;
    // The privacy-policy link of each advertising and measurement partner, by the partner's label.
    struct PrivacyLink {
        std::string label;
        std::string link;
        static void Reflect(Engine::StructBuilder<PrivacyLink>& b);
    };
    std::vector<PrivacyLink> PrivacyLinks;
    // The label of the further advertising network among the consent dialog's partners.
    std::string PrivacyOtherNetwork;

    // The link of a partner's privacy policy, "" when none is set.
    std::string GetPrivacyLink(const std::string& label) const;

    // The platform's unique device identifier.
    std::string deviceKey() const;

    // The packaged settings asset "KPConfigData", or nullptr when it is missing.
    static std::shared_ptr<KPConfig> Create();
    static void LogWarning(const std::string& msg);
    bool HasInApps() const;
    std::string GetAndroidId() const;

    // Copies a settings import answer into the asset (nothing when its name is empty).
    void ApplyImport(const DataData& imported);
};

}  // namespace Kappora::GameUtils
