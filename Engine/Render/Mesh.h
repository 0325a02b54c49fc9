#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Asset.h"
#include "Engine/Render/GL.h"

namespace Engine {

class Material;

// Triangle geometry in the object's local space, split into sub-meshes (one material slot each).
// Front faces wind so that cross(b - a, c - a) points outward. Built from primitives in code or
// loaded from glTF files; sent to the GPU on first draw while a context exists.
class Mesh final : public Asset {
    ENGINE_OBJECT(Mesh, Asset)

    struct Vertex {
        Vector3 position{0, 0, 0};
        Vector3 normal{0, 1, 0};
        Vector2 uv{0, 0};  // glTF convention: v = 0 is the top row of the texture
    };
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        // The bounds of the sub-mesh's own vertices, set by Changed().
        Vector3 boundsMin{0, 0, 0};
        Vector3 boundsMax{0, 0, 0};
    };

    Mesh() = default;
    ~Mesh() override;

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    // Materials that came with a loaded model, one per sub-mesh (renderers may override them).
    std::vector<std::shared_ptr<Material>> materials;
    // Set on merged meshes (StaticBatch): the second texture coordinate holds each vertex's height
    // within its original piece, so that every piece keeps its own darkening toward the bottom.
    bool heightInUv = false;

    // Call after changing the geometry: recomputes the bounds (the whole mesh's and each
    // sub-mesh's) and marks the GPU copy stale.
    void Changed();
    // Turns every triangle whose winding disagrees with its vertex normals.
    void OrientToNormals();
    Vector3 boundsMin() const { return _min; }
    Vector3 boundsMax() const { return _max; }
    size_t triangleCount() const { return indices.size() / 3; }
    // Changes with every call of Changed() or OrientToNormals(), and no two meshes share a value:
    // a drawn picture of this mesh is out of date once it differs.
    uint64_t version() const { return _version; }

    // Binds the vertex array for drawing (uploading first if needed); false without a context.
    bool Bind() const;

private:
    void ReleaseGpu() const;

    Vector3 _min{0, 0, 0};
    Vector3 _max{0, 0, 0};
    uint64_t _version = NextVersion();
    static uint64_t NextVersion();
    mutable GLuint _vao = 0, _vbo = 0, _ibo = 0;
    mutable uint32_t _generation = 0;
    mutable bool _dirty = true;
};

}  // namespace Engine
