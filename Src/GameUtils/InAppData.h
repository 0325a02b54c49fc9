/*
 * Holds one purchase as plain data that the engine can walk by name, with the id and country code
 * optional so that an absent text differs from an empty one.
 */
#pragma once
#include <optional>
#include <string>

#include "Engine/Data/OptionalField.h"

namespace Kappora::GameUtils {

// One purchase of an app session.
struct InAppData {
    std::optional<std::string> id;
    float price = 0.0f;
    std::optional<std::string> iso_country_code;

    static void Reflect(Engine::StructBuilder<InAppData>& b) {
        b.Field("id", &InAppData::id).Field("price", &InAppData::price).Field("iso_country_code", &InAppData::iso_country_code);
    }
};

}  // namespace Kappora::GameUtils
