#pragma once
#include "Engine/Core/Math.h"
#include "Framework/KPBehaviour.h"

namespace Engine {
class LiquidVolume;
class LiquidBottle;
}  // namespace Engine

namespace Kappora {

// The bottle made at the end of a mix: it floats and turns above the cauldron until a customer
// takes it, and shows the colour and level it was given before its first frame.
class Potion : public KPBehaviour {
    ENGINE_OBJECT(Potion, KPBehaviour)

    Engine::Color color() const { return _color; }
    void color(Engine::Color value) { _color = value; }
    float percent() const { return _percent; }
    void percent(float value) { _percent = value; }

protected:
    void OnCreate() override;  // finds the liquid parts, starts the bobbing and turning
    void OnStart() override;   // hands colour and level to the liquid, once

private:
    Engine::Color _color{0, 0, 0, 1};
    float _percent = 0.5f;
    Engine::Ref<Engine::LiquidVolume> _volumeAnimator;
    Engine::Ref<Engine::LiquidBottle> _bottleSmash;
};

}  // namespace Kappora
