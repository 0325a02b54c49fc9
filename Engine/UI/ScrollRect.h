#pragma once
#include "Engine/Core/Event.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class RectTransform;

// A scrolled view: its own rect is the viewport, which clips everything below it, and content
// (a descendant, usually a child with a layout group that fits its content) moves inside it when
// a press that landed in the view is dragged past the UI system's drag threshold; a button under
// the finger then loses its press. Movement is clamped so that the content never leaves a gap at
// its top or bottom (content shorter than the view rests against the top). With inertia the
// content glides on after the release, slowing down by decelerationRate per second; scrolling
// runs in real time, so it works while the game time is frozen.
class ScrollRect : public Behaviour {
    ENGINE_OBJECT(ScrollRect, Behaviour)

    RectTransform* content() const { return _content.get(); }
    void content(RectTransform* value) { _content = Ref<RectTransform>(value); }
    bool vertical() const { return _vertical; }
    void vertical(bool value) { _vertical = value; }
    bool horizontal() const { return _horizontal; }
    void horizontal(bool value) { _horizontal = value; }
    bool inertia() const { return _inertia; }
    void inertia(bool value) { _inertia = value; }
    float decelerationRate() const { return _decelerationRate; }
    void decelerationRate(float value) { _decelerationRate = value; }
    Vector2 velocity() const { return _velocity; }
    bool dragging() const { return _dragging; }

    // 1 at the top of the content, 0 at its bottom.
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float value);

    // Runs with the content's new anchored position whenever it moves.
    Event<Vector2> onValueChanged;

    // Called by the UI system with screen positions.
    void BeginDrag(const Vector2& screen);
    void Drag(const Vector2& screen);
    void EndDrag();

    // Moves the content by an offset in canvas units of the viewport's frame, clamped.
    void ScrollBy(const Vector2& offset);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    // The content's extent minus the viewport's along y in the viewport's frame: how far it scrolls.
    void Bounds(float& contentMin, float& contentMax, float& viewMin, float& viewMax, int axis) const;
    Vector2 Clamped(const Vector2& offset) const;

    Ref<RectTransform> _content;
    bool _vertical = true;
    bool _horizontal = false;
    bool _inertia = true;
    float _decelerationRate = 0.135f;

    bool _dragging = false;
    Vector2 _lastPointer{0, 0};
    Vector2 _velocity{0, 0};  // viewport units per second
    double _lastDragTime = 0;
};

}  // namespace Engine
