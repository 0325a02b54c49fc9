#pragma once
#include "Engine/Core/Event.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class SplinePath;
struct SplineTrigger;

// Moves its object along a spline path at followSpeed world units per second of scaled time,
// facing along the path, and fires the triggers of one group of the path as it crosses them:
// each trigger once per crossing, including a trigger at exactly 1 when the end is reached.
// Placing the follower (SetPercent) never fires a trigger, and a trigger at the place where it
// was put does not fire when it moves off. A negative speed walks back towards 0.
class SplineFollower : public Behaviour {
    ENGINE_OBJECT(SplineFollower, Behaviour)

    Ref<SplinePath> path() const { return _path; }
    void path(Ref<SplinePath> value);
    float followSpeed() const { return _followSpeed; }
    void followSpeed(float value) { _followSpeed = value; }
    bool follow() const { return _follow; }
    void follow(bool value) { _follow = value; }
    // The path's trigger group this follower fires; -1 (or any missing group) fires none.
    int triggerGroup() const { return _triggerGroup; }
    void triggerGroup(int value) { _triggerGroup = value; }

    double percent() const { return _percent; }
    // Places the follower at a path position (clamped to 0..1) without firing any trigger, and
    // puts its object there at once.
    void SetPercent(double value);

    // The follower whose crossing is firing right now (inside a trigger's listeners), else nullptr:
    // authored trigger methods take no arguments and use this to know who crossed.
    static SplineFollower* current() { return _current; }

    // Fired once each time the follower arrives at the end of the path (after the triggers there).
    Event<> onEndReached;
    // Fired for every trigger this follower crosses, after the trigger's event and the path's.
    Event<const SplineTrigger&> onTrigger;

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    friend class SplinePath;
    void Place();

    Ref<SplinePath> _path;
    float _followSpeed = 1;
    bool _follow = true;
    int _triggerGroup = 0;
    double _percent = 0;
    uint64_t _placements = 0;  // bumped by SetPercent, so that trigger firing sees a jump

    static inline SplineFollower* _current = nullptr;
};

}  // namespace Engine
