#pragma once
#include "Engine/Core/Math.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// A perspective view from its object's transform (looking along the local Z axis, Y up). The
// maths works without a window: screen points are pixels of Screen::width() x height() with the
// origin at the bottom-left.
class Camera final : public Behaviour {
    ENGINE_OBJECT(Camera, Behaviour)

    // The camera that draws the scene: among the enabled cameras, those marked main first, then
    // the lowest depth, then the first enabled. nullptr when none is enabled.
    static Camera* main();

    float fieldOfView() const { return _fieldOfView; }  // vertical, degrees
    void fieldOfView(float degrees) { _fieldOfView = degrees; }
    float nearClipPlane() const { return _near; }
    void nearClipPlane(float value) { _near = value; }
    float farClipPlane() const { return _far; }
    void farClipPlane(float value) { _far = value; }
    Color clearColor() const { return _clearColor; }
    void clearColor(Color value) { _clearColor = value; }
    float depth() const { return _depth; }
    void depth(float value) { _depth = value; }
    bool isMain() const { return _isMain; }
    void isMain(bool value) { _isMain = value; }

    float aspect() const;
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    // The ray from the near plane through a screen point (pixels, origin bottom-left).
    Ray ScreenPointToRay(Vector2 screenPoint) const;
    // Screen pixels (origin bottom-left) of a world point, and its depth in front of the camera
    // in world units as z (negative behind the camera).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The world point at screen pixels (x, y) and z world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60.0f;
    float _near = 0.1f;
    float _far = 100.0f;
    Color _clearColor{0.18f, 0.13f, 0.12f, 1};
    float _depth = 0;
    bool _isMain = false;
};

}  // namespace Engine
