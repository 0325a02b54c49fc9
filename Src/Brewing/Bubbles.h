#pragma once
#include "Engine/Core/Math.h"
#include "Framework/KPBehaviour.h"

namespace Engine {
class ParticleSystem;
struct Gradient;
}  // namespace Engine

namespace Kappora {

// The bubbles above the cauldron's liquid, recoloured with the liquid every frame of a mix.
class Bubbles : public KPBehaviour {
    ENGINE_OBJECT(Bubbles, KPBehaviour)

    void UpdateBubblesColor(const Engine::Color& color);

private:
    void UpdateColorOverTimeMain(const Engine::Color& dark, const Engine::Color& light);
    void UpdateColorOverTimeEmber(const Engine::Color& dark, const Engine::Color& light);
    void UpdateStartColor(const Engine::Color& color);
    static Engine::Gradient GetGradientD2L(const Engine::Color& dark, const Engine::Color& light);
    static Engine::Gradient GetGradientL2D(const Engine::Color& dark, const Engine::Color& light);

    Engine::Ref<Engine::ParticleSystem> _psMainBubbles;
    Engine::Ref<Engine::ParticleSystem> _psEmbers;
    Engine::Ref<Engine::ParticleSystem> _psTinyBubbles;
};

}  // namespace Kappora
