#pragma once
#include <cstdint>

#include "Engine/Core/Math.h"

namespace Engine {

class Material;
class Mesh;
class Texture;

// Everything that decides how one sub-mesh or sprite draws, apart from the frame's own values (view,
// light, fog): two equal signatures draw the same pixels. Materials are compared by their values,
// so a change made through any path (setters, loaded fields) shows; meshes and textures by their
// content versions.
struct ItemSignature {
    const void* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture* texture = nullptr;
    uint64_t meshVersion = 0;
    uint64_t textureVersion = 0;
    uint32_t subMesh = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t flags = 0;  // the material's switches and the mesh's height-in-uv
    Color color;
    Color emission;
    float smoothness = 0;
    Vector4 uv{0, 0, 0, 0};  // sprites: the picture's rect
    Matrix4 model{1.0f};

    bool operator==(const ItemSignature&) const = default;

    static ItemSignature Of(const void* renderer, uint32_t subMesh, const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount,
                            const Material& material, const Matrix4& model);
    // A sprite: its picture (and the part of it shown), tint, sorting order and placement.
    static ItemSignature OfSprite(const void* renderer, const Texture& texture, const Vector4& uv, const Color& color, int order,
                                  const Matrix4& model);
};

// Whether an item has kept its signature long enough to be drawn once and reused ("settled").
// An item that changes after having settled waits twice as long the next time, so something that
// changes every few frames soon stops making the cached picture redraw.
struct SettleState {
    static constexpr uint32_t FirstWait = 8;  // frames
    static constexpr uint32_t LongestWait = 512;

    ItemSignature signature;
    uint32_t unchanged = 0;  // frames in a row with this signature
    uint32_t wait = FirstWait;

    // Takes this frame's signature; true when the item is settled.
    bool Update(const ItemSignature& now);
    bool settled() const { return unchanged >= wait; }
};

}  // namespace Engine
