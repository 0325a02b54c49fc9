#pragma once
#include "Engine/Physics/Collider.h"

namespace Engine {

// A box of the given size (in the object's own space) around the collider's centre.
class BoxCollider : public Collider {
    ENGINE_OBJECT(BoxCollider, Collider)

    Vector3 size() const { return _size; }
    void size(const Vector3& value);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

private:
    Vector3 _size{1, 1, 1};
};

}  // namespace Engine
