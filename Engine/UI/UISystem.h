#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Scene/System.h"

namespace Engine {

class Canvas;
class Graphic;
class ScrollRect;
class Selectable;
class SpriteBatch;

// Runs the interface: lays out, routes presses and draws every enabled root canvas.
//
// Pointer routing (installed as the pointer input's UI router): a press goes to the topmost
// raycast target under it — the last one drawn, in the canvas of highest sort order first.
// Only graphics that are enabled, active, raycastTarget, inside every mask above them and not
// under a CanvasGroup that blocks no raycasts count. When a press lands on one, the UI claims it
// whole (its moves and release never reach the gestures), whatever the graphic is: a button, a
// toggle, a scroll view or a plain image or panel, which thus shields what lies beneath. The
// nearest Selectable above the hit graphic (itself included) gets the press, when it is
// interactable; it clicks when the release comes over it again. The nearest ScrollRect above it
// takes the drag once the finger moves more than dragThreshold canvas units, which cancels the
// press of the button. A press that hits no raycast target is not claimed and drives the gestures.
//
// Layout groups run at the end of every frame's late update and again before a press is routed,
// so what is hit is what was last drawn. The canvases draw as one overlay of the render system.
class UISystem final : public System {
public:
    static constexpr int OverlayOrder = 100;

    UISystem();

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // The enabled root canvases in drawing order (sort order, then enabling order).
    std::vector<Canvas*> canvases() const;

    // Runs every layout group of every canvas: fit to content bottom-up, then arrange top-down.
    void UpdateLayout();
    // The topmost raycast target at a screen position, or nullptr.
    Graphic* Raycast(const Vector2& screen) const;
    // The router: true when the UI takes the press.
    bool HandlePointer(const PointerEvent& event);
    // Draws every canvas into the batch.
    void Draw(SpriteBatch& batch);

    float dragThreshold() const { return _dragThreshold; }
    void dragThreshold(float canvasUnits) { _dragThreshold = canvasUnits; }

    void OnLateUpdate() override { UpdateLayout(); }

private:
    struct Press {
        Ref<Selectable> target;
        Ref<ScrollRect> scroll;
        Vector2 start{0, 0};
        bool dragging = false;
    };
    struct Entry {
        uint64_t sequence;
        Ref<Canvas> canvas;
    };
    Selectable* SelectableAt(const Vector2& screen) const;

    std::vector<Entry> _canvases;
    uint64_t _sequence = 0;
    std::map<int, Press> _presses;
    float _dragThreshold = 24.0f;
};

}  // namespace Engine
