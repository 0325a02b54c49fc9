#pragma once
#include <memory>

#include "Engine/Core/Asset.h"
#include "Engine/Render/Texture.h"

namespace Engine {

// How a surface looks: base colour times an optional texture, a soft specular from smoothness,
// emission, and transparency (alpha blended, drawn after the opaque surfaces, back to front).
// Authored as "<name>.asset.json": {"type": "Material", "fields": {"color": "#e07a3a", ...}}.
class Material final : public Asset {
    ENGINE_OBJECT(Material, Asset)

    Material() = default;
    static std::shared_ptr<Material> Create(Color color, bool transparent = false);
    // The material of surfaces that name none: a warm light grey.
    static const std::shared_ptr<Material>& Default();

    Color color() const { return _color; }
    void color(Color value) { _color = value; }
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    void texture(std::shared_ptr<Texture> value) { _texture = std::move(value); }
    bool transparent() const { return _transparent; }
    void transparent(bool value) { _transparent = value; }
    Color emission() const { return _emission; }
    void emission(Color value) { _emission = value; }
    // 0 matte .. 1 glossy: the strength and tightness of the soft highlight.
    float smoothness() const { return _smoothness; }
    void smoothness(float value) { _smoothness = value; }
    // Faceted lighting from the triangles themselves, for the low-poly look.
    bool flatShading() const { return _flatShading; }
    void flatShading(bool value) { _flatShading = value; }
    // Draw back faces too (leaves, glass, cards).
    bool doubleSided() const { return _doubleSided; }
    void doubleSided(bool value) { _doubleSided = value; }
    // Ignores the light: colour (and texture) as they are.
    bool unlit() const { return _unlit; }
    void unlit(bool value) { _unlit = value; }

private:
    Color _color{1, 1, 1, 1};
    std::shared_ptr<Texture> _texture;
    bool _transparent = false;
    Color _emission{0, 0, 0, 1};
    float _smoothness = 0.2f;
    bool _flatShading = false;
    bool _doubleSided = false;
    bool _unlit = false;
};

}  // namespace Engine
