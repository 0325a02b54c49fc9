#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/GameObject.h"

namespace Engine {

// A loaded scene: its root objects in authored order, which it owns.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    std::vector<GameObject*> rootObjects() const;
    size_t rootCount() const { return _roots.size(); }

private:
    friend class Runtime;
    friend class Transform;
    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine
