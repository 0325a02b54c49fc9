#pragma once
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Scene/Transform.h"

namespace Kappora::GameUtils {

// How one effect plays.
struct SoundEffectSetup {
    float delta = 0.03f;  // seconds of game time before the same effect id may play again
    std::string key;      // appended to the clip name to form the effect id
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    Engine::Ref<Engine::Transform> spacialParent;  // when set, the sound is heard from there
    float spacialMaxDistance = 10.0f;
};

}  // namespace Kappora::GameUtils
