/*
 * Simulates the slosh of a liquid from its object's movement and gives the renderer the plane of
 * its surface. Each update turns the change of pose since the last one into a decaying energy, and
 * a cosine swings the tilt within it. LocalSurfacePlane() combines that tilt with the fill level.
 */
#include "Engine/Render/LiquidVolume.h"

#include <algorithm>

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"

namespace Engine {

ENGINE_REGISTER(LiquidVolume)

void LiquidVolume::Reflect(TypeBuilder<LiquidVolume>& t) {
    t.Field("level", &LiquidVolume::_level)
        .Field("liquidColor", &LiquidVolume::_color)
        .Field("wobble", &LiquidVolume::_wobbleAmount)
        .Field("wobbleSpeed", &LiquidVolume::_wobbleSpeed)
        .Field("recovery", &LiquidVolume::_recovery);
}

Color LiquidVolume::surfaceColor() const {
    Color c = Color::Lerp(_color, Color::White(), 0.35f);
    c.a = _color.a;
    return c;
}

Vector4 LiquidVolume::LocalSurfacePlane(const Vector3& boundsMin, const Vector3& boundsMax) const {
    // Measured along the bottle's own up axis; the wobble (in world axes) tips it a little.
    const Vector3 tiltLocal = glm::inverse(transform().rotation()) * Vector3{_tilt.x, 0.0f, _tilt.y};
    const Vector3 up = glm::normalize(Vector3{tiltLocal.x, 1.0f, tiltLocal.z});
    // Bounds from y = 0 to y = 2 with level 0.25 put the surface at 0.5; with no tilt the plane is
    // normal (0, 1, 0), offset 0.5.
    const float height = boundsMin.y + _level * (boundsMax.y - boundsMin.y);
    const Vector3 centre{(boundsMin.x + boundsMax.x) * 0.5f, height, (boundsMin.z + boundsMax.z) * 0.5f};
    return {up, glm::dot(up, centre)};
}

void LiquidVolume::OnEnable() {
    Behaviour::OnEnable();
    // The object may have moved while disabled, so the next update only records the pose;
    // otherwise that jump would count as one huge velocity.
    _tracking = false;
    Runtime::Current().Service<RenderSystem>().Add(this);
}

void LiquidVolume::OnUpdate() {
    Behaviour::OnUpdate();
    const float dt = Time::deltaTime();
    const Vector3 position = transform().position();
    const Quaternion rotation = transform().rotation();
    // Also keeps a zero dt out of the divisions below.
    if (!_tracking || dt <= 0) {
        _lastPosition = position;
        _lastRotation = rotation;
        _tracking = true;
        return;
    }
    // Movement pushes the liquid the other way; turning about the vertical axis sloshes it too.
    const Vector3 velocity = (position - _lastPosition) / dt;
    const Quaternion turn = rotation * glm::inverse(_lastRotation);
    const Vector3 spin = glm::eulerAngles(turn) / dt;  // radians per second about each axis
    _energy.x += (-velocity.x * _wobbleAmount + spin.z * 0.02f) * dt * 4.0f;
    _energy.y += (-velocity.z * _wobbleAmount - spin.x * 0.02f) * dt * 4.0f;
    _energy = glm::clamp(_energy, Vector2(-_maxTilt), Vector2(_maxTilt));
    // With recovery 1.5 and dt 0.02 this keeps 97%; the floor of 0 stops a long frame from
    // reversing the energy.
    _energy *= std::max(0.0f, 1.0f - dt * _recovery);
    _phase += dt * _wobbleSpeed * 6.2831853f;
    _tilt = _energy * std::cos(_phase);
    // Ends the fading swing at exactly 0.
    if (glm::length(_energy) < 1e-4f) _tilt = _energy = Vector2(0);
    _lastPosition = position;
    _lastRotation = rotation;
}

void LiquidVolume::OnDisable() {
    Behaviour::OnDisable();
    if (auto* system = Runtime::Current().FindService<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
