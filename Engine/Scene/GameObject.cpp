/*
 * Builds and takes down scene objects and keeps their active flags and component lists. An object
 * in a scene leaves activation and behaviour registration to the current Runtime, while a detached
 * one (_scene is null) works out its flags by itself.
 */
#include "Engine/Scene/GameObject.h"

#include "Engine/Core/Log.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(GameObject)

void GameObject::Reflect(TypeBuilder<GameObject>& t) {
    t.Method("SetActive", &GameObject::SetActive);
}

GameObject::GameObject(std::string name) {
    this->name(std::move(name));
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    _transform = transform.get();
    // The transform must stay at index 0: the destructor relies on it.
    _components.push_back(std::move(transform));
}

// Children go before components, both from the back. The transform is left for the member vector
// to destroy, so the destructors of the other components can still reach it.
GameObject::~GameObject() {
    // Handles to this object test empty while its children and components go.
    ReleaseLifeline();
    while (!_children.empty()) _children.pop_back();
    while (_components.size() > 1) _components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

void GameObject::layer(int value) {
    if (value < 0 || value > 31) {
        Log::Error("layer " + std::to_string(value) + " of " + path() + " is outside 0 to 31");
        return;
    }
    _layer = value;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    if (_scene) {
        Runtime::Current().RefreshActivity(*this);
    } else {
        // Changes this object alone; RefreshDetachedActivity carries the result down to its
        // descendants.
        _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    }
}

// The child's activeInHierarchy is left as it was, so call RefreshDetachedActivity once the
// hierarchy is built.
void GameObject::AppendDetachedChild(std::unique_ptr<GameObject> child) {
    child->_parent = this;
    child->transform()._dirty = false;
    child->transform().MarkDirty();
    _children.push_back(std::move(child));
}

void GameObject::RefreshDetachedActivity() {
    _activeInHierarchy = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    // Parents are settled before their children, which read the new flag: under an inactive root,
    // a child with _activeSelf true still becomes inactive.
    for (const auto& child : _children) child->RefreshDetachedActivity();
}

std::string GameObject::path() const {
    return _parent ? _parent->path() + "/" + name() : name();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    // The owner is set by now, as the runtime's work on a behaviour may need it. On a detached
    // object the behaviour is only stored.
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw); behaviour && _scene) {
        Runtime& runtime = Runtime::Current();
        runtime.RegisterBehaviour(*behaviour);
        runtime.Activate(*behaviour);
    }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A second transform is refused, since the constructor has already made the only one.
    if (!type.IsA(Component::StaticType()) || type.IsA(Transform::StaticType()) || !type.CanCreate()) return nullptr;
    std::unique_ptr<Object> created = type.Create();
    // The IsA test above makes this cast sound; ownership passes straight on to Attach.
    auto* component = static_cast<Component*>(created.release());
    Attach(std::unique_ptr<Component>(component));
    return component;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : _components)
        if (c->type().IsA(type)) return c.get();
    return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    // An inactive object ends the search for its whole subtree.
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (Component* found = GetComponent(type)) return found;
    for (const auto& child : _children)
        if (Component* found = child->GetComponentInChildren(type, includeInactive)) return found;
    return nullptr;
}

}  // namespace Engine
