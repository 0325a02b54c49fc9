/*
 * Turns pushes and settings into the motion of a Bullet body. Force and torque calls only add to
 * pending sums; BeforeStep folds these into the velocities, applies drag, the spin cap and frozen
 * axes, and hands the result to Bullet. AfterStep then copies the stepped velocities and pose
 * back, so the two belong on either side of one simulation step, and both need _body to exist. The
 * setters here store a value and, while the body has a world, have that world refresh it.
 */
#include "Engine/Physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "Engine/Physics/BulletMath.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Time/Clock.h"

namespace Engine {

ENGINE_REGISTER(Rigidbody)

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("maxAngularVelocity", &Rigidbody::_maxAngularVelocity)
        .Field("constraints", &Rigidbody::_constraints);
}

namespace {
const std::pair<const char*, RigidbodyConstraints> ConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

RigidbodyConstraints ConstraintByName(const Json& v) {
    if (v.is_string())
        for (const auto& [name, value] : ConstraintNames)
            if (v.get<std::string>() == name) return value;
    throw FieldError("unknown constraint " + v.dump() + " (expected FreezePositionX..Z, FreezeRotationX..Z, FreezePosition, FreezeRotation, FreezeAll or None)");
}
}  // namespace

void FieldCodec<RigidbodyConstraints>::Read(const Json& v, RigidbodyConstraints& out, LoadContext&) {
    if (v.is_number_integer()) {
        const int bits = Detail::Arithmetic<int>(v);
        // FreezeAll covers bits 1 to 6, so 20 (FreezePositionY and FreezeRotationX) passes, while
        // 1, 128 or a negative number is refused.
        if (bits & ~static_cast<int>(RigidbodyConstraints::FreezeAll)) throw FieldError("constraint bits outside FreezeAll (126)");
        out = static_cast<RigidbodyConstraints>(bits);
    } else if (v.is_array()) {
        out = RigidbodyConstraints::None;
        // Names combine by OR, so order and repeats do not matter, and an empty array leaves None.
        for (const auto& name : v) out = out | ConstraintByName(name);
    } else {
        out = ConstraintByName(v);
    }
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // A runtime tearing down skips OnDisable; leave the world here instead.
    if (_world) _world->Remove(*this);
}

void Rigidbody::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    Behaviour::OnDisable();
    if (_world) _world->Remove(*this);
}

void Rigidbody::ApplySettings() {
    if (_world) _world->Refresh(*this);
}

void Rigidbody::mass(float value) {
    // BeforeStep divides by the mass, so zero and negative values are raised to a tiny positive
    // one.
    _mass = std::max(value, 1e-7f);
    ApplySettings();
}

void Rigidbody::useGravity(bool value) {
    _useGravity = value;
    ApplySettings();
}

void Rigidbody::isKinematic(bool value) {
    _isKinematic = value;
    ApplySettings();
}

void Rigidbody::constraints(RigidbodyConstraints value) {
    _constraints = value;
    ApplySettings();
}

// Continuous modes are scaled by the fixed step here, so calls simply add up until the next step:
// a Force of 10 on a mass of 2 adds 10 * 0.02 / 2 = 0.1 to the velocity.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    const float dt = Clock::FixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: _linearImpulse += force * dt; break;
        case ForceMode::Acceleration: _linearDelta += force * dt; break;
        case ForceMode::Impulse: _linearImpulse += force; break;
        case ForceMode::VelocityChange: _linearDelta += force; break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    const float dt = Clock::FixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: _angularImpulse += torque * dt; break;
        case ForceMode::Acceleration: _angularDelta += torque * dt; break;
        case ForceMode::Impulse: _angularImpulse += torque; break;
        case ForceMode::VelocityChange: _angularDelta += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    // Uses the orientation at the time of the call; turning the body later does not turn the
    // pending torque.
    AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::BeforeStep(float dt) {
    btRigidBody& rb = *_body;
    if (_isKinematic) {
        // Pending pushes are dropped, not saved for when the body stops being kinematic; _velocity
        // and _angularVelocity keep their values.
        _linearImpulse = _linearDelta = _angularImpulse = _angularDelta = Vector3(0);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    // The world-space inverse inertia depends on the current orientation, so it is refreshed
    // before it converts the angular impulse below.
    rb.updateInertiaTensor();
    Vector3 v = _velocity + _linearDelta + _linearImpulse / _mass;
    Vector3 w = _angularVelocity + _angularDelta + FromBullet(rb.getInvInertiaTensorWorld() * ToBullet(_angularImpulse));
    // Cleared once used, or the same push would act again at the next step.
    _linearImpulse = _linearDelta = _angularImpulse = _angularDelta = Vector3(0);

    v *= 1.0f / (1.0f + _drag * dt);
    w *= 1.0f / (1.0f + _angularDrag * dt);
    const float speed = glm::length(w);
    // Scales the whole vector, which keeps the spin axis: a speed of 14 with a cap of 7 is halved.
    if (speed > _maxAngularVelocity) w *= _maxAngularVelocity / speed;

    using RC = RigidbodyConstraints;
    // Done last, so no pending push leaves speed along a frozen axis.
    if (HasAny(_constraints, RC::FreezePositionX)) v.x = 0;
    if (HasAny(_constraints, RC::FreezePositionY)) v.y = 0;
    if (HasAny(_constraints, RC::FreezePositionZ)) v.z = 0;
    if (HasAny(_constraints, RC::FreezeRotationX)) w.x = 0;
    if (HasAny(_constraints, RC::FreezeRotationY)) w.y = 0;
    if (HasAny(_constraints, RC::FreezeRotationZ)) w.z = 0;

    _velocity = v;
    _angularVelocity = w;
    rb.setLinearVelocity(ToBullet(v));
    rb.setAngularVelocity(ToBullet(w));
}

void Rigidbody::AfterStep() {
    if (_isKinematic) return;
    const btRigidBody& rb = *_body;
    // Contacts may have changed the velocities during the step; the next BeforeStep starts from
    // these.
    _velocity = FromBullet(rb.getLinearVelocity());
    _angularVelocity = FromBullet(rb.getAngularVelocity());
    const btTransform& pose = rb.getWorldTransform();
    Transform& t = transform();
    t.SetPositionAndRotation(FromBullet(pose.getOrigin()), FromBullet(pose.getRotation()));
    // Read after the write, so it is the version this pose produced.
    _writtenVersion = t.version();
}

}  // namespace Engine
