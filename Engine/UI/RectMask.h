#pragma once
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// Clips everything below its object to its rect: children outside it are neither drawn nor hit.
// The clip is the rect's bounding box on screen (rotated masks clip to that box).
class RectMask : public Behaviour {
    ENGINE_OBJECT(RectMask, Behaviour)

protected:
    void OnCreate() override;
};

}  // namespace Engine
