/*
 * Keeps an object's pose and its place in the hierarchy. The local values are what is stored; the
 * world matrix is a cache that changes mark dirty and the next read rebuilds, parents first. World
 * setters convert their value into the parent's space and go through the local setters. Parents
 * and children live in the lists of the game objects and scenes, and the methods here move the
 * owning pointers between those lists.
 */
#include "Engine/Scene/Transform.h"

#include <algorithm>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(Transform)

void Transform::Reflect(TypeBuilder<Transform>&) {}

namespace {
// Scales the rotation's columns, so a point is scaled first, then rotated, then moved: with scale
// 2, no rotation and position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
Matrix4 Compose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}
}  // namespace

// Computes nothing, so several changes in a row cost one rebuild. The early return holds because
// localToWorldMatrix cleans the ancestors before the transform itself, so no clean transform sits
// below a dirty one.
void Transform::MarkDirty() {
    // A dirty transform's descendants are all dirty already.
    if (_dirty) return;
    _dirty = true;
    for (const auto& child : gameObject().children()) child->transform().MarkDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (_dirty) {
        const Matrix4 local = Compose(_localPosition, _localRotation, _localScale);
        const Transform* p = parent();
        _localToWorld = p ? p->localToWorldMatrix() * local : local;
        _dirty = false;
        // Counts rebuilds, not changes: three setter calls before one read add 1.
        ++_version;
    }
    return _localToWorld;
}

uint64_t Transform::version() const {
    // Brings the matrix up to date first, otherwise a change not yet read would not show in the
    // number.
    localToWorldMatrix();
    return _version;
}

void Transform::localPosition(const Vector3& value) {
    _localPosition = value;
    MarkDirty();
}

void Transform::localRotation(const Quaternion& value) {
    // Compose and the rotation products expect a unit quaternion.
    _localRotation = glm::normalize(value);
    MarkDirty();
}

void Transform::localScale(const Vector3& value) {
    _localScale = value;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    _localPosition = position;
    _localRotation = glm::normalize(rotation);
    MarkDirty();
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::position(const Vector3& value) {
    const Transform* p = parent();
    // With an unrotated parent at (10, 0, 0) of scale 2, the world point (14, 0, 0) becomes the
    // local position (2, 0, 0).
    localPosition(p ? p->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? glm::normalize(p->rotation() * _localRotation) : _localRotation;
}

void Transform::rotation(const Quaternion& value) {
    const Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation(p ? glm::inverse(p->rotation()) * value : value);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    // The parameters hide the accessors of the same name, hence this->.
    this->rotation(rotation);
    this->position(position);
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * _localScale : _localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    const Vector3 direction = target - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(direction) > 1e-6f) rotation(Math::LookRotation(direction, up));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

size_t Transform::childCount() const { return gameObject().children().size(); }

Transform* Transform::GetChild(size_t index) const {
    const auto& children = gameObject().children();
    return index < children.size() ? &children[index]->transform() : nullptr;
}

// Siblings may share a name: if the first match lacks the rest of the path, the search goes on
// with the next one.
Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& child : gameObject().children()) {
        if (child->name() != head) continue;
        if (slash == std::string::npos) return &child->transform();
        if (Transform* found = child->transform().Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// A transform counts as a child of itself, which lets SetParent refuse the object as its own
// parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::GetSiblingIndex() const {
    const GameObject& self = gameObject();
    if (!self.parent() && !self.scene()) return 0;
    const auto& list = self.parent() ? self.parent()->children() : self.scene()->_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &self) return i;
    return 0;
}

void Transform::SetSiblingIndex(size_t index) {
    GameObject& self = gameObject();
    auto& list = self.parent() ? self._parent->_children : self._scene->_roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &self; });
    if (it == list.end()) return;
    auto owned = std::move(*it);
    list.erase(it);
    // The index applies to the list without the object: moving A to 2 in A, B, C leaves B, C and
    // gives B, C, A. Larger values mean the end.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self._parent) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle

    // Read before the move, since these values depend on the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    // Take the object out of its current owner.
    auto& from = self._parent ? self._parent->_children : self._scene->_roots;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& o) { return o.get() == &self; });
    // Moved out first, as erasing a pointer that still owned the object would destroy it.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);

    if (target) {
        target->_children.push_back(std::move(owned));
    } else {
        Scene* scene = self._scene ? self._scene : &Runtime::Current().activeScene();
        scene->_roots.push_back(std::move(owned));
    }
    // Must be set before the pose is restored, because the world setters convert through parent().
    self._parent = target;
    _dirty = false;  // so that MarkDirty reaches the descendants too
    MarkDirty();

    if (worldPositionStays) {
        rotation(worldRotation);
        position(worldPosition);
        // A world scale of 6 under a parent of scale 2 becomes a local 3. An axis where the
        // parent's scale is 0 takes the world value, avoiding a division by zero.
        const Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1);
        localScale(Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
    }
    if (self._scene) Runtime::Current().RefreshActivity(self);
}

}  // namespace Engine
