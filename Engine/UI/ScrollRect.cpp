/*
 * Moves a content rectangle inside a viewport, by dragging and by gliding afterwards. BeginDrag(),
 * Drag() and EndDrag() track the pointer and build up _velocity, which OnUpdate() then spends once
 * the drag is over. Every movement goes through ScrollBy(), which limits it with Clamped() and
 * raises onValueChanged. Limits are measured afresh by Bounds() in the viewport's frame, so they
 * follow changes in the size or placement of either rectangle.
 */
#include "Engine/UI/ScrollRect.h"

#include "Engine/Scene/GameObject.h"

#include <algorithm>
#include <cmath>

#include "Engine/Time/Clock.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

ENGINE_REGISTER(ScrollRect)

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::_content)
        .Field("vertical", &ScrollRect::_vertical)
        .Field("horizontal", &ScrollRect::_horizontal)
        .Field("inertia", &ScrollRect::_inertia)
        .Field("decelerationRate", &ScrollRect::_decelerationRate);
}

void ScrollRect::OnCreate() {
    Behaviour::OnCreate();
    RequireRectTransform(*this);
}

void ScrollRect::OnDisable() {
    Behaviour::OnDisable();
    // Ends the drag as well as the glide, so further Drag() calls are ignored until a new
    // BeginDrag().
    _dragging = false;
    _velocity = {0, 0};
}

// Gives the extents of content and viewport along one axis, both in the viewport's frame. All four
// corners are transformed because rotated or scaled content can have its extreme at any of them.
// Callers must have checked that _content is set.
void ScrollRect::Bounds(float& contentMin, float& contentMax, float& viewMin, float& viewMax, int axis) const {
    const auto* view = GetComponent<RectTransform>();
    const Rect v = view->rect();
    const Rect c = _content->rect();
    const Matrix4 toView = glm::inverse(view->screenMatrix()) * _content->screenMatrix();
    const Vector2 corners[4] = {{c.x, c.y}, {c.x, c.y + c.height}, {c.x + c.width, c.y + c.height}, {c.x + c.width, c.y}};
    contentMin = 1e30f, contentMax = -1e30f;
    for (const auto& corner : corners) {
        const float p = (toView * Vector4(corner, 0.0f, 1.0f))[axis];
        contentMin = std::min(contentMin, p), contentMax = std::max(contentMax, p);
    }
    viewMin = axis == 0 ? v.x : v.y;
    viewMax = axis == 0 ? v.x + v.width : v.y + v.height;
}

Vector2 ScrollRect::Clamped(const Vector2& offset) const {
    Vector2 out{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? _horizontal : _vertical)) continue;
        float cMin, cMax, vMin, vMax;
        Bounds(cMin, cMax, vMin, vMax, axis);
        // Content smaller than the view rests at its start: the top, or the left.
        if (cMax - cMin <= vMax - vMin) out[axis] = axis == 1 ? vMax - cMax : vMin - cMin;
        else out[axis] = std::clamp(offset[axis], vMax - cMax, vMin - cMin);
    }
    return out;
}

void ScrollRect::ScrollBy(const Vector2& offset) {
    if (!_content || !GetComponent<RectTransform>()) return;
    const Vector2 move = Clamped(offset);
    // OnUpdate() calls this with a zero offset while at rest, so without this test the event would
    // fire every frame.
    if (std::abs(move.x) < 1e-4f && std::abs(move.y) < 1e-4f) return;
    // The offset is in the viewport's frame; the content moves in its parent's.
    const RectTransform* parent = _content->parentRectTransform();
    const Matrix4 viewToParent = glm::inverse(parent ? parent->screenMatrix() : Matrix4(1.0f)) * GetComponent<RectTransform>()->screenMatrix();
    // The w of 0 makes this a direction, so rotation and scale apply but the distance between the
    // two origins does not.
    const Vector2 delta = Vector2(viewToParent * Vector4(move, 0.0f, 0.0f));
    _content->anchoredPosition(_content->anchoredPosition() + delta);
    onValueChanged.Invoke(_content->anchoredPosition());
}

float ScrollRect::verticalNormalizedPosition() const {
    if (!_content) return 1;
    float cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax, 1);
    const float range = (cMax - cMin) - (vMax - vMin);
    // With a view of -100..100 and content of -200..200 the range is 200 and the top sticks out by
    // 100, giving 0.5. Content that fits counts as being at the top.
    return range <= 0 ? 1.0f : Math::Clamp01(1.0f - (cMax - vMax) / range);
}

void ScrollRect::verticalNormalizedPosition(float value) {
    if (!_content) return;
    float cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax, 1);
    const float range = std::max(0.0f, (cMax - cMin) - (vMax - vMin));
    // The inverse of the getter: in the same example a value of 0.25 wants the top at 250, so the
    // content moves up by 50. With vertical scrolling off, Clamped() drops the move.
    const float wantedTop = vMax + (1.0f - Math::Clamp01(value)) * range;
    ScrollBy({0, wantedTop - cMax});
}

namespace {
Vector2 ToViewDelta(const RectTransform& view, const Vector2& from, const Vector2& to) { return view.ScreenToLocal(to) - view.ScreenToLocal(from); }
}  // namespace

void ScrollRect::BeginDrag(const Vector2& screen) {
    _dragging = true;
    _lastPointer = screen;
    _velocity = {0, 0};
    _lastDragTime = Time::realtimeSinceStartup();
}

void ScrollRect::Drag(const Vector2& screen) {
    if (!_dragging) return;
    const auto* view = GetComponent<RectTransform>();
    Vector2 delta = ToViewDelta(*view, _lastPointer, screen);
    if (!_horizontal) delta.x = 0;
    if (!_vertical) delta.y = 0;
    _lastPointer = screen;
    ScrollBy(delta);
    const float dt = Time::unscaledDeltaTime();
    // Blending smooths out uneven pointer steps: from rest, 10 units in 0.02 s is 500 per second,
    // of which 300 is taken at once. A zero frame time is skipped to avoid dividing by it.
    if (dt > 0) _velocity = glm::mix(_velocity, delta / dt, 0.6f);
    _lastDragTime = Time::realtimeSinceStartup();
}

void ScrollRect::EndDrag() {
    _dragging = false;
    // A finger that stopped before lifting leaves no glide.
    if (!_inertia || Time::realtimeSinceStartup() - _lastDragTime > 0.1) _velocity = {0, 0};
}

void ScrollRect::OnUpdate() {
    Behaviour::OnUpdate();
    if (!_content) return;
    if (_dragging || glm::length(_velocity) < 1.0f) {
        if (!_dragging) _velocity = {0, 0};
        ScrollBy({0, 0});  // keeps content that changed size inside its limits
        return;
    }
    const float dt = Time::unscaledDeltaTime();
    const Vector2 wanted = _velocity * dt;
    // Must be worked out before ScrollBy() moves the content, as the limits are relative to its
    // current place. A difference from the wanted step means that axis is blocked or switched off,
    // and its glide ends.
    const Vector2 allowed = Clamped(wanted);
    ScrollBy(wanted);
    for (int axis = 0; axis < 2; ++axis)
        if (std::abs(allowed[axis] - wanted[axis]) > 1e-3f) _velocity[axis] = 0;  // hit an end
    // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, 13.5% of the
    // speed is left after one second.
    _velocity *= std::pow(_decelerationRate, dt);
}

}  // namespace Engine
