#include "Engine/Physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "Engine/Physics/BulletMath.h"

namespace Engine {

ENGINE_REGISTER(MeshCollider)

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) { t.Field("points", &MeshCollider::_points); }

void MeshCollider::points(std::vector<Vector3> value) {
    _points = std::move(value);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (_points.empty()) return nullptr;
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vector3& p : _points) hull->addPoint(ToBullet(p * scale), false);
    hull->recalcLocalAabb();
    // Bullet pads a hull by its margin; without one, rays meet the hull itself.
    hull->setMargin(0);
    return hull;
}

}  // namespace Engine
