/*
 * Holds the figures of one session as plain data and binds each member to a name for the engine's
 * reflection. Counters and times start at zero, texts and the partner record start unset, and
 * lists start empty, so a new record can be filled step by step.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Engine/Data/OptionalField.h"
#include "GameUtils/AdData.h"
#include "GameUtils/EventCounts.h"
#include "GameUtils/GameData.h"
#include "GameUtils/InAppData.h"
#include "GameUtils/TenjinData.h"

namespace Kappora::GameUtils {

// One app session, from launch or resume to pause or quit, as the backend receives it.
struct SessionData {
    // Optional, so a value that was not set stays distinct from an empty text.
    std::optional<std::string> key;
    bool is_first = false;
    int nb_start = 0;
    int nb_win = 0;
    int nb_lose = 0;
    int playtime = 0;
    int time_load = 0;
    int time_no_ads = 0;
    int time_ads = 0;
    int fps = 0;
    int fps_no_ads = 0;
    int fps_ads = 0;
    std::optional<std::string> app_tracking_status;
    std::optional<std::string> push_notif_status;
    // Unset until there is a record to attach, unlike the event counts below, which are part of
    // every session.
    std::optional<TenjinData> tenjin;
    EventCounts events;
    std::vector<GameData> games;
    std::vector<InAppData> inApps;
    // The three lists share one record type; the list an entry is added to decides the name it is
    // reflected under.
    std::vector<AdData> ads_interstitial;
    std::vector<AdData> ads_rewarded;
    std::vector<AdData> ads_banner;

    static void Reflect(Engine::StructBuilder<SessionData>& b) {
        // A new member needs its own line here to be reflected. The names are string literals, so
        // renaming a member does not change its reflected name.
        b.Field("key", &SessionData::key)
            .Field("is_first", &SessionData::is_first)
            .Field("nb_start", &SessionData::nb_start)
            .Field("nb_win", &SessionData::nb_win)
            .Field("nb_lose", &SessionData::nb_lose)
            .Field("playtime", &SessionData::playtime)
            .Field("time_load", &SessionData::time_load)
            .Field("time_no_ads", &SessionData::time_no_ads)
            .Field("time_ads", &SessionData::time_ads)
            .Field("fps", &SessionData::fps)
            .Field("fps_no_ads", &SessionData::fps_no_ads)
            .Field("fps_ads", &SessionData::fps_ads)
            .Field("app_tracking_status", &SessionData::app_tracking_status)
            .Field("push_notif_status", &SessionData::push_notif_status)
            .Field("tenjin", &SessionData::tenjin)
            .Field("events", &SessionData::events)
            .Field("games", &SessionData::games)
            .Field("inApps", &SessionData::inApps)
            .Field("ads_interstitial", &SessionData::ads_interstitial)
            .Field("ads_rewarded", &SessionData::ads_rewarded)
            .Field("ads_banner", &SessionData::ads_banner);
    }
};

}  // namespace Kappora::GameUtils
