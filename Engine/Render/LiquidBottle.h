#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// The glass of a potion bottle (its MeshRenderer carries a transparent material). Its colour is
// the colour of the liquid inside: setting it recolours every LiquidVolume below the bottle.
class LiquidBottle final : public Behaviour {
    ENGINE_OBJECT(LiquidBottle, Behaviour)

    Color color() const { return _color; }
    void color(Color value);
    // Breaks the bottle; for now it simply disappears.
    void Smash();

private:
    Color _color{0.4f, 0.8f, 0.3f, 1};
};

}  // namespace Engine
