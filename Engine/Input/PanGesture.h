#pragma once
#include "Engine/Core/Event.h"
#include "Engine/Input/GestureState.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// A one-finger drag recogniser fed by PointerInput with every press that the UI did not take.
// A press leaves it Possible until the finger has moved more than minimumDistance from where it
// went down (0: the first movement): then Began, Executing on each further movement, Ended at
// release; a press released without moving is Failed. Ended and Failed go back to Possible at
// the start of the next frame. stateUpdated fires on every update while the gesture runs and on
// every state change. Several gestures may listen at once: each sees the same presses.
class PanGesture : public Behaviour {
    ENGINE_OBJECT(PanGesture, Behaviour)

    GestureState state() const { return _state; }
    // Where the finger is, in screen pixels (origin bottom-left).
    Vector2 focus() const { return _focus; }
    float focusX() const { return _focus.x; }
    float focusY() const { return _focus.y; }
    // The movement since the previous update (since the press for Began); 0 in a frame without one.
    Vector2 delta() const { return _delta; }
    float deltaX() const { return _delta.x; }
    float deltaY() const { return _delta.y; }

    float minimumDistance() const { return _minimumDistance; }
    void minimumDistance(float value) { _minimumDistance = value; }

    // Back to Possible without an update; the press in progress is ignored until the next one.
    void Reset();

    Event<PanGesture&> stateUpdated;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PointerInput;
    void BeginFrame();
    void HandlePointer(const PointerEvent& event);
    void Update(GestureState state);

    float _minimumDistance = 0;
    GestureState _state = GestureState::Possible;
    bool _tracking = false;
    int _pointerId = 0;
    Vector2 _start{0, 0};
    Vector2 _focus{0, 0};
    Vector2 _delta{0, 0};
};

}  // namespace Engine
