#pragma once
#include "Framework/KPBehaviour.h"

namespace Kappora {

// Marks the player's view rig: the node that carries the camera and that looking rotates.
class Character : public KPBehaviour {
    ENGINE_OBJECT(Character, KPBehaviour)
};

}  // namespace Kappora
