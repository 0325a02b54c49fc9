/*
 * Builds a Bullet capsule from a radius, a height and an axis at a given world scale. The setters
 * only store their value and mark the shape dirty, so the new shape comes from a later CreateShape
 * call.
 */
#include "Engine/Physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace Engine {

ENGINE_REGISTER(CapsuleCollider)

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Enum<Direction>({{"X", Direction::X}, {"Y", Direction::Y}, {"Z", Direction::Z}});
    t.Field("radius", &CapsuleCollider::_radius).Field("height", &CapsuleCollider::_height).Field("direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::radius(float value) {
    _radius = value;
    ShapeChanged();
}

void CapsuleCollider::height(float value) {
    _height = value;
    ShapeChanged();
}

void CapsuleCollider::direction(Direction value) {
    _direction = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    const int axis = std::clamp(static_cast<int>(_direction), 0, 2);
    // Adding 1 and 2 modulo 3 names the two other axes: for Y these are Z and X, so a scale of (3,
    // 1, 2) widens the radius by 3.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(std::abs(_radius) * across, 1e-4f);
    // Bullet's height is the distance between the two cap centres.
    const float cylinder = std::max(std::abs(_height) * s[axis] - 2 * r, 0.0f);
    // The defaults at scale 1 leave a cylinder of 2 - 2 * 0.5 = 1.
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace Engine
