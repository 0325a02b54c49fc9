/*
 * Ties a collider's lifetime to the running scene's PhysicsWorld: enabling registers it, disabling
 * or destroying takes it out.
 */
#include "Engine/Physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(Collider)

void Collider::Reflect(TypeBuilder<Collider>& t) { t.Field("center", &Collider::_center); }

Collider::Collider() = default;

Collider::~Collider() {
    // A runtime tearing down skips OnDisable; leave the world here instead.
    if (_world) _world->Remove(*this);
}

void Collider::center(const Vector3& value) {
    _center = value;
    // The centre is not part of the shape itself, but the dirty flag also makes the world place
    // the static object or compound child anew.
    ShapeChanged();
}

void Collider::ShapeChanged() {
    _shapeDirty = true;
}

void Collider::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    Behaviour::OnDisable();
    if (_world) _world->Remove(*this);
}

}  // namespace Engine
