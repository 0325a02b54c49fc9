#pragma once
#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/Type.h"
#include "Engine/Scene/Behaviour.h"

class btRigidBody;
class btCollisionShape;
class btCompoundShape;

namespace Engine {

class Collider;
class PhysicsWorld;

// How a force or torque is applied at the next physics step (steps are 0.02 s long):
//   Force           continuous, scaled by the step and divided by mass (or inertia)
//   Acceleration    continuous, scaled by the step, independent of mass
//   Impulse         at once, divided by mass (or inertia)
//   VelocityChange  at once, independent of mass
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along or turn about, in world axes. Authored as a number, one name,
// or an array of names: ["FreezePositionY", "FreezeRotationX"].
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

template <>
struct FieldCodec<RigidbodyConstraints> {
    static void Read(const Json& v, RigidbodyConstraints& out, LoadContext&);
    static void Copy(const RigidbodyConstraints& s, RigidbodyConstraints& d, CopyContext&) { d = s; }
    static OrderedJson Write(const RigidbodyConstraints& v, DumpContext&) { return static_cast<int>(v); }
};

// A body moved by the physics simulation. It collides with the colliders on its own object and
// writes its pose back to its transform after every fixed step; moving the transform in code
// places the body there before the next step.
//
// Each step, in order: pending forces and torques change the velocities; drag slows them,
//   v *= 1 / (1 + drag * dt)   and   w *= 1 / (1 + angularDrag * dt);
// the angular speed is capped at maxAngularVelocity; frozen axes lose their velocity; then the
// body moves (gravity included when useGravity is set).
// Velocities are in world space: metres per second, and radians per second for angularVelocity.
class Rigidbody : public Behaviour {
    ENGINE_OBJECT(Rigidbody, Behaviour)

    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void mass(float value);
    float drag() const { return _drag; }
    void drag(float value) { _drag = value < 0 ? 0 : value; }
    float angularDrag() const { return _angularDrag; }
    void angularDrag(float value) { _angularDrag = value < 0 ? 0 : value; }
    bool useGravity() const { return _useGravity; }
    void useGravity(bool value);
    bool isKinematic() const { return _isKinematic; }
    void isKinematic(bool value);
    // Radians per second; 7 unless set.
    float maxAngularVelocity() const { return _maxAngularVelocity; }
    void maxAngularVelocity(float value) { _maxAngularVelocity = value < 0 ? 0 : value; }
    RigidbodyConstraints constraints() const { return _constraints; }
    void constraints(RigidbodyConstraints value);

    Vector3 velocity() const { return _velocity; }
    void velocity(const Vector3& value) { _velocity = value; }
    Vector3 angularVelocity() const { return _angularVelocity; }
    void angularVelocity(const Vector3& value) { _angularVelocity = value; }

    // World-space force and torque, applied at the next fixed step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A torque given in the body's own axes.
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // The colliders this body moves with (those enabled on its own object).
    const std::vector<Collider*>& attachedColliders() const { return _children; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void ApplySettings();
    void BeforeStep(float dt);
    void AfterStep();

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    float _maxAngularVelocity = 7;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;

    Vector3 _velocity{0, 0, 0};
    Vector3 _angularVelocity{0, 0, 0};
    Vector3 _linearImpulse{0, 0, 0};    // divided by mass at the step
    Vector3 _linearDelta{0, 0, 0};      // added as it is
    Vector3 _angularImpulse{0, 0, 0};   // divided by inertia at the step
    Vector3 _angularDelta{0, 0, 0};     // added as it is

    PhysicsWorld* _world = nullptr;
    std::unique_ptr<btRigidBody> _body;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btCollisionShape> _empty;
    std::vector<Collider*> _children;  // colliders in the compound, by child index
    bool _inWorld = false;
    bool _shapeDirty = true;
    uint64_t _writtenVersion = ~uint64_t(0);
};

}  // namespace Engine
