#pragma once
#include <map>
#include <memory>
#include <string>

#include "Engine/Audio/AudioClip.h"
#include "Framework/AResourcesManager.h"

namespace Kappora::GameUtils {

// The sound manager's clips, by name: the effects of "Sounds/Effects" and the music tracks of
// "Sounds/Musics", loaded at creation.
class SoundResourcesManager : public AResourcesManager {
    ENGINE_OBJECT(SoundResourcesManager, AResourcesManager)

    inline static const std::string EFFECTS_FOLDER = "Sounds/Effects";
    inline static const std::string MUSICS_FOLDER = "Sounds/Musics";

    std::map<std::string, std::shared_ptr<Engine::AudioClip>> effects;
    std::map<std::string, std::shared_ptr<Engine::AudioClip>> musics;

protected:
    void OnCreate() override;
};

}  // namespace Kappora::GameUtils
