#pragma once
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// Marks the object whose position and orientation sounds are heard from (usually the camera).
class AudioListener : public Behaviour {
    ENGINE_OBJECT(AudioListener, Behaviour)

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
