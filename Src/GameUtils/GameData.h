#pragma once
#include <string>

#include "Engine/Core/Type.h"

namespace Kappora::GameUtils {

// One played game of an app session: the level, the score at the finish, "START", "WIN" or
// "LOSE", and its milliseconds of game time.
struct GameData {
    int level = 0;
    float score = 0.0f;
    std::string status;
    int playtime = 0;

    static void Reflect(Engine::StructBuilder<GameData>& b) {
        b.Field("level", &GameData::level).Field("score", &GameData::score).Field("status", &GameData::status).Field("playtime", &GameData::playtime);
    }
};

}  // namespace Kappora::GameUtils
