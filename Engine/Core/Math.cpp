/*
 * Converts between Euler angles, axis turns and quaternions, and supplies interpolation and angle
 * helpers. Angles are degrees at the interface and radians within. Euler composes three axis turns
 * and EulerAngles takes the same order apart, so a change to one needs the matching change in the
 * other.
 */
#include "Engine/Core/Math.h"

#include <algorithm>

namespace Engine::Math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quaternion Euler(const Vector3& degrees) {
    // Applied to a vector: Z first, then X, then Y.
    return AngleAxis(degrees.y, Up) * AngleAxis(degrees.x, Right) * AngleAxis(degrees.z, Forward);
}

Vector3 EulerAngles(const Quaternion& q) {
    // Decomposes R = Ry * Rx * Rz. The matrix element m[2][1] (row 1, column 2) is -sin(x).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the element slightly past 1, where asin would give NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: the Y and Z turns share an axis; keep it all in Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Repeat360(x * Rad2Deg), Repeat360(y * Rad2Deg), Repeat360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float length = glm::length(forward);
    // A forward vector of almost no length has no direction, so the identity is returned.
    if (length < 1e-6f) return Quaternion{1, 0, 0, 0};
    const Vector3 f = forward / length;
    Vector3 r = glm::cross(up, f);
    // When up is parallel to forward the cross product vanishes, so another axis stands in: Right
    // if forward is nearly vertical, otherwise Up.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.99f ? Up : Right, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps acos in its domain.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Clamp01((value - a) / (b - a)); }

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f && r < 360.0f) r = 0.0f;
    return r;
}

float DeltaAngle(float from, float to) {
    float d = Repeat360(to - from);
    // From 10 to 350 the wrapped difference is 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

bool Approximately(float a, float b, float epsilon) { return std::abs(a - b) <= epsilon; }
bool Approximately(const Vector3& a, const Vector3& b, float epsilon) { return glm::length(a - b) <= epsilon; }

}  // namespace Engine::Math
