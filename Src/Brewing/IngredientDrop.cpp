/*
 * Carries a thrown unit through three phases. Throw hands the transform to a jump tween, whose
 * completion calls Land; from then on OnUpdate moves the model itself, first floating, then
 * sinking, until it destroys the object. A call to Sink during the flight is remembered and
 * carried out at landing.
 */
#include "Brewing/IngredientDrop.h"

#include <cmath>
#include <numbers>

#include "Brewing/FxHandler.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"
#include "Engine/Tween/Tween.h"

namespace Kappora {

ENGINE_REGISTER(IngredientDrop)
void IngredientDrop::Reflect(Engine::TypeBuilder<IngredientDrop>&) {}

void IngredientDrop::Throw(Engine::Ref<Engine::Transform> surface, Engine::Vector2 offset, std::function<void()> landed) {
    _surface = std::move(surface);
    _landed = std::move(landed);
    _phase = Phase::Flying;
    // Kept as the size from which the sinking model shrinks to nothing.
    _scale = transform().localScale();
    _spin = 45.0f * offset.x;  // each its own way, without another draw from the game's random sequence
    const Engine::Vector3 middle = _surface ? _surface->position() : transform().position();
    // The offset lies flat: its y goes to world z, so {0.2, -0.1} lands 0.2 along x and -0.1 along
    // z from the middle.
    const Engine::Vector3 landing{middle.x + offset.x, middle.y, middle.z + offset.y};
    // The tween may outlast the object, so the callback holds a reference it can test instead of a
    // bare this.
    Engine::Ref<IngredientDrop> self(this);
    Engine::Tween::Jump(transform(), landing, JUMP_POWER, 1, FLIGHT_TIME).SetEase(Engine::Ease::OutCubic).OnComplete([self] {
        if (self) self->Land();
    });
}

void IngredientDrop::Sink() {
    if (_phase == Phase::Flying) {
        _sinkOnLanding = true;
        return;
    }
    // A repeated call must not restart the clock or take a new starting height halfway down.
    if (_phase == Phase::Sinking) return;
    _phase = Phase::Sinking;
    _time = 0;
    _sinkFrom = transform().position().y;
}

float IngredientDrop::SurfaceHeight() const { return _surface ? _surface->position().y : transform().position().y; }

void IngredientDrop::Land() {
    _phase = Phase::Floating;
    _time = 0;
    // The splash where it went in, made in the map like the model, so a new level clears both.
    if (const Engine::Ref<Engine::GameObject> splash = FxHandler::Get("WaterSplash"))
        Engine::Instantiate(*splash, transform().position(), Engine::Quaternion{1, 0, 0, 0}, transform().parent());
    if (_landed) {
        // Moved out and cleared before the call, so the callback runs once even if it leads back
        // into this object.
        const auto landed = std::move(_landed);
        _landed = nullptr;
        landed();
    }
    if (_sinkOnLanding) Sink();
}

void IngredientDrop::OnUpdate() {
    KPBehaviour::OnUpdate();
    // The jump tween owns the position during the flight.
    if (_phase == Phase::Flying) return;
    const float dt = Engine::Time::deltaTime();
    _time += dt;
    Engine::Vector3 p = transform().position();
    if (_phase == Phase::Floating) {
        // A plunge under the surface, then a slow bob and turn on it.
        const float top = SurfaceHeight() - FLOAT_DEPTH;
        // Half a sine wave: no dip at landing, the full 0.35 at 0.3 s and none again at 0.6 s,
        // where the bob takes over from zero without a step.
        if (_time < DIP_TIME) p.y = top - DIP_DEPTH * std::sin(std::numbers::pi_v<float> * _time / DIP_TIME);
        else p.y = top + BOB_HEIGHT * std::sin(2.4f * (_time - DIP_TIME));
        transform().position(p);
        transform().Rotate({0, _spin * dt, 0});
        return;
    }
    const float t = std::min(_time / SINK_TIME, 1.0f);
    // The square makes the fall start slowly: at 0.3 s, t is 0.5, so the model is 0.225 down and
    // at half its size.
    p.y = _sinkFrom - SINK_DEPTH * t * t;
    transform().position(p);
    transform().localScale(_scale * (1.0f - t));
    if (t >= 1.0f) Engine::Destroy(&gameObject());
}

}  // namespace Kappora
