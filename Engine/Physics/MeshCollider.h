#pragma once
#include <vector>

#include "Engine/Physics/Collider.h"

namespace Engine {

// The convex hull of a set of points in the object's own space (a mesh's vertices, for example).
// With no points the collider is present but collides with nothing.
class MeshCollider : public Collider {
    ENGINE_OBJECT(MeshCollider, Collider)

    const std::vector<Vector3>& points() const { return _points; }
    void points(std::vector<Vector3> value);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    std::vector<Vector3> _points;
};

}  // namespace Engine
