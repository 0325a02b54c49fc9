#pragma once
#include <memory>

#include "Engine/Core/Asset.h"
#include "Engine/Scene/GameObject.h"

namespace Engine {

// A packaged template: an inert hierarchy (no lifecycle runs on it) that Instantiate copies.
class Template final : public Asset {
    ENGINE_OBJECT(Template, Asset)

    GameObject* root() const { return _root.get(); }
    void root(std::unique_ptr<GameObject> value) { _root = std::move(value); }

private:
    std::unique_ptr<GameObject> _root;
};

}  // namespace Engine
