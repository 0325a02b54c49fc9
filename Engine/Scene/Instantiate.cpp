/*
 * Copies a game object with its children and components in two passes, then hands the detached
 * result to the current runtime. The first pass builds the new objects and components and records
 * which original each one came from. The second copies the reflected fields and passes the copier
 * along as context, so that Remap can turn references into the original hierarchy into references
 * to the copy. The pairs must therefore be complete before the first field is copied. Adopt then
 * places the copy and runs its creation steps.
 */
#include "Engine/Scene/Instantiate.h"

#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/Template.h"

namespace Engine {

ENGINE_REGISTER(Template)

void Template::Reflect(TypeBuilder<Template>&) {}

std::unique_ptr<GameObject> HierarchyCopier::Copy(const GameObject& original) {
    _copies.clear();
    auto copy = CopyStructure(original);
    CopyFields(original);
    copy->RefreshDetachedActivity();
    return copy;
}

Object* HierarchyCopier::Remap(Object* original) {
    auto it = _copies.find(original);
    return it == _copies.end() ? original : it->second;
}

std::unique_ptr<GameObject> HierarchyCopier::CopyStructure(const GameObject& original) {
    auto copy = std::make_unique<GameObject>(original.name());
    copy->_layer = original._layer;
    copy->_activeSelf = original._activeSelf;
    _copies[&original] = copy.get();
    _copies[&original.transform()] = &copy->transform();
    Transform& t = copy->transform();
    t.SetLocalPositionAndRotation(original.transform().localPosition(), original.transform().localRotation());
    t.localScale(original.transform().localScale());
    // Starts at 1 because the new object already has its transform, which was paired and posed
    // above.
    for (size_t i = 1; i < original._components.size(); ++i) {
        const Component& source = *original._components[i];
        std::unique_ptr<Object> made = source.type().Create();
        auto* component = dynamic_cast<Component*>(made.get());
        if (!component) continue;  // not creatable by name: such components are code-made only
        // Ownership passes to the Component pointer given to Attach; without the release, both
        // smart pointers would delete the component.
        made.release();
        component->name(source.name());
        _copies[&source] = component;
        copy->Attach(std::unique_ptr<Component>(component));
    }
    for (const auto& child : original._children) {
        auto childCopy = CopyStructure(*child);
        childCopy->_parent = copy.get();
        copy->_children.push_back(std::move(childCopy));
    }
    return copy;
}

void HierarchyCopier::CopyFields(const GameObject& original) {
    for (size_t i = 1; i < original._components.size(); ++i) {
        const Component& source = *original._components[i];
        auto it = _copies.find(&source);
        // Components the first pass could not create have no pair and are skipped.
        if (it == _copies.end()) continue;
        for (const FieldInfo* field : source.type().AllFields()) field->copy(source, *it->second, *this);
    }
    for (const auto& child : original._children) CopyFields(*child);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    HierarchyCopier copier;
    return Runtime::Current().Adopt(copier.Copy(original), parent);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    HierarchyCopier copier;
    auto copy = copier.Copy(original);
    // Place it before it joins the scene, so that its creation steps see the final pose.
    if (parent) {
        // Turns the world pose into one local to parent: if parent and the wanted rotation are
        // both 90 degrees about one axis, the local rotation is the identity.
        copy->transform().SetLocalPositionAndRotation(parent->InverseTransformPoint(position),
                                                      glm::inverse(parent->rotation()) * rotation);
    } else {
        copy->transform().SetLocalPositionAndRotation(position, rotation);
    }
    return Runtime::Current().Adopt(std::move(copy), parent);
}

}  // namespace Engine
