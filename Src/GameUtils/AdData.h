#pragma once
#include <optional>
#include <string>

#include "Engine/Data/OptionalField.h"

namespace Kappora::GameUtils {

// The revenue record of one advertisement shown, as the mediation reports it; absent texts are
// written as null.
struct AdData {
    float revenue = 0.0f;
    std::optional<std::string> country_code;
    std::optional<std::string> network_name;
    std::optional<std::string> ad_unit_id;
    std::optional<std::string> network_placement;
    std::optional<std::string> placement;
    std::optional<std::string> creative_id;

    static void Reflect(Engine::StructBuilder<AdData>& b) {
        b.Field("revenue", &AdData::revenue)
            .Field("country_code", &AdData::country_code)
            .Field("network_name", &AdData::network_name)
            .Field("ad_unit_id", &AdData::ad_unit_id)
            .Field("network_placement", &AdData::network_placement)
            .Field("placement", &AdData::placement)
            .Field("creative_id", &AdData::creative_id);
    }
};

}  // namespace Kappora::GameUtils
