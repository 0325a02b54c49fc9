#include "Engine/UI/ImageGeometry.h"

#include <algorithm>
#include <cmath>

namespace Engine::ImageGeometry {

Rect FitAspect(const Rect& r, float aspect) {
    if (aspect <= 0 || r.width <= 0 || r.height <= 0) return r;
    float w = r.width, h = r.width / aspect;
    if (h > r.height) h = r.height, w = r.height * aspect;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

void LinearFill(Rect& r, Vector4& uv, FillMethod method, int origin, float amount) {
    amount = Math::Clamp01(amount);
    if (method == FillMethod::Horizontal) {
        const float w = r.width * amount, du = uv.z * amount;
        if (origin == 1) r.x += r.width - w, uv.x += uv.z - du;
        r.width = w, uv.z = du;
    } else if (method == FillMethod::Vertical) {
        const float h = r.height * amount, dv = uv.w * amount;
        if (origin == 1) r.y += r.height - h, uv.y += uv.w - dv;
        r.height = h, uv.w = dv;
    }
}

namespace {

constexpr float TwoPi = 6.28318530718f;

Vector2 OriginDirection(int origin) {
    switch (origin & 3) {
        case 0: return {0, -1};
        case 1: return {1, 0};
        case 2: return {0, 1};
        default: return {-1, 0};
    }
}

// The direction at a sweep angle (radians) from the origin, in the unit square's frame.
Vector2 SweepDirection(int origin, bool clockwise, float angle) {
    const Vector2 o = OriginDirection(origin);
    const float c = std::cos(angle), s = clockwise ? -std::sin(angle) : std::sin(angle);
    return {o.x * c - o.y * s, o.x * s + o.y * c};
}

// Where the ray from the centre along d leaves the square [-1, 1]^2.
Vector2 OnSquare(const Vector2& d) {
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return m > 0 ? d / m : Vector2(0, 0);
}

}  // namespace

std::vector<std::array<Vector2, 3>> RadialTriangles(const Rect& r, int origin, bool clockwise, float amount) {
    std::vector<std::array<Vector2, 3>> out;
    amount = Math::Clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return out;
    const float end = amount * TwoPi, step = TwoPi / 8;
    const Vector2 centre = r.center(), half{r.width * 0.5f, r.height * 0.5f};
    const auto toRect = [&](const Vector2& unit) { return centre + unit * half; };
    // Boundary points every eighth of a turn hit every corner and edge midpoint, so the
    // perimeter between two neighbours is straight.
    Vector2 previous = toRect(OnSquare(SweepDirection(origin, clockwise, 0)));
    for (int k = 1; k <= 8; ++k) {
        const float at = std::min(k * step, end);
        const Vector2 next = toRect(OnSquare(SweepDirection(origin, clockwise, at)));
        out.push_back({centre, previous, next});
        previous = next;
        if (at >= end) break;
    }
    return out;
}

float RadialCoverage(const Vector2& unit, int origin, bool clockwise, float amount, const Vector2& pixelSize) {
    amount = Math::Clamp01(amount);
    if (amount >= 1) return 1;
    if (amount <= 0) return 0;
    const Vector2 p = unit * 2.0f - Vector2(1, 1);
    const Vector2 o = OriginDirection(origin);
    float ccw = std::atan2(p.y, p.x) - std::atan2(o.y, o.x);
    while (ccw < 0) ccw += TwoPi;
    while (ccw >= TwoPi) ccw -= TwoPi;
    const float angle = clockwise ? (ccw == 0 ? 0 : TwoPi - ccw) : ccw;
    // Arc length in pixels at this radius turns the angular distance to an edge into coverage.
    const float radius = glm::length(p * pixelSize * 0.5f);
    const float toEnd = (amount * TwoPi - angle) * radius;
    const float fromStart = angle * radius;
    return std::clamp(toEnd + 0.5f, 0.0f, 1.0f) * std::clamp(fromStart + 0.5f, 0.0f, 1.0f);
}

Slices Slice(const Rect& r, Vector4 border, const Vector4& uv, const Vector4& uvBorder) {
    // Borders wider than the rect shrink evenly so the corners still meet.
    const float bx = border.x + border.z, by = border.y + border.w;
    if (bx > r.width && bx > 0) border.x *= r.width / bx, border.z *= r.width / bx;
    if (by > r.height && by > 0) border.y *= r.height / by, border.w *= r.height / by;
    Slices s;
    s.x = {r.x, r.x + border.x, r.x + r.width - border.z, r.x + r.width};
    s.y = {r.y, r.y + border.y, r.y + r.height - border.w, r.y + r.height};
    s.u = {uv.x, uv.x + uvBorder.x, uv.x + uv.z - uvBorder.z, uv.x + uv.z};
    s.v = {uv.y, uv.y + uvBorder.y, uv.y + uv.w - uvBorder.w, uv.y + uv.w};
    return s;
}

}  // namespace Engine::ImageGeometry
