/*
 * Static front to the physics world: each call looks up the PhysicsWorld service of the current
 * runtime and forwards to it, so nothing is cached here between calls. A RaycastHit stores just
 * its collider and derives the object, transform and body from it on request.
 */
#include "Engine/Physics/Physics.h"

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
// Null both for a hit without a collider and for a collider that no registered body carries.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

namespace {
PhysicsWorld& World() { return Runtime::Current().Service<PhysicsWorld>(); }
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return World().Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    // The world's query needs somewhere to write the hit; this overload drops it.
    RaycastHit ignored;
    return World().Raycast(ray, ignored, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return World().RaycastAll(ray, maxDistance, layerMask);
}

Vector3 Physics::gravity() { return World().gravity(); }
void Physics::gravity(const Vector3& value) { World().gravity(value); }
void Physics::SyncTransforms() { World().SyncTransforms(); }

}  // namespace Engine
