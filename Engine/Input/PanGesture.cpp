/*
 * Turns the events of one pointer into the states of a drag. While enabled it is registered with
 * PointerInput, which calls BeginFrame and then HandlePointer for the frame's events. Listeners
 * receive the gesture itself, so movement and position are set before Update announces a state.
 */
#include "Engine/Input/PanGesture.h"

#include "Engine/Input/PointerInput.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(PanGesture)

void PanGesture::Reflect(TypeBuilder<PanGesture>& t) { t.Field("minimumDistance", &PanGesture::_minimumDistance); }

void PanGesture::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<PointerInput>().AddGesture(*this);
}

void PanGesture::OnDisable() {
    Behaviour::OnDisable();
    // The runtime or its input service may already be gone at this point, so neither is created or
    // assumed.
    if (auto* runtime = Runtime::TryCurrent())
        if (auto* input = runtime->FindService<PointerInput>()) input->RemoveGesture(*this);
    Reset();
}

void PanGesture::Reset() {
    // Assigned directly rather than through Update, so listeners are not called. The focus keeps
    // its last value.
    _state = GestureState::Possible;
    _tracking = false;
    _delta = {0, 0};
}

void PanGesture::Update(GestureState state) {
    _state = state;
    stateUpdated.Invoke(*this);
}

void PanGesture::BeginFrame() {
    _delta = {0, 0};
    if (_state == GestureState::Ended || _state == GestureState::Failed) Update(GestureState::Possible);
}

void PanGesture::HandlePointer(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEvent::Kind::Down:
            if (_tracking) return;  // a second finger: this gesture follows the first only
            // A release and a new press can arrive in one frame, after BeginFrame has run;
            // listeners then still see Possible between the two drags.
            if (_state != GestureState::Possible) Update(GestureState::Possible);
            _tracking = true;
            _pointerId = event.pointerId;
            _start = _focus = event.position;
            _delta = {0, 0};
            return;
        case PointerEvent::Kind::Move: {
            if (!_tracking || event.pointerId != _pointerId) return;
            if (_state == GestureState::Possible) {
                const float moved = glm::length(event.position - _start);
                // With a minimum of 10, a distance of 9.9 waits and exactly 10 begins. With 0, a
                // move event that changes nothing is ignored.
                if (_minimumDistance > 0 ? moved < _minimumDistance : moved == 0) return;
                // Measured from the press, so movement below the threshold is not lost: from x 100
                // through 106 to 112 with a minimum of 10, the first delta is 12.
                _delta = event.position - _start;
                _focus = event.position;
                Update(GestureState::Began);
                return;
            }
            _delta = event.position - _focus;
            _focus = event.position;
            Update(GestureState::Executing);
            return;
        }
        case PointerEvent::Kind::Up:
            if (!_tracking || event.pointerId != _pointerId) return;
            _tracking = false;
            if (_state == GestureState::Possible) {
                _focus = event.position;
                // Also reached when the finger moved but stayed below the minimum distance.
                Update(GestureState::Failed);
                return;
            }
            _delta = event.position - _focus;
            _focus = event.position;
            Update(GestureState::Ended);
            return;
    }
}

}  // namespace Engine
