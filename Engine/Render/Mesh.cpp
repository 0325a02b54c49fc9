/*
 * Keeps a mesh's bounds, version and GPU buffers in step with its geometry. Code fills the public
 * vectors and then calls Changed(), which marks the mesh dirty; the upload waits until Bind(),
 * which creates the buffers if needed. The buffers remember the context generation they were made
 * in, so handles of a lost context are dropped instead of used.
 */
#include "Engine/Render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "Engine/Render/Material.h"

namespace Engine {

ENGINE_REGISTER(Mesh)

void Mesh::Reflect(TypeBuilder<Mesh>&) {}

Mesh::~Mesh() { ReleaseGpu(); }

// Counts from 1 across all meshes; the atomic keeps the numbers unique even between threads.
uint64_t Mesh::NextVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void Mesh::Changed() {
    if (vertices.empty()) {
        _min = _max = Vector3(0);
    } else {
        _min = _max = vertices[0].position;
        for (const Vertex& v : vertices) {
            _min = glm::min(_min, v.position);
            _max = glm::max(_max, v.position);
        }
    }
    // Geometry without sub-meshes gets one covering every index. An existing list is left alone,
    // so whoever changes the index count must adjust the ranges too.
    if (subMeshes.empty() && !indices.empty()) subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    for (SubMesh& sub : subMeshes) {
        // Starts inside out, from the whole mesh's bounds, so the first vertex found sets both
        // corners.
        sub.boundsMin = _max, sub.boundsMax = _min;
        bool any = false;
        // Widened to size_t before adding, so the sum can't wrap in 32 bits.
        const size_t end = std::min<size_t>(indices.size(), static_cast<size_t>(sub.firstIndex) + sub.indexCount);
        for (size_t i = sub.firstIndex; i < end; ++i) {
            if (indices[i] >= vertices.size()) continue;
            const Vector3& p = vertices[indices[i]].position;
            sub.boundsMin = glm::min(sub.boundsMin, p), sub.boundsMax = glm::max(sub.boundsMax, p);
            any = true;
        }
        // Without a usable index the box would stay inside out.
        if (!any) sub.boundsMin = _min, sub.boundsMax = _max;
    }
    _dirty = true;
    _version = NextVersion();
}

void Mesh::OrientToNormals() {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Swapping two corners reverses the winding; a triangle without area gives 0 and is left
        // alone.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    _dirty = true;
    _version = NextVersion();
}

void Mesh::ReleaseGpu() const {
    // In a newer context the same numbers may name other objects, so old handles are forgotten
    // without deleting.
    if (_vao && GL::ready() && _generation == GL::generation()) {
        GL::DeleteVertexArrays(1, &_vao);
        GL::DeleteBuffers(1, &_vbo);
        GL::DeleteBuffers(1, &_ibo);
    }
    _vao = _vbo = _ibo = 0;
}

bool Mesh::Bind() const {
    if (!GL::ready() || indices.empty()) return false;
    if (_vao && _generation != GL::generation()) {
        _vao = _vbo = _ibo = 0;  // made for a context that is gone
        _dirty = true;
    }
    if (!_vao) {
        GL::GenVertexArrays(1, &_vao);
        GL::GenBuffers(1, &_vbo);
        GL::GenBuffers(1, &_ibo);
        _generation = GL::generation();
        GL::BindVertexArray(_vao);
        GL::BindBuffer(GL_ARRAY_BUFFER, _vbo);
        // The vertex array stores this binding, so the upload below needn't bind the index buffer
        // again.
        GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        GL::EnableVertexAttribArray(0);
        GL::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
        GL::EnableVertexAttribArray(1);
        GL::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        GL::EnableVertexAttribArray(2);
        GL::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    } else {
        GL::BindVertexArray(_vao);
    }
    if (_dirty) {
        GL::BindBuffer(GL_ARRAY_BUFFER, _vbo);
        GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
        GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
        _dirty = false;
    }
    return true;
}

}  // namespace Engine
