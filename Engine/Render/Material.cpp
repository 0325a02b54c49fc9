/*
 * Lists a material's fields by name for reflection and builds materials in code, among them the
 * one shared default.
 */
#include "Engine/Render/Material.h"

namespace Engine {

ENGINE_REGISTER(Material)

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("color", &Material::_color)
        .Field("texture", &Material::_texture)
        .Field("transparent", &Material::_transparent)
        .Field("emission", &Material::_emission)
        .Field("smoothness", &Material::_smoothness)
        .Field("flatShading", &Material::_flatShading)
        .Field("doubleSided", &Material::_doubleSided)
        .Field("unlit", &Material::_unlit);
}

std::shared_ptr<Material> Material::Create(Color color, bool transparent) {
    auto material = std::make_shared<Material>();
    material->_color = color;
    material->_transparent = transparent;
    return material;
}

const std::shared_ptr<Material>& Material::Default() {
    // Built on the first call and shared by every caller afterwards, so a change to it shows on
    // each surface that falls back to it.
    static const std::shared_ptr<Material> material = [] {
        auto m = Create({0.82f, 0.78f, 0.72f, 1});
        m->name("Default");
        return m;
    }();
    return material;
}

}  // namespace Engine
