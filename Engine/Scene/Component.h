/*
 * Gives a component its way back to the object that owns it, and through that object to the
 * transform and to other components.
 */
#pragma once
#include <vector>

#include "Engine/Core/Type.h"

namespace Engine {

class GameObject;
class Transform;

// Something attached to a scene object. The object owns its components.
class Component : public Object {
    ENGINE_OBJECT(Component, Object)

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    // These searches are defined at the end of GameObject.h, which callers must include.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

private:
    friend class GameObject;
    // Not owned; null until the object takes the component in, so a constructor must not use it.
    GameObject* _gameObject = nullptr;
};

}  // namespace Engine
