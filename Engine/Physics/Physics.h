#pragma once
#include <limits>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Physics/LayerMask.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// Where a ray met a collider.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // of the surface hit, in world space, unit length
    float distance = 0;       // from the ray's origin
    Collider* collider = nullptr;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// Queries against the running scene's physics world (every enabled collider on an active object).
struct Physics {
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The closest hit within maxDistance among the colliders whose object's layer is in layerMask.
    // A ray that starts inside a collider does not hit that collider.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, int layerMask = LayerMask::Everything);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = LayerMask::Everything);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity, int layerMask = LayerMask::Everything);

    // World gravity in metres per second squared; (0, -9.81, 0) unless set.
    static Vector3 gravity();
    static void gravity(const Vector3& value);
    // Brings the physics world in line with every transform now (done before each query and step).
    static void SyncTransforms();
};

}  // namespace Engine
