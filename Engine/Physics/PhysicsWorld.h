#pragma once
#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Scene/System.h"

namespace Engine {

class Collider;
class Rigidbody;
struct RaycastHit;

// The running scene's physics: every enabled collider and rigid body in one Bullet world.
// Transforms are read lazily (by their version) before each query and fixed step; bodies write
// their poses back after each step. Reach it with Runtime::Current().Service<PhysicsWorld>().
class PhysicsWorld final : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void OnFixedStep() override;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask);
    void SyncTransforms();

    Vector3 gravity() const;
    void gravity(const Vector3& value);
    size_t colliderCount() const { return _colliders.size(); }
    size_t bodyCount() const { return _bodies.size(); }

    // Called by colliders and bodies as they are enabled and disabled.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    // Rebuilds a body's shape and mass at once (after a change of its settings).
    void Refresh(Rigidbody& body);

private:
    struct Bullet;
    void SyncCollider(Collider& collider);
    void SyncBody(Rigidbody& body);
    void RebuildBody(Rigidbody& body);
    void RemoveStatic(Collider& collider);
    bool RayEnd(const Ray& ray, float maxDistance, Vector3& from, Vector3& to, float& length) const;

    std::unique_ptr<Bullet> _bullet;
    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
};

}  // namespace Engine
