#pragma once
#include <memory>
#include <unordered_map>

#include "Engine/Scene/GameObject.h"

namespace Engine {

// Copies objects with all their children and components. References inside the copy that
// pointed into the original point to the copy's own objects; references outside stay.
class HierarchyCopier final : public CopyContext {
public:
    // A detached copy of original.
    std::unique_ptr<GameObject> Copy(const GameObject& original);
    Object* Remap(Object* original) override;

private:
    std::unique_ptr<GameObject> CopyStructure(const GameObject& original);
    void CopyFields(const GameObject& original);
    std::unordered_map<const Object*, Object*> _copies;
};

// A copy of a template or live object under parent (local pose kept), its creation steps run.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// A copy placed at a world position and rotation.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// The copy's component that matches original (same place in the component list), given the
// copy of original's object.
template <class T>
    requires std::is_base_of_v<Component, T>
T* MatchingComponent(const T& original, GameObject* copy) {
    if (!copy) return nullptr;
    const auto& from = original.gameObject().components();
    for (size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == &original && i < copy->components().size()) return dynamic_cast<T*>(copy->components()[i].get());
    return copy->GetComponent<T>();
}

// The same for a component: copies its whole object and returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    return MatchingComponent(original, Instantiate(original.gameObject(), parent));
}
// Placed before its creation steps run, like the object form, so they see the final pose.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    return MatchingComponent(original, Instantiate(original.gameObject(), position, rotation, parent));
}

}  // namespace Engine
