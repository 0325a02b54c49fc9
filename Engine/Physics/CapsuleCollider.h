#pragma once
#include "Engine/Physics/Collider.h"

namespace Engine {

// A capsule around the collider's centre: a cylinder with round caps, `height` long from cap to
// cap along the chosen axis of the object (X, Y or Z). The radius scales with the larger of the
// two other axes; a height below two radii gives a sphere.
class CapsuleCollider : public Collider {
    ENGINE_OBJECT(CapsuleCollider, Collider)

    enum class Direction { X = 0, Y = 1, Z = 2 };

    float radius() const { return _radius; }
    void radius(float value);
    float height() const { return _height; }
    void height(float value);
    Direction direction() const { return _direction; }
    void direction(Direction value);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    Direction _direction = Direction::Y;
};

}  // namespace Engine
