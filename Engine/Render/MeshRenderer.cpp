/*
 * Chooses the material for each sub-mesh and lists the renderer with the RenderSystem while it is
 * enabled.
 */
#include "Engine/Render/MeshRenderer.h"

#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {

ENGINE_REGISTER(MeshRenderer)

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) { t.Field("materials", &MeshRenderer::_materials); }

void MeshRenderer::material(std::shared_ptr<Material> value) {
    if (_materials.empty()) _materials.push_back(std::move(value));
    else _materials[0] = std::move(value);
}

MeshFilter* MeshRenderer::filter() const { return GetComponent<MeshFilter>(); }

const std::shared_ptr<Material>& MeshRenderer::MaterialFor(size_t subMesh) const {
    // A null slot counts as missing, so it lets the model's own material through.
    if (subMesh < _materials.size() && _materials[subMesh]) return _materials[subMesh];
    if (const MeshFilter* f = filter()) {
        // Asking for the mesh may build the primitive; a filled slot returns before that cost.
        const auto& mesh = f->mesh();
        if (mesh && subMesh < mesh->materials.size() && mesh->materials[subMesh]) return mesh->materials[subMesh];
    }
    return Material::Default();
}

void MeshRenderer::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<RenderSystem>().Add(this);
}

void MeshRenderer::OnDisable() {
    Behaviour::OnDisable();
    // The lookup may come back empty, and then there is no list to leave.
    if (auto* system = Runtime::Current().FindService<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
