/*
 * Carries one attribution answer as plain values, together with the table that ties each member to
 * its text name.
 */
#pragma once
#include <optional>
#include <string>

#include "Engine/Data/OptionalField.h"

namespace Kappora::GameUtils {

// The install's attribution record from the second attribution SDK; absent texts are written as
// null.
struct TenjinData {
    // Stays false until an answer arrives, which tells an untouched record from an answer that
    // held none of the known keys.
    bool is_init = false;
    // For these texts an empty optional means no value was received, which differs from a received
    // empty string.
    std::optional<std::string> advertising_id;
    std::optional<std::string> ad_network;
    std::optional<std::string> campaign_id;
    std::optional<std::string> campaign_name;
    std::optional<std::string> site_id;
    std::optional<std::string> referrer;
    std::optional<std::string> deferred_deeplink_url;
    bool clicked_tenjin_link = false;
    bool is_first_session = false;

    // The strings are the external names, so they must stay the same even if a member is renamed.
    static void Reflect(Engine::StructBuilder<TenjinData>& b) {
        b.Field("is_init", &TenjinData::is_init)
            .Field("advertising_id", &TenjinData::advertising_id)
            .Field("ad_network", &TenjinData::ad_network)
            .Field("campaign_id", &TenjinData::campaign_id)
            .Field("campaign_name", &TenjinData::campaign_name)
            .Field("site_id", &TenjinData::site_id)
            .Field("referrer", &TenjinData::referrer)
            .Field("deferred_deeplink_url", &TenjinData::deferred_deeplink_url)
            .Field("clicked_tenjin_link", &TenjinData::clicked_tenjin_link)
            .Field("is_first_session", &TenjinData::is_first_session);
    }
};

}  // namespace Kappora::GameUtils
