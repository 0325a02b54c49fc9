#pragma once
#include "Engine/Physics/Collider.h"

namespace Engine {

// A sphere around the collider's centre; its radius grows with the largest axis of the scale.
class SphereCollider : public Collider {
    ENGINE_OBJECT(SphereCollider, Collider)

    float radius() const { return _radius; }
    void radius(float value);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
