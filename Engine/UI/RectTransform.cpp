/*
 * Works out where a UI rectangle lies, from anchors, pivot and offsets up to screen pixels. rect()
 * and screenMatrix() recurse through the parent rect transforms up to a root, which fills the
 * screen and is scaled by Canvas::ScaleFactor(). The corners, bounding boxes and ScreenToLocal()
 * build on those two. No result is stored, so a changed ancestor shows in the next call, at the
 * cost of walking the chain again.
 */
#include "Engine/UI/RectTransform.h"

#include <algorithm>

#include "Engine/Core/Screen.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/Canvas.h"

namespace Engine {

ENGINE_REGISTER(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::_anchorMin)
        .Field("anchorMax", &RectTransform::_anchorMax)
        .Field("pivot", &RectTransform::_pivot)
        .Field("anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("sizeDelta", &RectTransform::_sizeDelta);
}

RectTransform& RequireRectTransform(Component& component) {
    if (auto* existing = component.GetComponent<RectTransform>()) return *existing;
    return *component.gameObject().AddComponent<RectTransform>();
}

void RectTransform::FillParent() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {0, 0};
    _anchoredPosition = {0, 0};
}

// Solves the size formula of RectIn() for the delta: in a parent 400 wide with anchors 0 and 1 the
// span is 400, so a size of 300 stores -100. Only the delta is kept, so with spread anchors a
// later resize of the parent changes the size again.
void RectTransform::SetSize(int axis, float size) {
    const Rect parent = parentRect();
    const float span = (axis == 0 ? parent.width : parent.height) * (_anchorMax[axis] - _anchorMin[axis]);
    _sizeDelta[axis] = size - span;
}

RectTransform* RectTransform::parentRectTransform() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        // Climbing goes on past the first canvas found, so the outermost one wins. This test comes
        // before the break, so a canvas on an object without a RectTransform still counts.
        if (auto* canvas = o->GetComponent<Canvas>()) found = canvas;
        if (!o->GetComponent<RectTransform>()) break;
    }
    return found;
}

float RectTransform::canvasScale() const { return Canvas::ScaleFactor(); }

namespace {
// The screen in canvas units: what a canvas root fills.
Rect ScreenRect() {
    const float s = Canvas::ScaleFactor();
    return {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}
}  // namespace

Vector2 RectTransform::PivotPosition(const Rect& parent) const {
    const Vector2 boxMin{parent.x + parent.width * _anchorMin.x, parent.y + parent.height * _anchorMin.y};
    const Vector2 boxSize{parent.width * (_anchorMax.x - _anchorMin.x), parent.height * (_anchorMax.y - _anchorMin.y)};
    return boxMin + boxSize * _pivot + _anchoredPosition;
}

Rect RectTransform::RectIn(const Rect& parent) const {
    // With the default fields the anchor span is 0, so w and h are 100 and the result is {-50,
    // -50, 100, 100}.
    const float w = parent.width * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x;
    const float h = parent.height * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y;
    return {-_pivot.x * w, -_pivot.y * h, w, h};
}

Rect RectTransform::rect() const {
    // A root takes the screen's size whatever its anchors and size delta say; only its pivot
    // matters, since it sets the origin.
    if (!parentRectTransform()) {
        const Rect screen = ScreenRect();
        return {-_pivot.x * screen.width, -_pivot.y * screen.height, screen.width, screen.height};
    }
    return RectIn(parentRect());
}

Rect RectTransform::parentRect() const {
    RectTransform* parent = parentRectTransform();
    return parent ? parent->rect() : ScreenRect();
}

Matrix4 RectTransform::LocalMatrix(const Rect& parent, bool visual) const {
    const Transform& t = transform();
    const Vector2 at = PivotPosition(parent) + Vector2(t.localPosition());
    Matrix4 m = glm::mat4_cast(t.localRotation());
    const Vector3 scale = t.localScale() * (visual ? _pressScale : 1.0f);
    // Scaling the rotation's columns makes the matrix scale first, then rotate, then move, so the
    // scale follows the object's own axes.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(at, 0.0f, 1.0f);
    return m;
}

Matrix4 RectTransform::RootMatrix(const Rect& rootRect, float scale) {
    // The root's frame has its origin at its pivot; its rect starts at the screen's corner.
    Matrix4 m(1.0f);
    m[0][0] = scale;
    m[1][1] = scale;
    // With a rect starting at x = -540 and a scale of 2 the shift is 1080, which brings that edge
    // to pixel 0.
    m[3] = Vector4(-rootRect.x * scale, -rootRect.y * scale, 0.0f, 1.0f);
    return m;
}

Matrix4 RectTransform::localMatrix() const {
    if (!parentRectTransform()) return Matrix4(1.0f);
    return LocalMatrix(parentRect(), false);
}

Matrix4 RectTransform::screenMatrix() const {
    RectTransform* parent = parentRectTransform();
    if (!parent) return RootMatrix(rect(), Canvas::ScaleFactor());
    return parent->screenMatrix() * LocalMatrix(parent->rect(), false);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const Matrix4 m = screenMatrix();
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(local[i], 0.0f, 1.0f));
}

Rect RectTransform::screenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::canvasRect() const {
    const Rect r = screenRect();
    const float s = Canvas::ScaleFactor();
    return {r.x / s, r.y / s, r.width / s, r.height / s};
}

// Needs an invertible screenMatrix(): a zero on any axis of localScale, here or on a non-root
// ancestor, leaves no inverse.
Vector2 RectTransform::ScreenToLocal(const Vector2& screen) const {
    return Vector2(glm::inverse(screenMatrix()) * Vector4(screen, 0.0f, 1.0f));
}

}  // namespace Engine
