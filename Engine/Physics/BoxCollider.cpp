#include "Engine/Physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "Engine/Physics/BulletMath.h"

namespace Engine {

ENGINE_REGISTER(BoxCollider)

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::_size); }

void BoxCollider::size(const Vector3& value) {
    _size = value;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    const Vector3 half = glm::abs(_size * scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(ToBullet(glm::max(half, Vector3(1e-4f))));
    // Bullet rounds a box's edges by its margin; without one, rays meet the exact corners.
    shape->setMargin(0);
    return shape;
}

}  // namespace Engine
