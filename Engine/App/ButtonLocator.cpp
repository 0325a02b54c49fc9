/*
 * Finds the screen point of a named control by walking each root of the active scene, then of the
 * persistent scene, depth first with parents before children, so the earliest match in that order
 * wins.
 */
#include "Engine/App/ButtonLocator.h"

#include "Engine/Scene/Runtime.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Selectable.h"

namespace Engine {
namespace {

const GameObject* FindActive(const GameObject& object, const std::string& name) {
    // Ends the walk for the whole subtree.
    if (!object.activeInHierarchy()) return nullptr;
    // Requiring a RectTransform here is what lets LocateButton dereference it unchecked.
    if (object.name() == name && object.GetComponent<Selectable>() && object.GetComponent<RectTransform>()) return &object;
    for (const auto& child : object.children())
        if (const GameObject* found = FindActive(*child, name)) return found;
    return nullptr;
}

}  // namespace

std::optional<Vector2> LocateButton(Runtime& runtime, const std::string& name) {
    for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
        for (GameObject* root : scene->rootObjects())
            if (const GameObject* found = FindActive(*root, name))
                return found->GetComponent<RectTransform>()->screenRect().center();
    return std::nullopt;
}

}  // namespace Engine
