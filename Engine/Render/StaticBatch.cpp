#include "Engine/Render/StaticBatch.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <map>

#include "Engine/Render/LiquidVolume.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Scene/GameObject.h"

namespace Engine {

ENGINE_REGISTER(StaticBatch)

void StaticBatch::Reflect(TypeBuilder<StaticBatch>&) {}

namespace {

// A piece run by a behaviour of its own (an ingredient, an animated part) may move: it and its
// children are left alone, as is a part that batches itself.
bool MayMove(const GameObject& o) {
    for (const auto& c : o.components()) {
        const auto* behaviour = dynamic_cast<const Behaviour*>(c.get());
        if (behaviour && !dynamic_cast<const MeshRenderer*>(behaviour)) return true;
    }
    return false;
}

}  // namespace

void StaticBatch::Collect(const GameObject& o, std::vector<MeshRenderer*>& out) const {
    if (!o.activeInHierarchy()) return;
    if (auto* renderer = o.GetComponent<MeshRenderer>()) out.push_back(renderer);
    for (const auto& child : o.children())
        if (!MayMove(*child)) Collect(*child, out);
}

void StaticBatch::OnStart() {
    Behaviour::OnStart();
    const Matrix4 toRoot = glm::inverse(transform().localToWorldMatrix());
    // First what is merged and how much of it, so that the merged mesh is made at its final size
    // (grown piece by piece it held up to twice its size, for as long as it lived).
    struct Piece {
        MeshRenderer* renderer;
        const Mesh* mesh;
        size_t parts;
    };
    std::vector<Piece> pieces;
    std::map<const Material*, size_t> slots;  // material -> its part in the merged mesh
    std::vector<std::shared_ptr<Material>> order;
    std::vector<uint32_t> partIndices;  // indices in each part
    size_t vertexCount = 0;
    std::vector<MeshRenderer*> candidates;
    Collect(gameObject(), candidates);
    for (MeshRenderer* renderer : candidates) {
        if (!renderer->enabled()) continue;
        const MeshFilter* filter = renderer->filter();
        if (!filter || renderer->GetComponent<LiquidVolume>()) continue;
        const std::shared_ptr<Mesh>& mesh = filter->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const size_t count = std::max<size_t>(1, mesh->subMeshes.size());
        bool mergeable = true;
        for (size_t i = 0; i < count; ++i) {
            const Material& m = *renderer->MaterialFor(i);
            mergeable = mergeable && !m.transparent() && !m.texture() && !m.unlit();
        }
        if (!mergeable) continue;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t indexCount = i < mesh->subMeshes.size() ? mesh->subMeshes[i].indexCount : static_cast<uint32_t>(mesh->indices.size());
            const std::shared_ptr<Material>& material = renderer->MaterialFor(i);
            auto [at, added] = slots.try_emplace(material.get(), order.size());
            if (added) order.push_back(material), partIndices.push_back(0);
            partIndices[at->second] += indexCount / 3 * 3;
        }
        vertexCount += mesh->vertices.size();
        pieces.push_back({renderer, mesh.get(), count});
    }
    if (pieces.size() < 2) return;  // nothing to gain

    auto merged = std::make_shared<Mesh>();
    merged->vertices.reserve(vertexCount);
    std::vector<uint32_t> cursor;  // where each part's next triangle goes
    for (const uint32_t n : partIndices) {
        const auto first = static_cast<uint32_t>(cursor.empty() ? 0 : merged->subMeshes.back().firstIndex + merged->subMeshes.back().indexCount);
        merged->subMeshes.push_back({first, n});
        cursor.push_back(first);
    }
    merged->indices.resize(merged->subMeshes.empty() ? 0 : merged->subMeshes.back().firstIndex + merged->subMeshes.back().indexCount);
    for (const Piece& piece : pieces) {
        const Mesh& mesh = *piece.mesh;
        MeshRenderer* renderer = piece.renderer;
        // Into the batch's own space; a mirroring transform turns the windings back.
        const Matrix4 model = toRoot * renderer->transform().localToWorldMatrix();
        const glm::mat3 normals = glm::inverseTranspose(glm::mat3(model));
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        const float low = mesh.boundsMin().y, span = std::max(mesh.boundsMax().y - low, 1e-4f);
        const auto first = static_cast<uint32_t>(merged->vertices.size());
        for (const Mesh::Vertex& v : mesh.vertices) {
            Mesh::Vertex out;
            out.position = Vector3(model * Vector4(v.position, 1.0f));
            out.normal = glm::normalize(normals * v.normal);
            // Untextured: the coordinate carries the height within the piece, for its darkening.
            out.uv = {0.0f, std::clamp((v.position.y - low) / span, 0.0f, 1.0f)};
            merged->vertices.push_back(out);
        }
        for (size_t i = 0; i < piece.parts; ++i) {
            const Mesh::SubMesh sub = i < mesh.subMeshes.size() ? mesh.subMeshes[i] : Mesh::SubMesh{0, static_cast<uint32_t>(mesh.indices.size())};
            uint32_t& at = cursor[slots[renderer->MaterialFor(i).get()]];
            for (uint32_t k = 0; k + 2 < sub.indexCount; k += 3) {
                const uint32_t a = first + mesh.indices[sub.firstIndex + k], b = first + mesh.indices[sub.firstIndex + k + 1],
                               c = first + mesh.indices[sub.firstIndex + k + 2];
                merged->indices[at++] = a;
                merged->indices[at++] = mirrored ? c : b;
                merged->indices[at++] = mirrored ? b : c;
            }
        }
    }
    merged->heightInUv = true;
    merged->name(gameObject().name() + " (merged)");
    merged->Changed();
    GameObject* holder = GameObject::Create(gameObject().name() + " (merged)", &transform());
    holder->layer(gameObject().layer());
    holder->AddComponent<MeshFilter>()->mesh(merged);
    holder->AddComponent<MeshRenderer>()->materials(order);
    for (const Piece& piece : pieces) {
        piece.renderer->enabled(false);
        // Its own geometry is no longer drawn: a mesh built from its primitive is let go (made
        // again should anything ask for it).
        piece.renderer->filter()->ReleaseBuiltMeshes();
    }
    _merged = static_cast<int>(pieces.size());
}

}  // namespace Engine
