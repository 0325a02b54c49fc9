#pragma once
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Scene/Behaviour.h"
#include "Engine/Spline/SplineCurve.h"
#include "Engine/Spline/TriggerGroup.h"

namespace Engine {

class SplineFollower;

// A path through authored control points, with trigger groups that followers fire as they pass.
// The control points are the `points` list (positions in the object's space) or, when that list
// is empty, the children of the path's object in order (children that carry a SplineFollower are
// walkers, not points, and are skipped). Positions along the path run from 0 to 1 by distance.
// The curve is rebuilt in world space whenever the object or a control point moves.
class SplinePath : public Behaviour {
    ENGINE_OBJECT(SplinePath, Behaviour)

    // World position and unit direction at a path position 0..1.
    Vector3 EvaluatePosition(double percent) const;
    Vector3 EvaluateDirection(double percent) const;
    float length() const;
    // The path position after moving distance along the path from fromPercent, clamped to 0..1.
    double Travel(double fromPercent, float distance) const;
    // The path position nearest to a world point.
    double Project(const Vector3& worldPoint) const;

    const std::vector<Vector3>& points() const { return _points; }
    void points(std::vector<Vector3> value);
    std::vector<TriggerGroup>& triggerGroups() { return _triggerGroups; }
    const std::vector<TriggerGroup>& triggerGroups() const { return _triggerGroups; }
    // The group at index, or nullptr when there is none.
    TriggerGroup* triggerGroup(int index);

    // Fired for every trigger a follower crosses, after the trigger's own event, with the follower
    // that crossed it (the queue uses it to act on the customer that reached a point).
    Event<SplineFollower&, const SplineTrigger&> onTrigger;

    // The curve in world space, rebuilt first if anything moved.
    const SplineCurve& curve() const;

private:
    friend class SplineFollower;
    // Fires the triggers of a group passed when moving from one position to another: those in
    // (from, to] moving forward, [to, from) moving back, in the order they are met. Stops early
    // when a listener places the follower elsewhere.
    void FireTriggers(SplineFollower& follower, int group, double from, double to);
    // What the curve depends on: the object's transform version, then each control point's id and version.
    void CollectVersions(std::vector<uint64_t>& versions) const;
    std::vector<Vector3> WorldPoints() const;

    std::vector<Vector3> _points;
    std::vector<TriggerGroup> _triggerGroups;

    mutable SplineCurve _curve;
    mutable std::vector<uint64_t> _builtVersions;  // transform versions the curve was built from
    mutable std::vector<uint64_t> _versions;       // scratch, reused for each check
    mutable bool _built = false;
};

}  // namespace Engine
