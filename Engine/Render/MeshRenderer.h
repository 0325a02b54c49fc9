#pragma once
#include <memory>
#include <vector>

#include "Engine/Render/Material.h"
#include "Engine/Scene/Behaviour.h"

namespace Engine {

class MeshFilter;

// Draws the MeshFilter of its object with one material per sub-mesh (slot i colours sub-mesh i;
// a missing slot uses the model's own material, else the default one).
class MeshRenderer final : public Behaviour {
    ENGINE_OBJECT(MeshRenderer, Behaviour)

    const std::vector<std::shared_ptr<Material>>& materials() const { return _materials; }
    void materials(std::vector<std::shared_ptr<Material>> value) { _materials = std::move(value); }
    // The first slot, the common case of a single-material mesh.
    std::shared_ptr<Material> material() const { return _materials.empty() ? nullptr : _materials[0]; }
    void material(std::shared_ptr<Material> value);

    MeshFilter* filter() const;
    // The material drawn for a sub-mesh, after the fallbacks above.
    const std::shared_ptr<Material>& MaterialFor(size_t subMesh) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<Material>> _materials;
};

}  // namespace Engine
