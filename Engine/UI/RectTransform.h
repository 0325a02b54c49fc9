#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

namespace Engine {

class Canvas;

// The rectangle of a UI object, beside its Transform. Sizes and positions are canvas units (the
// 1248 x 2688 reference screen; a canvas maps them to pixels by its scale factor).
//
// How the rectangle is placed inside the parent's rectangle:
//   anchor box  = parent rect spanned from anchorMin to anchorMax (fractions of the parent);
//   size        = anchor box size + sizeDelta;
//   pivot point = anchor box min + anchor box size * pivot + anchoredPosition.
// rect() is the rectangle in the object's own frame, whose origin is the pivot point.
// The Transform then applies on top, about the pivot: localPosition (x, y) is an extra offset,
// localRotation and localScale rotate and scale the rectangle and everything under it. So a
// scale tween on the Transform pops a UI element in place, and a shake rotates it about its pivot.
class RectTransform final : public Component {
    ENGINE_OBJECT(RectTransform, Component)

    Vector2 anchorMin() const { return _anchorMin; }
    void anchorMin(const Vector2& value) { _anchorMin = value; }
    Vector2 anchorMax() const { return _anchorMax; }
    void anchorMax(const Vector2& value) { _anchorMax = value; }
    Vector2 pivot() const { return _pivot; }
    void pivot(const Vector2& value) { _pivot = value; }
    Vector2 anchoredPosition() const { return _anchoredPosition; }
    void anchoredPosition(const Vector2& value) { _anchoredPosition = value; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    void sizeDelta(const Vector2& value) { _sizeDelta = value; }

    // Stretches over the whole parent (anchors 0..1, no size delta, centred).
    void FillParent();
    // Sets the size along one axis (0 x, 1 y) whatever the anchors.
    void SetSize(int axis, float size);

    // The rectangle in the object's own frame (origin at the pivot), canvas units.
    Rect rect() const;
    // The parent's rectangle in the parent's frame; the screen in canvas units for a canvas root.
    Rect parentRect() const;
    // From this object's frame to its parent's frame (canvas units).
    Matrix4 localMatrix() const;
    // From this object's frame to screen pixels (origin bottom-left).
    Matrix4 screenMatrix() const;
    // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // The bounding rectangle of the corners in screen pixels.
    Rect screenRect() const;
    // The bounding rectangle in canvas units, measured from the canvas's bottom-left corner.
    Rect canvasRect() const;
    // The point in this object's frame under a screen position.
    Vector2 ScreenToLocal(const Vector2& screen) const;

    // The parent's rect transform, nullptr at a canvas root.
    RectTransform* parentRectTransform() const;
    // The root canvas this object is drawn by (nullptr when there is none).
    Canvas* rootCanvas() const;
    // Pixels per canvas unit of the root canvas.
    float canvasScale() const;

    // A visual-only scale about the pivot (a button's press look); hit testing ignores it.
    float pressScale() const { return _pressScale; }
    void pressScale(float value) { _pressScale = value; }

    // The placement in the parent's frame from the given parent rect, without the Transform.
    Vector2 PivotPosition(const Rect& parent) const;
    Rect RectIn(const Rect& parent) const;
    // Local matrix for a known parent rect; visual adds the press scale.
    Matrix4 LocalMatrix(const Rect& parent, bool visual) const;
    // The frame of a canvas root: canvas units to screen pixels.
    static Matrix4 RootMatrix(const Rect& rootRect, float scale);

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    float _pressScale = 1.0f;
};

// The RectTransform of an object, added when missing (UI components call it at creation).
RectTransform& RequireRectTransform(Component& component);

}  // namespace Engine
