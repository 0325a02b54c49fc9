/*
 * Picks the camera that draws and converts between world space and screen pixels. Enabled cameras
 * register with the RenderSystem, and main() chooses from that list. Matrices and rays are
 * computed afresh from the transform, lens fields and screen size on each call, so nothing needs
 * updating after a change.
 */
#include "Engine/Render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Screen.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(Camera)

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::_fieldOfView)
        .Field("nearClipPlane", &Camera::_near)
        .Field("farClipPlane", &Camera::_far)
        .Field("clearColor", &Camera::_clearColor)
        .Field("depth", &Camera::_depth)
        .Field("isMain", &Camera::_isMain);
}

Camera* Camera::main() {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime) return nullptr;
    auto* system = runtime->FindService<RenderSystem>();
    if (!system) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : system->cameras()) {
        // Depth is compared only between cameras with equal main flags, and the strict less-than
        // leaves a tie with the earlier one in the list.
        if (!best || (c->_isMain && !best->_isMain) || (c->_isMain == best->_isMain && c->_depth < best->_depth)) best = c;
    }
    return best;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height())); }

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse of the camera's pose without its scale: a point is first moved by -position,
    // then turned by the inverse rotation.
    const Matrix4 rotation = glm::mat4_cast(glm::inverse(t.rotation()));
    return glm::translate(rotation, -t.position());
}

Matrix4 Camera::projectionMatrix() const {
    // The limits keep near above zero and far beyond near, as the projection divides by their
    // difference.
    return glm::perspectiveLH_NO(_fieldOfView * Math::Deg2Rad, aspect(), std::max(_near, 1e-4f), std::max(_far, _near + 1e-3f));
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    // Maps pixels to -1..1: x = 600 on an 800 pixel wide screen gives 0.5.
    const float ndcX = 2.0f * screenPoint.x / static_cast<float>(std::max(1, Screen::width())) - 1.0f;
    const float ndcY = 2.0f * screenPoint.y / static_cast<float>(std::max(1, Screen::height())) - 1.0f;
    const float tanHalf = std::tan(_fieldOfView * 0.5f * Math::Deg2Rad);
    const Vector3 local{ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f};
    const Transform& t = transform();
    const Quaternion rotation = t.rotation();
    Ray ray;
    // local has z = 1, so scaling it by _near lands on the near plane; this must use the vector
    // before it is normalized.
    ray.origin = t.position() + rotation * (local * _near);
    ray.direction = glm::normalize(rotation * local);
    return ray;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // clip.w is the depth in front of the camera, so a point in the camera's own plane has no
    // screen position and gets x = y = 0.
    if (std::abs(clip.w) < 1e-9f) return {0, 0, view.z};
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {(clip.x / clip.w + 1.0f) * 0.5f * w, (clip.y / clip.w + 1.0f) * 0.5f * h, view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float ndcX = 2.0f * screen.x / static_cast<float>(std::max(1, Screen::width())) - 1.0f;
    const float ndcY = 2.0f * screen.y / static_cast<float>(std::max(1, Screen::height())) - 1.0f;
    const float tanHalf = std::tan(_fieldOfView * 0.5f * Math::Deg2Rad);
    // The offset grows with depth, so at z = 0 every pixel gives the camera's position.
    const Vector3 local{ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

void Camera::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<RenderSystem>().Add(this);
}

void Camera::OnDisable() {
    Behaviour::OnDisable();
    if (auto* system = Runtime::Current().FindService<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
