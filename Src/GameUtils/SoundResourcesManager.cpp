#include "GameUtils/SoundResourcesManager.h"

namespace Kappora::GameUtils {

ENGINE_REGISTER(SoundResourcesManager)
void SoundResourcesManager::Reflect(Engine::TypeBuilder<SoundResourcesManager>&) {}

void SoundResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    effects = LoadDictionary<Engine::AudioClip>(EFFECTS_FOLDER);
    musics = LoadDictionary<Engine::AudioClip>(MUSICS_FOLDER);
}

}  // namespace Kappora::GameUtils
