#pragma once
#include <string>

#include "Engine/Core/Type.h"

namespace Kappora::GameUtils {

// A cross-promotion advertisement as the backend describes it.
struct AdJson {
    std::string game_key;
    int game_id = 0;
    int video_id = 0;
    int device_id = 0;
    std::string link;   // store link opened on a click
    std::string video;  // URL of the video file
    std::string name;   // the promoted game's name

    static void Reflect(Engine::StructBuilder<AdJson>& b) {
        b.Field("game_key", &AdJson::game_key)
            .Field("game_id", &AdJson::game_id)
            .Field("video_id", &AdJson::video_id)
            .Field("device_id", &AdJson::device_id)
            .Field("link", &AdJson::link)
            .Field("video", &AdJson::video)
            .Field("name", &AdJson::name);
    }
};

}  // namespace Kappora::GameUtils
