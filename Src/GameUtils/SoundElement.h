#pragma once
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Object.h"

namespace Kappora::GameUtils {

// The source an effect id plays on, and the game time before which the id does not play again.
struct SoundElement {
    Engine::Ref<Engine::AudioSource> audioSource;
    float time = 0.0f;
};

}  // namespace Kappora::GameUtils
