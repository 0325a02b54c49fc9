#include "GameUtils/SoundResourcesManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(SoundResourcesManager)
void SoundResourcesManager::Reflect(Engine::TypeBuilder<SoundResourcesManager>&) {}

void SoundResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    effects = LoadDictionary<Engine::AudioClip>(EFFECTS_FOLDER);
    musics = LoadDictionary<Engine::AudioClip>(MUSICS_FOLDER);
    // Decode the effects now, while loading, so that no first play decodes inside a frame
    // (nothing happens without an audio device).
    for (const auto& [name, clip] : effects)
        if (clip) clip->chunk();
}

}  // namespace Kappora::GameUtils
