#pragma once
#include "Framework/KPBehaviour.h"

namespace Engine {
class Camera;
}

namespace Kappora {

// Holds the main camera for the rest of the game (registry slot CAM); the player's selection
// casts its ray through it.
class Cam : public KPBehaviour {
    ENGINE_OBJECT(Cam, KPBehaviour)

    Engine::Ref<Engine::Camera> kpCamera;
};

}  // namespace Kappora
