#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Particles/Gradient.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class ParticleSimulation;

// Emits and simulates particles (no drawing: the renderer reads particles()). Advanced once per
// frame in scaled time. Each frame the live particles age, fall and move, the dead ones go, and
// then new ones are emitted: rateOverTime per second plus the bursts whose time the system's
// clock passed. A system that loops restarts its clock (and its bursts) every `duration`
// seconds; one that does not stops emitting after it. Random choices come from Engine::Random.
class ParticleSystem : public Behaviour {
    ENGINE_OBJECT(ParticleSystem, Behaviour)

    enum class SimulationSpace { Local, World };
    // What happens once the system has stopped and its last particle has gone.
    enum class StopAction { None, Disable, Destroy };
    enum class Shape { Sphere, Cone, Box };

    struct MainModule {
        float duration = 5;
        bool looping = true;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor;
        float gravityModifier = 0;  // times 9.81 m/s^2 downwards
        int maxParticles = 1000;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        bool playOnAwake = true;  // plays whenever the system becomes active and enabled
        StopAction stopAction = StopAction::None;
        static void Reflect(StructBuilder<MainModule>& b);
    };
    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 1;
        static void Reflect(StructBuilder<Burst>& b);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        std::vector<Burst> bursts;
        static void Reflect(StructBuilder<EmissionModule>& b);
    };
    // Where particles start and which way they fly, in the system's own space:
    //   Sphere  inside a ball of `radius`, outwards from its centre
    //   Cone    on a disc of `radius` across the Z axis, along Z spread up to `angle` degrees at the rim
    //   Box     inside a box of `boxSize`, along Z
    // Disabled: from the system's origin along Z.
    struct ShapeModule {
        bool enabled = true;
        Shape shape = Shape::Cone;
        float radius = 1;
        float angle = 25;
        Vector3 boxSize{1, 1, 1};
        static void Reflect(StructBuilder<ShapeModule>& b);
    };
    // A particle's colour is its start colour times this gradient at age / lifetime.
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
        static void Reflect(StructBuilder<ColorOverLifetimeModule>& b);
    };
    // A particle's size is its start size times this curve at age / lifetime.
    struct SizeOverLifetimeModule {
        bool enabled = false;
        AnimationCurve size;
        static void Reflect(StructBuilder<SizeOverLifetimeModule>& b);
    };

    struct Particle {
        Vector3 position{0, 0, 0};  // world space in particles()
        Vector3 velocity{0, 0, 0};  // world space in particles()
        float size = 1;
        Color color;
        float age = 0;
        float lifetime = 1;
        Color startColor;  // as emitted; the gradient multiplies it
        float startSize = 1;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    // The modules, to read or change at run time; changes apply from the next frame.
    MainModule& main() { return _main; }
    EmissionModule& emission() { return _emission; }
    ShapeModule& shape() { return _shape; }
    ColorOverLifetimeModule& colorOverLifetime() { return _colorOverLifetime; }
    SizeOverLifetimeModule& sizeOverLifetime() { return _sizeOverLifetime; }

    // The colour of particles emitted from now on.
    Color startColor() const { return _main.startColor; }
    void startColor(const Color& value) { _main.startColor = value; }
    // The colour-over-lifetime gradient, for every live particle from the next frame on.
    const Gradient& colorOverLifetimeGradient() const { return _colorOverLifetime.color; }
    void colorOverLifetimeGradient(Gradient value) { _colorOverLifetime.color = std::move(value); }

    // Starts emitting from the beginning of a cycle (live particles stay); nothing if emitting.
    void Play();
    // Stops emitting; the live particles live out their lives unless clear is set.
    void Stop(bool clear = false);
    // Removes every live particle.
    void Clear();
    // Emitting, or stopped with particles of this play still alive.
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    size_t particleCount() const { return _particles.size(); }
    // Seconds into the current cycle.
    float time() const { return _time; }
    // The live particles, positions and velocities in world space.
    const std::vector<Particle>& particles() const;

    // Advances by dt seconds (the particle simulation calls it once per frame).
    void Simulate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleSimulation;
    void Emit(int count);
    void EmitOver(float from, float to);
    void Finish();

    MainModule _main;
    EmissionModule _emission;
    ShapeModule _shape;
    ColorOverLifetimeModule _colorOverLifetime;
    SizeOverLifetimeModule _sizeOverLifetime;

    std::vector<Particle> _particles;  // in simulation space
    mutable std::vector<Particle> _world;  // world-space copy for local simulation
    mutable uint64_t _worldVersion = ~uint64_t(0);
    mutable uint64_t _worldChange = ~uint64_t(0);
    uint64_t _change = 0;
    bool _playing = false;
    bool _emitting = false;
    float _time = 0;
    double _toEmit = 0;  // fraction of a particle owed by the rate
    ParticleSimulation* _simulation = nullptr;
};

}  // namespace Engine
