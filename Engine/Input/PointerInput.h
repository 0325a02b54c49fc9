#pragma once
#include <functional>
#include <map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Scene/System.h"

namespace Engine {

class PanGesture;

// The pointer events of the frame. Events are queued by Inject (from the window, from scripts
// and tests) and dispatched at the start of the next frame, in order; consecutive moves of one
// pointer within a frame are merged into one, so that gestures update at most once per move
// burst. A press is offered first to the UI router: if it takes the Down, the whole press (its
// moves and its Up) goes to the UI; otherwise the press drives every enabled gesture. Pausing the
// application releases every held pointer at its last position, in the next dispatch.
class PointerInput final : public System {
public:
    using Router = std::function<bool(const PointerEvent&)>;

    void Inject(const PointerEvent& event) { _queue.push_back(event); }
    void SetUiRouter(Router router) { _router = std::move(router); }

    // Whether any pointer is down, and where the last event of any pointer was.
    bool isPressed() const;
    Vector2 position() const { return _position; }
    // A pointer went down / up during this frame's dispatch.
    bool pressedThisFrame() const { return _pressedThisFrame; }
    bool releasedThisFrame() const { return _releasedThisFrame; }
    // The press of this pointer belongs to the UI.
    bool pressTakenByUi(int pointerId = 0) const;

    // Gestures register while they are enabled.
    void AddGesture(PanGesture& gesture);
    void RemoveGesture(PanGesture& gesture);

    void OnEarlyUpdate() override;
    // A pause (the window minimised or lost) ends every press in progress: its Up may never come.
    void OnPause(bool paused) override;

private:
    struct Press {
        bool down = false;
        bool ui = false;
    };
    void Dispatch(const PointerEvent& event);

    std::vector<PointerEvent> _queue;
    Router _router;
    std::map<int, Press> _presses;
    std::vector<Ref<PanGesture>> _gestures;
    Vector2 _position{0, 0};
    bool _pressedThisFrame = false;
    bool _releasedThisFrame = false;
};

}  // namespace Engine
