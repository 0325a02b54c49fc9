/*
 * Answers position queries from a cached world-space curve, which curve() rebuilds when the
 * recorded transform versions no longer match. A follower first asks Travel for its new position,
 * then hands both ends of the step to FireTriggers, which works on copies and watches the
 * follower's placement count between triggers.
 */
#include "Engine/Spline/SplinePath.h"

#include <algorithm>

#include "Engine/Scene/GameObject.h"
#include "Engine/Spline/SplineFollower.h"

namespace Engine {

ENGINE_REGISTER(SplinePath)

void SplinePath::Reflect(TypeBuilder<SplinePath>& t) {
    t.Field("points", &SplinePath::_points).Field("triggerGroups", &SplinePath::_triggerGroups);
}

void SplinePath::points(std::vector<Vector3> value) {
    _points = std::move(value);
    // CollectVersions does not see the values in the list, so replacing them has to force the
    // rebuild here.
    _built = false;
}

TriggerGroup* SplinePath::triggerGroup(int index) {
    if (index < 0 || index >= static_cast<int>(_triggerGroups.size())) return nullptr;
    return &_triggerGroups[static_cast<size_t>(index)];
}

void SplinePath::CollectVersions(std::vector<uint64_t>& versions) const {
    versions.clear();
    versions.push_back(transform().version());
    // With an authored list the children are not control points, and their moves need no rebuild.
    if (!_points.empty()) return;
    for (const auto& child : gameObject().children())
        if (!child->GetComponent<SplineFollower>()) {
            // The id beside the version exposes a reordered or replaced child even when the
            // version numbers happen to agree.
            versions.push_back(child->instanceId());
            versions.push_back(child->transform().version());
        }
}

std::vector<Vector3> SplinePath::WorldPoints() const {
    std::vector<Vector3> world;
    const Transform& own = transform();
    for (const Vector3& p : _points) world.push_back(own.TransformPoint(p));
    if (!_points.empty()) return world;
    for (const auto& child : gameObject().children())
        if (!child->GetComponent<SplineFollower>()) world.push_back(child->transform().position());
    return world;
}

const SplineCurve& SplinePath::curve() const {
    CollectVersions(_versions);
    if (!_built || _versions != _builtVersions) {
        _curve.Build(WorldPoints());
        _builtVersions = _versions;
        _built = true;
    }
    return _curve;
}

Vector3 SplinePath::EvaluatePosition(double percent) const {
    const SplineCurve& c = curve();
    // A curve without points has nothing to evaluate, so the object's own position stands in.
    return c.points().empty() ? transform().position() : c.EvaluatePosition(percent);
}

Vector3 SplinePath::EvaluateDirection(double percent) const { return curve().EvaluateDirection(percent); }
float SplinePath::length() const { return curve().length(); }
double SplinePath::Travel(double fromPercent, float distance) const { return curve().Travel(fromPercent, distance); }
double SplinePath::Project(const Vector3& worldPoint) const { return curve().Project(worldPoint); }

void SplinePath::FireTriggers(SplineFollower& follower, int group, double from, double to) {
    const TriggerGroup* chosen = triggerGroup(group);
    if (!chosen || from == to) return;
    const bool forward = to > from;
    std::vector<size_t> crossed;
    for (size_t i = 0; i < chosen->triggers.size(); ++i) {
        const double p = chosen->triggers[i].position;
        // The start is excluded and the end included, so successive steps do not fire a trigger
        // twice: with one at 0.5, moving 0.4 to 0.5 fires it and 0.5 to 0.6 does not.
        if (forward ? (p > from && p <= to) : (p < from && p >= to)) crossed.push_back(i);
    }
    // Triggers at equal positions keep their list order in both directions, which is why the sort
    // is stable.
    std::stable_sort(crossed.begin(), crossed.end(), [&](size_t a, size_t b) {
        return forward ? chosen->triggers[a].position < chosen->triggers[b].position
                       : chosen->triggers[a].position > chosen->triggers[b].position;
    });
    // Listeners may edit the groups; copy each trigger before firing it.
    std::vector<SplineTrigger> toFire;
    for (size_t i : crossed) toFire.push_back(chosen->triggers[i]);
    const Ref<SplineFollower> walker(&follower);
    const uint64_t placement = follower._placements;
    for (const SplineTrigger& trigger : toFire) {
        // Restoring the previous value, not nullptr, keeps current() right for an outer crossing
        // if a listener sets off another one.
        SplineFollower* previous = SplineFollower::_current;
        SplineFollower::_current = &follower;
        trigger.onCross.Invoke();
        if (walker) onTrigger.Invoke(follower, trigger);
        if (walker) follower.onTrigger.Invoke(trigger);
        SplineFollower::_current = previous;
        // A changed count means a listener called SetPercent, so the rest of the step no longer
        // applies: after a jump at 0.3, a trigger at 0.6 stays unfired. The trigger in hand still
        // completes its three events.
        if (!walker || follower._placements != placement) break;
    }
}

}  // namespace Engine
