/*
 * Registers the listener with the audio system while it is enabled; on disabling, the runtime and
 * system are only looked up, so leaving does nothing when either is gone.
 */
#include "Engine/Audio/AudioListener.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(AudioListener)

void AudioListener::Reflect(TypeBuilder<AudioListener>&) {}

void AudioListener::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<AudioSystem>().AddListener(*this);
}

void AudioListener::OnDisable() {
    Behaviour::OnDisable();
    if (auto* runtime = Runtime::TryCurrent())
        if (auto* audio = runtime->FindService<AudioSystem>()) audio->RemoveListener(*this);
}

}  // namespace Engine
