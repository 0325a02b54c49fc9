#pragma once
#include <functional>

#include "Engine/Core/Math.h"
#include "Framework/KPBehaviour.h"

namespace Kappora {

// A unit of an ingredient thrown into the cauldron, so that the player sees it go in: it flies
// from its shelf to the liquid, lands with a splash and dips under, floats there bobbing until the
// mix starts, then sinks out of sight and is gone.
class IngredientDrop : public KPBehaviour {
    ENGINE_OBJECT(IngredientDrop, KPBehaviour)

    enum class Phase { Flying, Floating, Sinking };

    static constexpr float FLIGHT_TIME = 0.7f;
    static constexpr float JUMP_POWER = 5.0f;
    static constexpr float DIP_TIME = 0.6f;    // the plunge under the surface after landing
    static constexpr float DIP_DEPTH = 0.35f;
    static constexpr float FLOAT_DEPTH = 0.08f;  // how far the floating model sits in the liquid
    static constexpr float BOB_HEIGHT = 0.04f;
    static constexpr float SINK_TIME = 0.6f;
    static constexpr float SINK_DEPTH = 0.9f;

    // Starts the flight to the surface's point at `offset` (across the surface) from its middle;
    // `landed` runs once, when the model reaches the liquid.
    void Throw(Engine::Ref<Engine::Transform> surface, Engine::Vector2 offset, std::function<void()> landed);
    // Sinks the model now, or as soon as it has landed.
    void Sink();

    Phase phase() const { return _phase; }

protected:
    void OnUpdate() override;

private:
    void Land();
    float SurfaceHeight() const;

    Engine::Ref<Engine::Transform> _surface;
    std::function<void()> _landed;
    Phase _phase = Phase::Flying;
    bool _sinkOnLanding = false;
    float _time = 0;  // in the current phase
    float _spin = 0;  // degrees a second while floating
    Engine::Vector3 _scale{1, 1, 1};
    float _sinkFrom = 0;
};

}  // namespace Kappora
