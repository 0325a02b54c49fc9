#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Component.h"

namespace Engine {

// Position, rotation and scale of a scene object, relative to its parent. Every scene object has
// exactly one, created with it. The hierarchy itself (parent, ordered children) is the object's.
class Transform final : public Component {
    ENGINE_OBJECT(Transform, Component)

    Vector3 localPosition() const { return _localPosition; }
    void localPosition(const Vector3& value);
    Quaternion localRotation() const { return _localRotation; }
    void localRotation(const Quaternion& value);
    Vector3 localScale() const { return _localScale; }
    void localScale(const Vector3& value);
    Vector3 localEulerAngles() const { return Math::EulerAngles(_localRotation); }
    void localEulerAngles(const Vector3& degrees) { localRotation(Math::Euler(degrees)); }

    Vector3 position() const;
    void position(const Vector3& value);
    Quaternion rotation() const;
    void rotation(const Quaternion& value);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void eulerAngles(const Vector3& degrees) { rotation(Math::Euler(degrees)); }
    // The world scale, ignoring any skew from rotated, unevenly scaled parents.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Math::Forward; }
    Vector3 right() const { return rotation() * Math::Right; }
    Vector3 up() const { return rotation() * Math::Up; }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }
    void Translate(const Vector3& delta) { position(position() + delta); }
    // Turns by Euler angles in the object's own frame.
    void Rotate(const Vector3& degrees) { localRotation(_localRotation * Math::Euler(degrees)); }
    void LookAt(const Vector3& target, const Vector3& up = Math::Up);

    // Hierarchy, through the owning object.
    Transform* parent() const;
    // Moves the object under parent (nullptr: a root of its scene). With worldPositionStays the
    // world pose is kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    // A child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped whenever the world pose changes, so that systems can sync cheaply.
    uint64_t version() const;

private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();

    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    mutable Matrix4 _localToWorld{1.0f};
    mutable bool _dirty = true;
    mutable uint64_t _version = 0;
};

}  // namespace Engine
