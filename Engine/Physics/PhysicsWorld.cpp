/*
 * Keeps a Bullet dynamics world in step with the registered colliders and rigidbodies, steps it
 * and answers ray casts. A collider with a shape is either a static Bullet object of its own or a
 * child in the compound of the body on the same object, and registering or removing a body moves
 * it between the two. Transform versions and dirty flags tell SyncTransforms what to update, and
 * it runs before the step and before each ray cast. Bullet holds raw pointers to shapes and
 * objects, so these must leave the world before they are freed.
 */
#include "Engine/Physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "Engine/Physics/BulletMath.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Time/Clock.h"

namespace Engine {
namespace {

// What a Bullet object's user pointer holds.
constexpr int StaticCollider = 1;
constexpr int BodyOwner = 2;

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms up front (3.6 MB);
// the game has a handful of bodies at once, and a full pool falls back to the heap.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// The order of the members matters: the world keeps pointers to the four above it, so it must be
// built last and destroyed first.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

namespace {

// Filters Bullet objects by their owner's layer; bodies without colliders are never hit.
bool Accepts(const btCollisionObject* object, int layerMask) {
    if (object->getUserIndex() == StaticCollider)
        return LayerMask::Contains(layerMask, static_cast<const Collider*>(object->getUserPointer())->gameObject().layer());
    if (object->getUserIndex() == BodyOwner) {
        const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
        // RebuildBody gives a body a compound only when it has at least one child; otherwise it
        // carries the empty shape and is refused here.
        return object->getCollisionShape()->isCompound() && LayerMask::Contains(layerMask, body->gameObject().layer());
    }
    return false;
}

int ChildIndex(const btCollisionWorld::LocalRayResult& result) {
    // For a compound Bullet puts the index of the child hit in m_triangleIndex; -1 means there was
    // no such information, as for a plain static shape.
    return result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
}

// Bullet reports a hit at the very start of a ray that begins inside a convex shape; those are
// not hits on the way out.
bool StartsInside(const btCollisionWorld::LocalRayResult& result) { return result.m_hitFraction <= 0; }

struct ClosestLayered final : btCollisionWorld::ClosestRayResultCallback {
    ClosestLayered(const btVector3& from, const btVector3& to, int mask) : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Returning the current fraction leaves the ray's reach as it was, so objects beyond this
        // one are still found.
        if (StartsInside(result)) return m_closestHitFraction;
        // The base class does not keep the child index, so it is stored along with each hit that
        // becomes the closest.
        child = ChildIndex(result);
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int layerMask;
    int child = -1;
};

struct AllLayered final : btCollisionWorld::AllHitsRayResultCallback {
    AllLayered(const btVector3& from, const btVector3& to, int mask) : AllHitsRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (StartsInside(result)) return m_closestHitFraction;
        // The base class appends one entry to each of its arrays per call, so this push keeps
        // `children` parallel to them. A skipped hit must add to neither.
        children.push_back(ChildIndex(result));
        return AllHitsRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int layerMask;
    std::vector<int> children;
};

Collider* ColliderOf(const btCollisionObject* object, int child) {
    if (object->getUserIndex() == StaticCollider) return static_cast<Collider*>(const_cast<void*>(object->getUserPointer()));
    const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
    const auto& children = body->attachedColliders();
    // The child index counts in the order in which RebuildBody added shapes to the compound. An
    // index that is out of range gives nullptr, and the ray casts drop such a hit.
    return child >= 0 && child < static_cast<int>(children.size()) ? children[child] : nullptr;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : _bullet(std::make_unique<Bullet>()) {
    _bullet->world.setGravity(btVector3(0, -9.81f, 0));
    // Static colliders refresh their own bounds when they move.
    _bullet->world.setForceUpdateAllAabbs(false);
}

// Bodies go first, which clears the colliders' `_body`, so removing the colliders afterwards
// rebuilds no compound. Remove also clears the `_world` pointers, which keeps later destructors
// from calling into a world that is gone.
PhysicsWorld::~PhysicsWorld() {
    while (!_bodies.empty()) Remove(*_bodies.back());
    while (!_colliders.empty()) Remove(*_colliders.back());
}

Vector3 PhysicsWorld::gravity() const { return FromBullet(_bullet->world.getGravity()); }

void PhysicsWorld::gravity(const Vector3& value) {
    _bullet->world.setGravity(ToBullet(value));
    // A Bullet body holds its own gravity vector, so the new value is handed to the registered
    // bodies that use gravity.
    for (Rigidbody* body : _bodies)
        if (body->_useGravity) body->_body->setGravity(ToBullet(value));
}

// ---- registration ----

void PhysicsWorld::Add(Collider& collider) {
    if (collider._world) return;
    collider._world = this;
    // This value stands for "never synced": it differs from the transform's version, so the next
    // SyncCollider treats the collider as moved.
    collider._syncedVersion = ~uint64_t(0);
    _colliders.push_back(&collider);
    for (Rigidbody* body : _bodies)
        if (&body->gameObject() == &collider.gameObject()) {
            collider._body = body;
            // The collider may have no shape yet, so the body is only marked here and rebuilt in
            // the next sync, after the shape exists.
            body->_shapeDirty = true;
            break;
        }
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider._world != this) return;
    // The static object refers to the collider's shape and to the collider itself, so it has to
    // leave the world while both still exist.
    RemoveStatic(collider);
    std::erase(_colliders, &collider);
    collider._world = nullptr;
    if (Rigidbody* body = collider._body) {
        // The body's compound points at this collider's shape: rebuild it without it now.
        collider._body = nullptr;
        RebuildBody(*body);
    }
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body._world) return;
    body._world = this;
    _bodies.push_back(&body);
    // The Bullet body is created once and survives Remove, so registering again reuses it. The
    // empty shape serves whenever no collider supplies one.
    if (!body._body) {
        body._empty = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(body._mass, nullptr, body._empty.get());
        body._body = std::make_unique<btRigidBody>(info);
        body._body->setUserPointer(&body);
        body._body->setUserIndex(BodyOwner);
    }
    body._writtenVersion = ~uint64_t(0);
    for (Collider* collider : _colliders)
        if (!collider->_body && &collider->gameObject() == &body.gameObject()) {
            // From here on the shape belongs to the body's compound; leaving the static object in
            // place would make the collider exist twice.
            RemoveStatic(*collider);
            collider->_body = &body;
        }
    RebuildBody(body);
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (body._world != this) return;
    if (body._inWorld) _bullet->world.removeRigidBody(body._body.get());
    body._inWorld = false;
    // The body must stop pointing at the compound before the compound is freed on the next line.
    body._body->setCollisionShape(body._empty.get());
    body._compound.reset();
    body._children.clear();
    for (Collider* collider : _colliders)
        if (collider->_body == &body) {
            // Without a body the collider becomes static again: the next SyncCollider finds no
            // static object and creates one at the current pose.
            collider->_body = nullptr;
            collider->_syncedVersion = ~uint64_t(0);
        }
    std::erase(_bodies, &body);
    body._world = nullptr;
}

void PhysicsWorld::Refresh(Rigidbody& body) {
    if (body._world == this) RebuildBody(body);
}

void PhysicsWorld::RemoveStatic(Collider& collider) {
    if (!collider._static) return;
    _bullet->world.removeCollisionObject(collider._static.get());
    collider._static.reset();
}

// ---- keeping Bullet in step with the transforms ----

void PhysicsWorld::SyncTransforms() {
    // Colliders come first because a rebuilt shape marks its body dirty, and SyncBody then renews
    // the compound in the same pass.
    for (Collider* collider : _colliders) SyncCollider(*collider);
    for (Rigidbody* body : _bodies) SyncBody(*body);
}

void PhysicsWorld::SyncCollider(Collider& c) {
    Transform& t = c.transform();
    const uint64_t version = t.version();
    const bool moved = version != c._syncedVersion;
    if (moved || c._shapeDirty) {
        const Vector3 scale = t.lossyScale();
        // Shapes are built at a fixed scale, so plain movement or rotation keeps the shape and
        // only a new scale or changed dimensions replace it.
        if (c._shapeDirty || scale != c._shapeScale) {
            // The static object points at the old shape, which the next line frees. It is created
            // again below if the new shape is not null.
            RemoveStatic(c);
            c._shape = c.CreateShape(scale);
            c._shapeScale = scale;
            c._shapeDirty = false;
            // The body's compound still points at the shape just replaced, so it must be rebuilt
            // before Bullet next uses it.
            if (c._body) c._body->_shapeDirty = true;
        }
        c._syncedVersion = version;
    }
    // A collider on a body lives in the compound, and one without a shape has nothing to place.
    if (c._body || !c._shape) return;
    if (!c._static) {
        c._static = std::make_unique<btCollisionObject>();
        c._static->setCollisionShape(c._shape.get());
        c._static->setUserPointer(&c);
        c._static->setUserIndex(StaticCollider);
        c._static->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        c._static->setWorldTransform(ToBullet(t.TransformPoint(c._center), t.rotation()));
        // The mask leaves out the static group, so static colliders are not paired with each
        // other. Ray casts are unaffected, since their callbacks replace needsCollision with the
        // layer test.
        _bullet->world.addCollisionObject(c._static.get(), btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else if (moved) {
        c._static->setWorldTransform(ToBullet(t.TransformPoint(c._center), t.rotation()));
        _bullet->world.updateSingleAabb(c._static.get());
    }
}

void PhysicsWorld::SyncBody(Rigidbody& body) {
    if (body._shapeDirty) RebuildBody(body);
    Transform& t = body.transform();
    const uint64_t version = t.version();
    // An unchanged version means the transform was not touched since it was last recorded, so
    // Bullet's own pose stands.
    if (version == body._writtenVersion) return;
    // Moved in code (or placed for the first time): the body goes where the transform is.
    const btTransform pose = ToBullet(t.position(), t.rotation());
    body._body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two poses; setting
    // both makes this a jump without velocity.
    body._body->setInterpolationWorldTransform(pose);
    if (body._inWorld) _bullet->world.updateSingleAabb(body._body.get());
    body._writtenVersion = version;
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    btRigidBody& rb = *body._body;
    // The body is taken out while its shape, mass and flags change, because addRigidBody picks its
    // collision group from the flags and enters it with the new shape's bounds.
    if (body._inWorld) _bullet->world.removeRigidBody(&rb);
    body._children.clear();
    body._compound = std::make_unique<btCompoundShape>();
    for (Collider* collider : _colliders) {
        if (collider->_body != &body || !collider->_shape) continue;
        // The compound sits at the object's origin and has no scale of its own, so the centre is
        // scaled here: a centre of (1, 0, 0) at scale 2 lies 2 units out.
        btTransform offset(btQuaternion::getIdentity(), ToBullet(collider->_center * collider->_shapeScale));
        body._compound->addChildShape(offset, collider->_shape.get());
        body._children.push_back(collider);
    }
    rb.setCollisionShape(body._children.empty() ? body._empty.get() : static_cast<btCollisionShape*>(body._compound.get()));

    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body._isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(1, 1, 1);
        if (!body._children.empty()) body._compound->calculateLocalInertia(body._mass, inertia);
        // Bullet turns an inertia of 0 into an inverse of 0, which would block rotation about that
        // axis, so the mass is used instead. The negated test also catches NaN.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 0)) inertia[i] = body._mass;
        rb.setMassProps(body._mass, inertia);
    }
    // Must follow setMassProps, which marks a body of mass 0 as static; writing the saved flags
    // leaves a kinematic body kinematic only.
    rb.setCollisionFlags(flags);
    rb.setFlags(body._useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);  // no gyroscopic terms
    rb.setDamping(0, 0);  // drag is applied by the body itself
    // Bullet never puts the body to sleep, so it keeps being simulated even after lying still.
    rb.setActivationState(DISABLE_DEACTIVATION);
    const auto c = body._constraints;
    using RC = RigidbodyConstraints;
    // A factor of 0 cancels motion along that axis: FreezePositionY alone gives (1, 0, 1).
    rb.setLinearFactor(btVector3(HasAny(c, RC::FreezePositionX) ? 0 : 1, HasAny(c, RC::FreezePositionY) ? 0 : 1, HasAny(c, RC::FreezePositionZ) ? 0 : 1));
    rb.setAngularFactor(btVector3(HasAny(c, RC::FreezeRotationX) ? 0 : 1, HasAny(c, RC::FreezeRotationY) ? 0 : 1, HasAny(c, RC::FreezeRotationZ) ? 0 : 1));
    rb.updateInertiaTensor();
    _bullet->world.addRigidBody(&rb);
    // With world gravity disabled addRigidBody leaves the body's gravity as it was, so a value
    // from before the switch has to be cleared by hand.
    if (!body._useGravity) rb.setGravity(btVector3(0, 0, 0));
    body._inWorld = true;
    body._shapeDirty = false;
}

// ---- stepping ----

void PhysicsWorld::OnFixedStep() {
    // Changes made to transforms since the last sync must reach Bullet before the bodies prepare
    // and the world moves them.
    SyncTransforms();
    const float dt = Clock::FixedDeltaTime;
    for (Rigidbody* body : _bodies) body->BeforeStep(dt);
    // With 0 substeps Bullet advances by exactly one step of dt instead of dividing the time into
    // its own fixed steps.
    _bullet->world.stepSimulation(dt, 0);
    for (Rigidbody* body : _bodies) body->AfterStep();
}

// ---- ray casts ----

bool PhysicsWorld::RayEnd(const Ray& ray, float maxDistance, Vector3& from, Vector3& to, float& length) const {
    const float directionLength = glm::length(ray.direction);
    // Written as negated comparisons so that NaN is refused along with a zero direction and a
    // distance of zero or less.
    if (!(directionLength > 1e-12f) || !(maxDistance > 0)) return false;
    const Vector3 direction = ray.direction / directionLength;
    length = maxDistance;
    if (!std::isfinite(length)) {
        // An endless ray ends where it leaves the bounds of everything in the world.
        btVector3 low, high;
        _bullet->broadphase.getBroadphaseAabb(low, high);
        float farthest = 0;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose low or high per axis, which visits all eight corners;
            // i = 5 takes high x, low y and high z.
            const Vector3 corner((i & 1) ? high.x() : low.x(), (i & 2) ? high.y() : low.y(), (i & 4) ? high.z() : low.z());
            farthest = std::max(farthest, glm::length(corner - ray.origin));
        }
        // No point of the bounds lies farther away than the farthest corner. With bounds from -10
        // to 10 and the origin at the centre that is about 17.3, so the ray is 18.3 long.
        length = farthest + 1;
    }
    from = ray.origin;
    to = ray.origin + direction * length;
    return true;
}

namespace {
RaycastHit MakeHit(const btCollisionObject* object, int child, const btVector3& point, const btVector3& normal, float fraction, float length) {
    RaycastHit hit;
    hit.point = FromBullet(point);
    const Vector3 n = FromBullet(normal);
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
    // Bullet's fraction runs from 0 to 1 along the ray, so 0.25 of a 20 unit ray is a distance of
    // 5.
    hit.distance = fraction * length;
    hit.collider = ColliderOf(object, child);
    return hit;
}
}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // Comes before RayEnd, which measures an endless ray against the broadphase bounds and needs
    // them current.
    SyncTransforms();
    Vector3 from, to;
    float length = 0;
    if (!RayEnd(ray, maxDistance, from, to, length)) return false;
    ClosestLayered callback(ToBullet(from), ToBullet(to), layerMask);
    _bullet->world.rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
    if (!callback.hasHit()) return false;
    RaycastHit found = MakeHit(callback.m_collisionObject, callback.child, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                               callback.m_closestHitFraction, length);
    if (!found.collider) return false;
    // The caller's hit is written only on success; every earlier return leaves it untouched.
    hit = found;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    SyncTransforms();
    std::vector<RaycastHit> hits;
    Vector3 from, to;
    float length = 0;
    if (!RayEnd(ray, maxDistance, from, to, length)) return hits;
    AllLayered callback(ToBullet(from), ToBullet(to), layerMask);
    _bullet->world.rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
    // A body can appear more than once, with one entry for each of its child shapes that the ray
    // meets.
    for (int i = 0; i < callback.m_collisionObjects.size(); ++i) {
        RaycastHit hit = MakeHit(callback.m_collisionObjects[i], callback.children[i], callback.m_hitPointWorld[i],
                                 callback.m_hitNormalWorld[i], callback.m_hitFractions[i], length);
        if (hit.collider) hits.push_back(hit);
    }
    // Bullet reports hits in the order it visits objects, not by distance. Hits at equal distance
    // keep no particular order.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace Engine
