/*
 * Binds the settings asset to the engine's reflection and answers the few questions that need more
 * than a field read. Each Reflect lists one record's members by name, and the import records nest
 * down to the ad unit ids. ApplyImport flattens such a nested answer into the asset's own fields,
 * leaving the settings that the answer does not carry as they were. Create fetches the packaged
 * asset, while LogWarning is static so that code holding no settings object, such as the key
 * checks in KPSecrets, can report through it.
 */
#include "GameUtils/KPConfig.h"

#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Device/Application.h"
#include "Engine/Device/SystemInfo.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(KPConfig)
void KPConfig::Reflect(Engine::TypeBuilder<KPConfig>& t) {
    // Every per-object setting is listed here by hand, so a new member has to be added to this
    // chain as well before reflection knows of it. VERSION is a static constant and stays out. The
    // strings are independent of the C++ names: renaming a member leaves its reflected name as it
    // was.
    t.Field("gameKpId", &KPConfig::gameKpId)
        .Field("Vibration", &KPConfig::Vibration)
        .Field("VibrationDebugLog", &KPConfig::VibrationDebugLog)
        .Field("SoundEffect", &KPConfig::SoundEffect)
        .Field("SoundMusic", &KPConfig::SoundMusic)
        .Field("InAppRemoveAds", &KPConfig::InAppRemoveAds)
        .Field("InAppRemoveAdsCanRemoveInBanner", &KPConfig::InAppRemoveAdsCanRemoveInBanner)
        .Field("InAppConsumables", &KPConfig::InAppConsumables)
        .Field("NotifAuthorizationAlert", &KPConfig::NotifAuthorizationAlert)
        .Field("NotifAuthorizationBadge", &KPConfig::NotifAuthorizationBadge)
        .Field("NotifAuthorizationSound", &KPConfig::NotifAuthorizationSound)
        .Field("NotificationsAuto", &KPConfig::NotificationsAuto)
        .Field("ABVersion", &KPConfig::ABVersion)
        .Field("ABForcedSample", &KPConfig::ABForcedSample)
        .Field("ABSamples", &KPConfig::ABSamples)
        .Field("RateBoxShow", &KPConfig::RateBoxShow)
        .Field("BannerDisplayOnInit", &KPConfig::BannerDisplayOnInit)
        .Field("InterstitialInterval", &KPConfig::InterstitialInterval)
        .Field("Name", &KPConfig::Name)
        .Field("FbAppId", &KPConfig::FbAppId)
        .Field("appleId", &KPConfig::appleId)
        .Field("MmpAdjust", &KPConfig::MmpAdjust)
        .Field("MmpAdjustAppToken", &KPConfig::MmpAdjustAppToken)
        .Field("MmpTenjin", &KPConfig::MmpTenjin)
        .Field("TenjinDeeplinkAnswer", &KPConfig::TenjinDeeplinkAnswer)
        .Field("AdMobAndroidAppId", &KPConfig::AdMobAndroidAppId)
        .Field("AdMobIosAppId", &KPConfig::AdMobIosAppId)
        .Field("IosInterstitial", &KPConfig::IosInterstitial)
        .Field("IosRewarded", &KPConfig::IosRewarded)
        .Field("IosBanner", &KPConfig::IosBanner)
        .Field("AndroidInterstitial", &KPConfig::AndroidInterstitial)
        .Field("AndroidRewarded", &KPConfig::AndroidRewarded)
        .Field("AndroidBanner", &KPConfig::AndroidBanner)
        .Field("RequestUrlProd", &KPConfig::RequestUrlProd)
        .Field("RequestUrlDev", &KPConfig::RequestUrlDev)
        .Field("RequestDevMode", &KPConfig::RequestDevMode)
        .Field("DataPrivacyUrl", &KPConfig::DataPrivacyUrl)
        .Field("PrivacyLinks", &KPConfig::PrivacyLinks)
        .Field("PrivacyOtherNetwork", &KPConfig::PrivacyOtherNetwork);
}

void KPConfig::PrivacyLink::Reflect(Engine::StructBuilder<PrivacyLink>& b) {
    b.Field("label", &PrivacyLink::label).Field("link", &PrivacyLink::link);
}

// Scans in list order with an exact, case-sensitive comparison. When two entries share a label the
// first one wins, and a partner whose entry has an empty link looks the same to the caller as one
// with no entry.
std::string KPConfig::GetPrivacyLink(const std::string& label) const {
    for (const PrivacyLink& entry : PrivacyLinks)
        if (entry.label == label) return entry.link;
    return "";
}

void KPConfig::Notification::Reflect(Engine::StructBuilder<Notification>& b) {
    b.Field("key", &Notification::key)
        .Field("title", &Notification::title)
        .Field("message", &Notification::message)
        .Field("minutes", &Notification::minutes)
        .Field("repeats", &Notification::repeats)
        .Field("optionAlert", &Notification::optionAlert)
        .Field("optionSound", &Notification::optionSound)
        .Field("optionBadge", &Notification::optionBadge)
        .Field("numberBadge", &Notification::numberBadge);
}
void KPConfig::DeeplinkEntry::Reflect(Engine::StructBuilder<DeeplinkEntry>& b) {
    b.Field("key", &DeeplinkEntry::key).Field("value", &DeeplinkEntry::value);
}
// One platform's three ad unit ids. The same record serves iOS and Android, so a format added here
// appears for both and needs two copies in ApplyImport.
void KPConfig::ApplovinAdUnitsOsData::Reflect(Engine::StructBuilder<ApplovinAdUnitsOsData>& b) {
    b.Field("interstitial", &ApplovinAdUnitsOsData::interstitial)
        .Field("rewarded", &ApplovinAdUnitsOsData::rewarded)
        .Field("banner", &ApplovinAdUnitsOsData::banner);
}
void KPConfig::ApplovinAdUnitsData::Reflect(Engine::StructBuilder<ApplovinAdUnitsData>& b) {
    b.Field("ios", &ApplovinAdUnitsData::ios).Field("android", &ApplovinAdUnitsData::android);
}
void KPConfig::ApplovinData::Reflect(Engine::StructBuilder<ApplovinData>& b) { b.Field("adunits", &ApplovinData::adunits); }
void KPConfig::AdjustMmpData::Reflect(Engine::StructBuilder<AdjustMmpData>& b) {
    b.Field("active", &AdjustMmpData::active).Field("app_token", &AdjustMmpData::app_token);
}
void KPConfig::MmpData::Reflect(Engine::StructBuilder<MmpData>& b) { b.Field("active", &MmpData::active); }
// The two partners have different shapes: adjust carries a switch and a token, tenjin only a
// switch. The key for the latter comes from KPSecrets::TenjinApiKey instead.
void KPConfig::MmpsData::Reflect(Engine::StructBuilder<MmpsData>& b) {
    b.Field("adjust", &MmpsData::adjust).Field("tenjin", &MmpsData::tenjin);
}
// The names follow the import's own spelling, not that of the asset's fields. ApplyImport does not
// read key, android_key or the two google_services members, so changing those has no effect on the
// asset.
void KPConfig::InfosData::Reflect(Engine::StructBuilder<InfosData>& b) {
    b.Field("key", &InfosData::key)
        .Field("name", &InfosData::name)
        .Field("android_key", &InfosData::android_key)
        .Field("ios_key", &InfosData::ios_key)
        .Field("facebook_app_id", &InfosData::facebook_app_id)
        .Field("admob_android_app_id", &InfosData::admob_android_app_id)
        .Field("admob_ios_app_id", &InfosData::admob_ios_app_id)
        .Field("google_services_ios", &InfosData::google_services_ios)
        .Field("google_services_android", &InfosData::google_services_android)
        .Field("applovin", &InfosData::applovin)
        .Field("mmps", &InfosData::mmps);
}
// The outermost record: everything sits below a single "data" member, so the iOS interstitial id
// is reached as data.applovin.adunits.ios.interstitial.
void KPConfig::DataData::Reflect(Engine::StructBuilder<DataData>& b) { b.Field("data", &DataData::data); }

std::string KPConfig::deviceKey() const { return Engine::SystemInfo::deviceUniqueIdentifier(); }

// The asset name is fixed here, so the packaged settings must keep it. Callers have to test the
// result before using it.
std::shared_ptr<KPConfig> KPConfig::Create() { return Engine::Resources::Current().Load<KPConfig>("KPConfigData"); }

// The prefix is joined without a space, because messages may bring a tag of their own: "[Ads] the
// SDK key" is logged as "[GameUtils][CONFIG][Ads] the SDK key".
void KPConfig::LogWarning(const std::string& msg) { Engine::Log::Warning("[GameUtils][CONFIG]" + msg); }

// Either a remove-ads product or a non-empty consumables list is enough. Only the list's size
// counts, so a list holding one empty id still gives true.
bool KPConfig::HasInApps() const { return !InAppRemoveAds.empty() || !InAppConsumables.empty(); }

std::string KPConfig::GetAndroidId() const { return Engine::Application::identifier(); }

void KPConfig::ApplyImport(const DataData& imported) {
    const InfosData& d = imported.data;
    // An answer without a name counts as no answer. Leaving before the first assignment matters,
    // since a default-built record would otherwise blank every id below and switch both
    // attribution partners off.
    if (d.name.empty()) return;
    Name = d.name;
    FbAppId = d.facebook_app_id;
    // From here on values are copied even when empty, so an import that lacks an id clears the one
    // the asset held.
    appleId = d.ios_key;
    AdMobAndroidAppId = d.admob_android_app_id;
    AdMobIosAppId = d.admob_ios_app_id;
    IosInterstitial = d.applovin.adunits.ios.interstitial;
    IosRewarded = d.applovin.adunits.ios.rewarded;
    IosBanner = d.applovin.adunits.ios.banner;
    AndroidInterstitial = d.applovin.adunits.android.interstitial;
    AndroidRewarded = d.applovin.adunits.android.rewarded;
    AndroidBanner = d.applovin.adunits.android.banner;
    MmpAdjust = d.mmps.adjust.active;
    // The token is kept only together with its switch: active = false with app_token = "abc"
    // stores "". KPSecrets::AdjustAppToken can still find a token in its own sources when given
    // that empty fallback.
    MmpAdjustAppToken = d.mmps.adjust.active ? d.mmps.adjust.app_token : "";
    MmpTenjin = d.mmps.tenjin.active;
}

}  // namespace Kappora::GameUtils
