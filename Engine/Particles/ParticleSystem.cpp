/*
 * Emits particles, moves and ages them, and hands them out in world space. While enabled, the
 * system is registered with ParticleSimulation, which calls Simulate; that moves the living
 * particles, drops the expired ones, emits new ones through EmitOver and Emit, then refreshes
 * colour and size. _emitting says whether the cycle still produces particles, _playing whether the
 * run is still to be ended by Finish, so a stopped system plays on until its last particle is
 * gone. _change counts changes to the particles, which tells particles() when its world-space copy
 * is stale.
 */
#include "Engine/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Random.h"
#include "Engine/Particles/ParticleSimulation.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(ParticleSystem)

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Enum<SimulationSpace>({{"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}});
    t.Enum<StopAction>({{"None", StopAction::None}, {"Disable", StopAction::Disable}, {"Destroy", StopAction::Destroy}});
    t.Enum<Shape>({{"Sphere", Shape::Sphere}, {"Cone", Shape::Cone}, {"Box", Shape::Box}});
    t.Field("main", &ParticleSystem::_main)
        .Field("emission", &ParticleSystem::_emission)
        .Field("shape", &ParticleSystem::_shape)
        .Field("colorOverLifetime", &ParticleSystem::_colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::_sizeOverLifetime);
    t.Method("Play", &ParticleSystem::Play).Method("Stop", &ParticleSystem::Stop).Method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::MainModule::Reflect(StructBuilder<MainModule>& b) {
    b.Field("duration", &MainModule::duration)
        .Field("looping", &MainModule::looping)
        .Field("startLifetime", &MainModule::startLifetime)
        .Field("startSpeed", &MainModule::startSpeed)
        .Field("startSize", &MainModule::startSize)
        .Field("startColor", &MainModule::startColor)
        .Field("gravityModifier", &MainModule::gravityModifier)
        .Field("maxParticles", &MainModule::maxParticles)
        .Field("simulationSpace", &MainModule::simulationSpace)
        .Field("playOnAwake", &MainModule::playOnAwake)
        .Field("stopAction", &MainModule::stopAction);
}

void ParticleSystem::Burst::Reflect(StructBuilder<Burst>& b) { b.Field("time", &Burst::time).Field("count", &Burst::count); }

void ParticleSystem::EmissionModule::Reflect(StructBuilder<EmissionModule>& b) {
    b.Field("enabled", &EmissionModule::enabled).Field("rateOverTime", &EmissionModule::rateOverTime).Field("bursts", &EmissionModule::bursts);
}

void ParticleSystem::ShapeModule::Reflect(StructBuilder<ShapeModule>& b) {
    b.Field("enabled", &ShapeModule::enabled)
        .Field("shape", &ShapeModule::shape)
        .Field("radius", &ShapeModule::radius)
        .Field("angle", &ShapeModule::angle)
        .Field("boxSize", &ShapeModule::boxSize);
}

void ParticleSystem::ColorOverLifetimeModule::Reflect(StructBuilder<ColorOverLifetimeModule>& b) {
    b.Field("enabled", &ColorOverLifetimeModule::enabled).Field("color", &ColorOverLifetimeModule::color);
}

void ParticleSystem::SizeOverLifetimeModule::Reflect(StructBuilder<SizeOverLifetimeModule>& b) {
    b.Field("enabled", &SizeOverLifetimeModule::enabled).Field("size", &SizeOverLifetimeModule::size);
}

namespace {
constexpr float Gravity = 9.81f;
// Bounds the catch-up work of very short looping cycles: at a duration of 0.001 s, a 1 s frame
// would need 1000 cycles, but emission stops after 100 and the rest of the frame's time is
// skipped.
constexpr int MaxCyclesPerFrame = 100;

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vector3 RandomDirection() {
    // Points outside the unit ball are thrown away, because normalizing the whole cube would
    // favour its corners. About half of the tries succeed, so the fixed direction after 32
    // failures is very rare.
    for (int i = 0; i < 32; ++i) {
        const Vector3 v(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        const float length = glm::length(v);
        if (length > 1e-3f && length <= 1) return v / length;
    }
    return {0, 0, 1};
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    if (_simulation) _simulation->Remove(*this);
}

void ParticleSystem::OnEnable() {
    Behaviour::OnEnable();
    _simulation = &Runtime::Current().Service<ParticleSimulation>();
    _simulation->Add(*this);
    if (_main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Behaviour::OnDisable();
    if (_simulation) _simulation->Remove(*this);
    _simulation = nullptr;
    // Cleared so that enabling again can start a new run: Play returns early while _emitting is
    // set.
    _playing = _emitting = false;
    Clear();
}

void ParticleSystem::Play() {
    // Tests _emitting, not _playing: after a Stop, Play restarts the cycle at once and keeps the
    // particles still alive.
    if (_emitting) return;
    _playing = _emitting = true;
    _time = 0;
    _toEmit = 0;
}

void ParticleSystem::Stop(bool clear) {
    // _playing stays set, so Simulate keeps running and calls Finish, with its stop action, once
    // no particles are left.
    _emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    _particles.clear();
    ++_change;
}

void ParticleSystem::Simulate(float dt) {
    if (!_playing && _particles.empty()) return;
    if (dt > 0) {
        Vector3 gravity(0, -Gravity * _main.gravityModifier, 0);
        // Local particles keep their velocity in the system's own space, so the world's downward
        // pull has to be turned into that space.
        if (_main.simulationSpace == SimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
        for (Particle& p : _particles) {
            p.age += dt;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
        }
        // Done before emission, so expired particles make room under maxParticles and new ones
        // start at age 0, unmoved until the next step.
        std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

        // Emission over this frame's stretch of the cycle, wrapping round for a looping system.
        const float duration = std::max(_main.duration, 1e-3f);
        float remaining = dt;
        // Each round covers the stretch up to the end of the cycle. With a duration of 1, _time
        // 0.9 and dt 0.3, it emits over 0.9 to 1, then wraps and emits over 0 to 0.2.
        for (int cycle = 0; _emitting && remaining > 0 && cycle < MaxCyclesPerFrame; ++cycle) {
            const float end = _time + remaining;
            if (end < duration) {
                EmitOver(_time, end);
                _time = end;
                break;
            }
            EmitOver(_time, duration);
            remaining = end - duration;
            if (_main.looping) {
                _time = 0;
            } else {
                _time = duration;
                _emitting = false;
            }
        }
    }
    // Runs even when dt is 0, so edits to the modules show on a paused system. Emit keeps lifetime
    // at 1e-4 or more, so the division has no zero divisor.
    for (Particle& p : _particles) {
        const float life = p.age / p.lifetime;
        p.color = _colorOverLifetime.enabled ? Multiply(p.startColor, _colorOverLifetime.color.Evaluate(life)) : p.startColor;
        p.size = _sizeOverLifetime.enabled ? p.startSize * _sizeOverLifetime.size.Evaluate(life) : p.startSize;
    }
    ++_change;
    // Comes last because the stop action may disable or destroy the object this system belongs to.
    if (_playing && !_emitting && _particles.empty()) Finish();
}

void ParticleSystem::EmitOver(float from, float to) {
    if (!_emission.enabled) return;
    // Fractions carry over between calls: 10 per second at 60 frames per second adds about 0.167 a
    // frame, so one particle falls due every sixth frame.
    _toEmit += static_cast<double>(std::max(_emission.rateOverTime, 0.0f)) * (to - from);
    // The small tolerance keeps 10 per second at exactly 10 despite rounding.
    const int due = static_cast<int>(std::floor(_toEmit + 1e-6));
    _toEmit -= due;
    Emit(due);
    for (const Burst& burst : _emission.bursts)
        if (burst.time >= from && burst.time < to) Emit(burst.count);
}

void ParticleSystem::Emit(int count) {
    // Particles beyond maxParticles are dropped, not held back for later.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < _main.maxParticles; ++i) {
        Vector3 position(0, 0, 0);
        Vector3 direction(0, 0, 1);
        if (_shape.enabled) {
            switch (_shape.shape) {
                case Shape::Sphere:
                    direction = RandomDirection();
                    // The cube root spreads points evenly through the volume: a value of 0.125
                    // gives half the radius, and that inner ball holds an eighth of the volume.
                    position = direction * (_shape.radius * std::cbrt(Random::Value()));
                    break;
                case Shape::Cone: {
                    const Vector2 disc = Random::InsideUnitCircle();
                    const float reach = glm::length(disc);
                    // The tilt grows with the distance from the axis: with an angle of 30, a point
                    // halfway out leans 15 degrees and one on the rim the full 30.
                    const float tilt = _shape.angle * Math::Deg2Rad * reach;
                    const Vector2 outward = reach > 0 ? disc / reach : Vector2(0);
                    position = Vector3(disc * _shape.radius, 0);
                    direction = Vector3(outward * std::sin(tilt), std::cos(tilt));
                    break;
                }
                case Shape::Box:
                    position = Vector3(Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)) * _shape.boxSize;
                    break;
            }
        }
        Particle p;
        p.position = position;
        p.velocity = direction * _main.startSpeed;
        p.lifetime = std::max(_main.startLifetime, 1e-4f);
        p.startColor = _main.startColor;
        p.startSize = _main.startSize;
        // The same formulas as in Simulate, taken at life 0; the two places must change together.
        p.color = _colorOverLifetime.enabled ? Multiply(p.startColor, _colorOverLifetime.color.Evaluate(0)) : p.startColor;
        p.size = _sizeOverLifetime.enabled ? p.startSize * _sizeOverLifetime.size.Evaluate(0) : p.startSize;
        // World particles are converted once, at birth, so moving the system later does not drag
        // them along.
        if (_main.simulationSpace == SimulationSpace::World) {
            p.position = transform().TransformPoint(p.position);
            p.velocity = transform().TransformDirection(p.velocity);
        }
        _particles.push_back(p);
    }
}

void ParticleSystem::Finish() {
    _playing = false;
    switch (_main.stopAction) {
        case StopAction::Destroy: Destroy(&gameObject()); break;
        case StopAction::Disable: gameObject().SetActive(false); break;
        case StopAction::None: break;
    }
}

const std::vector<ParticleSystem::Particle>& ParticleSystem::particles() const {
    if (_main.simulationSpace == SimulationSpace::World) return _particles;
    const uint64_t version = transform().version();
    // The copy is rebuilt only when the transform or the particles have changed, so repeated calls
    // in a frame are cheap. The returned reference shows the new contents after a rebuild.
    if (version != _worldVersion || _change != _worldChange) {
        _world = _particles;
        for (Particle& p : _world) {
            p.position = transform().TransformPoint(p.position);
            p.velocity = transform().TransformDirection(p.velocity);
        }
        _worldVersion = version;
        _worldChange = _change;
    }
    return _world;
}

}  // namespace Engine
