#pragma once
#include <memory>

#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// Base of the collision shapes. An enabled collider on an active object takes part in ray casts
// and collisions, on its object's layer, following its object's world pose and lossy scale.
// Colliders on the same object as a Rigidbody move with that body; all others are static and are
// re-synced from their transforms whenever those change.
class Collider : public Behaviour {
    ENGINE_OBJECT(Collider, Behaviour)

    Collider();
    ~Collider() override;

    // Offset of the shape in the object's own space (scaled with the object).
    Vector3 center() const { return _center; }
    void center(const Vector3& value);

    // The body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const { return _body; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The Bullet shape at the given world scale, centred on the collider's centre; nullptr when the
    // collider has nothing to collide with (a hull without points).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // Setters of the shape's dimensions call this so the shape is rebuilt before the next use.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    Vector3 _center{0, 0, 0};
    PhysicsWorld* _world = nullptr;            // set while registered
    Rigidbody* _body = nullptr;                // the registered body on the same object
    std::unique_ptr<btCollisionShape> _shape;  // built at _shapeScale
    std::unique_ptr<btCollisionObject> _static;  // in the world when _body is null and _shape exists
    Vector3 _shapeScale{0, 0, 0};
    uint64_t _syncedVersion = ~uint64_t(0);
    bool _shapeDirty = true;
};

}  // namespace Engine
