/*
 * Builds a comparable record of what an item draws, and counts how long that record has stayed the
 * same. Both builders start from a default signature, so fields they leave out compare equal. The
 * pointers are borrowed and serve here as identities, with versions beside them to show changed
 * contents.
 */
#include "Engine/Render/ItemSignature.h"

#include <algorithm>

#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Texture.h"

namespace Engine {

ItemSignature ItemSignature::Of(const void* renderer, uint32_t subMesh, const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount,
                                const Material& material, const Matrix4& model) {
    ItemSignature s;
    s.renderer = renderer;
    s.mesh = &mesh;
    s.material = &material;
    s.texture = material.texture().get();
    s.meshVersion = mesh.version();
    s.textureVersion = s.texture ? s.texture->version() : 0;
    s.subMesh = subMesh;
    s.firstIndex = firstIndex;
    s.indexCount = indexCount;
    // Each switch has its own bit, so different combinations never give the same value.
    s.flags = (material.transparent() ? 1u : 0u) | (material.flatShading() ? 2u : 0u) | (material.doubleSided() ? 4u : 0u) |
              (material.unlit() ? 8u : 0u) | (mesh.heightInUv ? 16u : 0u);
    s.color = material.color();
    s.emission = material.emission();
    s.smoothness = material.smoothness();
    s.model = model;
    return s;
}

ItemSignature ItemSignature::OfSprite(const void* renderer, const Texture& texture, const Vector4& uv, const Color& color, int order,
                                      const Matrix4& model) {
    ItemSignature s;
    s.renderer = renderer;
    s.texture = &texture;
    s.textureVersion = texture.version();
    // Sprites have no sub-mesh, so the field carries the sorting order; a negative order wraps but
    // stays distinct.
    s.subMesh = static_cast<uint32_t>(order);
    s.color = color;
    s.uv = uv;
    s.model = model;
    return s;
}

bool SettleState::Update(const ItemSignature& now) {
    if (now == signature) {
        if (unchanged < LongestWait) ++unchanged;
        return settled();
    }
    // Must run before the count is reset, as settled() reads it. The wait goes 8, 16, 32 up to
    // 512, and a change before settling leaves it as it is.
    if (settled()) wait = std::min(wait * 2, LongestWait);
    signature = now;
    unchanged = 0;
    return false;
}

}  // namespace Engine
