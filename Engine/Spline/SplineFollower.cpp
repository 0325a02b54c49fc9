/*
 * Each update turns speed and scaled frame time into a new path position, fires the triggers
 * crossed on the way, then poses the object there. The position is stored before the listeners
 * run, so a listener calling SetPercent has the last word.
 */
#include "Engine/Spline/SplineFollower.h"

#include <algorithm>

#include "Engine/Scene/Transform.h"
#include "Engine/Spline/SplinePath.h"
#include "Engine/Time/Clock.h"

namespace Engine {

ENGINE_REGISTER(SplineFollower)

void SplineFollower::Reflect(TypeBuilder<SplineFollower>& t) {
    t.Field("path", &SplineFollower::_path)
        .Field("followSpeed", &SplineFollower::_followSpeed)
        .Field("follow", &SplineFollower::_follow)
        .Field("triggerGroup", &SplineFollower::_triggerGroup)
        .Field("percent", &SplineFollower::_percent);
}

void SplineFollower::path(Ref<SplinePath> value) {
    _path = std::move(value);
    Place();
}

void SplineFollower::SetPercent(double value) {
    _percent = std::clamp(value, 0.0, 1.0);
    ++_placements;
    Place();
}

void SplineFollower::OnEnable() {
    Behaviour::OnEnable();
    _percent = std::clamp(_percent, 0.0, 1.0);
    Place();
}

void SplineFollower::OnUpdate() {
    Behaviour::OnUpdate();
    SplinePath* path = _path.get();
    if (!path) return;
    if (_follow && _followSpeed != 0) {
        const double from = _percent;
        const double to = path->Travel(from, _followSpeed * Time::deltaTime());
        if (to != from) {
            _percent = to;
            const uint64_t placement = _placements;
            // Listeners may destroy this follower, so self is tested before a member is read
            // again.
            const Ref<SplineFollower> self(this);
            path->FireTriggers(*this, _triggerGroup, from, to);
            if (!self) return;
            // Arrival means this step went from below 1 to 1: 0.95 to 1 invokes the event, while
            // resting at 1 leaves to equal to from. A SetPercent call by a trigger listener
            // changes _placements and cancels it.
            if (_placements == placement && to >= 1.0 && from < 1.0) onEndReached.Invoke();
            if (!self || !_path) return;
        }
    }
    Place();
}

void SplineFollower::Place() {
    const SplinePath* path = _path.get();
    if (!path) return;
    const Vector3 direction = path->EvaluateDirection(_percent);
    transform().SetPositionAndRotation(path->EvaluatePosition(_percent), Math::LookRotation(direction));
}

}  // namespace Engine
