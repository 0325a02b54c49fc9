/*
 * Holds the record that is written out as the session report, as plain members tied to their JSON
 * names by Reflect. The device, game and SDK members stand beside the optional session, so one
 * record can serve several sessions in turn.
 */
#pragma once
#include <optional>
#include <string>

#include "Engine/Data/OptionalField.h"
#include "GameUtils/SessionData.h"

namespace Kappora::GameUtils {

// The app-session report's top level: the device, the game, and the session (null between
// sessions).
struct AppData {
    std::optional<std::string> device_key;
    int device_platform = 0;
    std::optional<std::string> device_advertising_id;
    std::optional<std::string> device_model;
    std::optional<std::string> device_os_version;
    int device_memory_size = 0;
    int device_processor_count = 0;
    int device_processor_frequency = 0;
    std::optional<std::string> device_processor_type;
    std::optional<std::string> game_key;
    std::optional<std::string> game_version;
    std::optional<std::string> game_ab_testing;
    std::optional<std::string> sdk_version;
    // An engaged value is what AnalyticsManager::HasSession reports as a current session, and
    // GetSession creates one when it is empty.
    std::optional<SessionData> session;

    // The strings are the keys of the report, so renaming one changes the format its receiver
    // reads, even when the C++ member keeps its name. A new member needs its own Field line here.
    static void Reflect(Engine::StructBuilder<AppData>& b) {
        b.Field("device_key", &AppData::device_key)
            .Field("device_platform", &AppData::device_platform)
            .Field("device_advertising_id", &AppData::device_advertising_id)
            .Field("device_model", &AppData::device_model)
            .Field("device_os_version", &AppData::device_os_version)
            .Field("device_memory_size", &AppData::device_memory_size)
            .Field("device_processor_count", &AppData::device_processor_count)
            .Field("device_processor_frequency", &AppData::device_processor_frequency)
            .Field("device_processor_type", &AppData::device_processor_type)
            .Field("game_key", &AppData::game_key)
            .Field("game_version", &AppData::game_version)
            .Field("game_ab_testing", &AppData::game_ab_testing)
            .Field("sdk_version", &AppData::sdk_version)
            .Field("session", &AppData::session);
    }
};

}  // namespace Kappora::GameUtils
