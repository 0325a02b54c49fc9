/*
 * Queues pointer events and hands them out once per frame, to the UI or to the gestures.
 * OnEarlyUpdate clears the frame's flags, lets gestures finish their last state, then dispatches
 * the queue in order. The owner of a press is settled at its Down and remembered per pointer until
 * its Up. Callbacks may add gestures or events meanwhile, so loops run over copies.
 */
#include "Engine/Input/PointerInput.h"

#include <algorithm>

#include "Engine/Input/PanGesture.h"

namespace Engine {

bool PointerInput::isPressed() const {
    return std::any_of(_presses.begin(), _presses.end(), [](const auto& p) { return p.second.down; });
}

bool PointerInput::pressTakenByUi(int pointerId) const {
    auto it = _presses.find(pointerId);
    // Entries stay in the map after release, so finding one does not mean that the pointer is
    // down.
    return it != _presses.end() && it->second.down && it->second.ui;
}

void PointerInput::AddGesture(PanGesture& gesture) {
    if (std::none_of(_gestures.begin(), _gestures.end(), [&](const auto& g) { return g == &gesture; })) _gestures.emplace_back(&gesture);
}

void PointerInput::RemoveGesture(PanGesture& gesture) {
    std::erase_if(_gestures, [&](const Ref<PanGesture>& g) { return g.stale() == &gesture || !g; });
}

void PointerInput::OnEarlyUpdate() {
    _pressedThisFrame = false;
    _releasedThisFrame = false;
    std::erase_if(_gestures, [](const Ref<PanGesture>& g) { return !g; });
    // Runs before the dispatch, so a gesture that ended last frame is back to Possible before new
    // events reach it. The copy keeps the loop valid when a listener adds or removes gestures.
    for (const auto& g : std::vector<Ref<PanGesture>>(_gestures))
        if (g) g->BeginFrame();
    // Listeners may inject more events; those wait for the next frame.
    std::vector<PointerEvent> events;
    events.swap(_queue);
    for (size_t i = 0; i < events.size(); ++i) {
        const PointerEvent& e = events[i];
        // Only neighbours merge: two moves of pointer 0 become the later one, but moves of
        // pointers 0, 1, 0 all go out, which keeps the order between pointers.
        if (e.kind == PointerEvent::Kind::Move && i + 1 < events.size() && events[i + 1].kind == PointerEvent::Kind::Move &&
            events[i + 1].pointerId == e.pointerId)
            continue;  // a later move of the same pointer carries this one's movement
        Dispatch(e);
    }
}

void PointerInput::OnPause(bool paused) {
    // The releases are queued behind events already waiting. If the real Up still arrives
    // afterwards, Dispatch ignores it because the pointer is no longer down.
    if (!paused) return;
    for (const auto& [id, press] : _presses)
        if (press.down) _queue.push_back({PointerEvent::Kind::Up, _position, id});
}

void PointerInput::Dispatch(const PointerEvent& event) {
    // Set before any filtering, so a hovering mouse moves the position too.
    _position = event.position;
    Press& press = _presses[event.pointerId];
    switch (event.kind) {
        case PointerEvent::Kind::Down:
            if (press.down) return;  // a repeated down of a held pointer
            press.down = true;
            // Without a router the press goes to the gestures.
            press.ui = _router && _router(event);
            _pressedThisFrame = true;
            break;
        case PointerEvent::Kind::Move:
            if (!press.down) return;  // hovering drives nothing
            if (press.ui) {
                // If the router was cleared during the press, the event is dropped rather than
                // sent to gestures that saw no Down.
                if (_router) _router(event);
                return;
            }
            break;
        case PointerEvent::Kind::Up:
            if (!press.down) return;
            press.down = false;
            _releasedThisFrame = true;
            if (press.ui) {
                press.ui = false;
                if (_router) _router(event);
                // The ui flag has just been cleared, so the check below would let this Up through
                // to the gestures without this return.
                return;
            }
            break;
    }
    if (press.ui) return;  // the UI took the press at its down
    for (const auto& g : std::vector<Ref<PanGesture>>(_gestures))
        if (g) g->HandlePointer(event);
}

}  // namespace Engine
