/*
 * Builds a Bullet sphere from a radius and the object's scale.
 */
#include "Engine/Physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace Engine {

ENGINE_REGISTER(SphereCollider)

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::_radius); }

void SphereCollider::radius(float value) {
    _radius = value;
    ShapeChanged();
}

// Signs are ignored and the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5. A tiny
// floor keeps the sphere from vanishing.
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    const float r = std::abs(_radius) * std::max({s.x, s.y, s.z});
    return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
}

}  // namespace Engine
