#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/Behaviour.h"
#include "Engine/Scene/Transform.h"

namespace Engine {

class Scene;

// A scene object: a name, a layer, an active flag, a transform and components, and its ordered
// children, which it owns. Objects are created in the running scene with Create, copied with
// Instantiate and removed with Destroy; template objects belong to their template asset.
class GameObject final : public Object {
    ENGINE_OBJECT(GameObject, Object)

    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // A new active object in the running scene, under parent or at the root.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    int layer() const { return _layer; }
    void layer(int value);
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);

    Transform& transform() const { return *_transform; }
    GameObject* parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    // The scene the object lives in; nullptr for template objects.
    Scene* scene() const { return _scene; }
    // Path of names from its root, "Root/Child/Leaf", for messages.
    std::string path() const;

    template <class T>
    T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* component = owned.get();
        Attach(std::move(owned));
        return component;
    }
    // Adds a component of a registered type; nullptr when the type cannot be created.
    Component* AddComponent(const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // Searches this object, then its descendants depth first; inactive objects only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (!includeInactive && !o->_activeInHierarchy) continue;
            if (T* found = o->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive) const;

    bool destroyPending() const { return _destroyPending; }
    // Appends a detached object as the last child, while a detached hierarchy is being built.
    void AppendDetachedChild(std::unique_ptr<GameObject> child);
    // Recomputes activeInHierarchy below a detached object (templates, hierarchies being built).
    void RefreshDetachedActivity();

private:
    friend class Transform;
    friend class Runtime;
    friend class Scene;
    friend class HierarchyCopier;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        for (const auto& child : _children) child->CollectInChildren(found, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);

    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    Transform* _transform = nullptr;  // owned in _components, always first
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}

}  // namespace Engine
