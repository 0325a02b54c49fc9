/*
 * Describes in Schema terms the two JSON documents the backend accepts: the posted session and the
 * settings record. Each is assembled from smaller object schemas by a Make function, which runs
 * once behind an accessor that hands out a shared constant. Schema::Check treats the listed keys
 * as the exact set, so a key added to or dropped from a document has to be changed here as well. A
 * string may be null unless it is marked Required, but its key must still be there.
 */
#include "Tools/devbackend/Records.h"

#include <cctype>

namespace DevBackend {

// Accepts upper and lower case digits and looks at the form only, so a GUID of all zeros passes.
// Braces around it make the length 38 and fail.
bool IsGuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // The dashes follow groups of 8, 4, 4 and 4 digits, which puts them at 8, 13, 18 and 23.
        // With the last 12 digits that makes 32 digits and 4 dashes, the 36 characters tested
        // above.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

namespace {

// One shape shared by the interstitial, rewarded and banner lists of a session. The revenue must
// be a number, while the strings may be null when a value is not known.
Schema AdRecord() {
    return Schema::Object({{"revenue", Schema::Number()},
                           {"country_code", Schema::String()},
                           {"network_name", Schema::String()},
                           {"ad_unit_id", Schema::String()},
                           {"network_placement", Schema::String()},
                           {"placement", Schema::String()},
                           {"creative_id", Schema::String()}});
}

// Builds the parts from the inside out, because each schema is copied into the one that holds it.
// A change made to a part after that point would not reach the document.
Schema MakeSessionDocument() {
    Schema tenjin = Schema::Object({{"is_init", Schema::Bool()},
                                    {"advertising_id", Schema::String()},
                                    {"ad_network", Schema::String()},
                                    {"campaign_id", Schema::String()},
                                    {"campaign_name", Schema::String()},
                                    {"site_id", Schema::String()},
                                    {"referrer", Schema::String()},
                                    {"deferred_deeplink_url", Schema::String()},
                                    {"clicked_tenjin_link", Schema::Bool()},
                                    {"is_first_session", Schema::Bool()}});
    // The status is compared exactly, so "win" is refused where "WIN" passes. Required also
    // refuses null, which String would otherwise let through before the list of values is looked
    // at.
    Schema game = Schema::Object({{"level", Schema::Int()},
                                  {"score", Schema::Number()},
                                  {"status", Schema::String().OneOf({"START", "WIN", "LOSE"}).Required()},
                                  {"playtime", Schema::Int()}});
    Schema inApp =
        Schema::Object({{"id", Schema::String()}, {"price", Schema::Number()}, {"iso_country_code", Schema::String()}});
    // The lists may be empty but not null or absent. Only the tenjin object may be null, and even
    // then its key has to be present. The counts and times declared as Int may be negative as far
    // as this check goes; only the values in events must be at least 0.
    Schema session = Schema::Object({{"key", Schema::String().Matching(IsGuid, "a GUID").Required()},
                                     {"is_first", Schema::Bool()},
                                     {"nb_start", Schema::Int()},
                                     {"nb_win", Schema::Int()},
                                     {"nb_lose", Schema::Int()},
                                     {"playtime", Schema::Int()},
                                     {"time_load", Schema::Int()},
                                     {"time_no_ads", Schema::Int()},
                                     {"time_ads", Schema::Int()},
                                     {"fps", Schema::Int()},
                                     {"fps_no_ads", Schema::Int()},
                                     {"fps_ads", Schema::Int()},
                                     {"app_tracking_status", Schema::String()},
                                     {"push_notif_status", Schema::String()},
                                     {"tenjin", tenjin.OrNull()},
                                     {"events", Schema::Counters()},
                                     {"games", Schema::ArrayOf(game)},
                                     {"inApps", Schema::ArrayOf(inApp)},
                                     {"ads_interstitial", Schema::ArrayOf(AdRecord())},
                                     {"ads_rewarded", Schema::ArrayOf(AdRecord())},
                                     {"ads_banner", Schema::ArrayOf(AdRecord())}});
    return Schema::Object({{"device_key", Schema::String()},
                           {"device_platform", Schema::Int()},
                           {"device_advertising_id", Schema::String()},
                           {"device_model", Schema::String()},
                           {"device_os_version", Schema::String()},
                           {"device_memory_size", Schema::Int()},
                           {"device_processor_count", Schema::Int()},
                           {"device_processor_frequency", Schema::Int()},
                           {"device_processor_type", Schema::String()},
                           {"game_key", Schema::String()},
                           {"game_version", Schema::String()},
                           {"game_ab_testing", Schema::String()},
                           {"sdk_version", Schema::String()},
                           {"session", session}});
}

// The record is nested as data, then applovin and mmps, and objects at every level must be present
// and not null. An ad unit that does not exist for a platform is therefore written as null or an
// empty string, not left out. The seed file check uses this same shape for its records.
Schema MakeSettingsRecord() {
    Schema units = Schema::Object(
        {{"interstitial", Schema::String()}, {"rewarded", Schema::String()}, {"banner", Schema::String()}});
    // The same units schema is copied for both platforms, so a new ad format added to it is
    // demanded for ios and android alike.
    Schema applovin = Schema::Object({{"adunits", Schema::Object({{"ios", units}, {"android", units}})}});
    Schema mmps =
        Schema::Object({{"adjust", Schema::Object({{"active", Schema::Bool()}, {"app_token", Schema::String()}})},
                        {"tenjin", Schema::Object({{"active", Schema::Bool()}})}});
    Schema infos = Schema::Object({{"key", Schema::String()},
                                   {"name", Schema::String()},
                                   {"android_key", Schema::String()},
                                   {"ios_key", Schema::String()},
                                   {"facebook_app_id", Schema::String()},
                                   {"admob_android_app_id", Schema::String()},
                                   {"admob_ios_app_id", Schema::String()},
                                   {"google_services_ios", Schema::String()},
                                   {"google_services_android", Schema::String()},
                                   {"applovin", applovin},
                                   {"mmps", mmps}});
    return Schema::Object({{"data", infos}});
}

}  // namespace

// The static is built on the first call, and the language makes that safe when several threads
// call at once. Callers may keep the reference, as the schema lives until the program ends.
const Schema& SessionDocument() {
    static const Schema schema = MakeSessionDocument();
    return schema;
}

const Schema& SettingsRecord() {
    static const Schema schema = MakeSettingsRecord();
    return schema;
}

}  // namespace DevBackend
