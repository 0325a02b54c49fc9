/*
 * Spreads one liquid colour over three particle systems. Two of them get a gradient between that
 * colour and a lighter one, and the third takes it as its start colour. A system that is not set
 * is skipped.
 */
#include "Brewing/Bubbles.h"

#include "Engine/Particles/Gradient.h"
#include "Engine/Particles/ParticleSystem.h"

namespace Kappora {

ENGINE_REGISTER(Bubbles)
void Bubbles::Reflect(Engine::TypeBuilder<Bubbles>& t) {
    t.Field("_psMainBubbles", &Bubbles::_psMainBubbles).Field("_psEmbers", &Bubbles::_psEmbers).Field("_psTinyBubbles", &Bubbles::_psTinyBubbles);
}

void Bubbles::UpdateBubblesColor(const Engine::Color& color) {
    // One fifth of the way to white: a channel of 0.5 becomes 0.6, and a white liquid gives two
    // equal ends.
    const Engine::Color light = Engine::Color::Lerp(color, Engine::Color::White(), 0.2f);
    UpdateColorOverTimeMain(color, light);
    UpdateColorOverTimeEmber(color, light);
    UpdateStartColor(color);
}

void Bubbles::UpdateColorOverTimeMain(const Engine::Color& dark, const Engine::Color& light) {
    if (_psMainBubbles) _psMainBubbles->colorOverLifetimeGradient(GetGradientD2L(dark, light));
}

void Bubbles::UpdateColorOverTimeEmber(const Engine::Color& dark, const Engine::Color& light) {
    if (_psEmbers) _psEmbers->colorOverLifetimeGradient(GetGradientL2D(dark, light));
}

void Bubbles::UpdateStartColor(const Engine::Color& color) {
    if (_psTinyBubbles) _psTinyBubbles->startColor(color);
}

// Two colour keys, no alpha keys: the particles stay opaque.
Engine::Gradient Bubbles::GetGradientD2L(const Engine::Color& dark, const Engine::Color& light) {
    Engine::Gradient gradient;
    // Key times are fractions of a particle's life, so it starts in the liquid's own colour and
    // ends in the lighter one.
    gradient.colorKeys = {{dark, 0.0f}, {light, 1.0f}};
    return gradient;
}

Engine::Gradient Bubbles::GetGradientL2D(const Engine::Color& dark, const Engine::Color& light) {
    Engine::Gradient gradient;
    gradient.colorKeys = {{light, 1.0f}, {dark, 0.0f}};
    return gradient;
}

}  // namespace Kappora
