#include "Engine/Render/MeshFilter.h"

namespace Engine {

ENGINE_REGISTER(MeshFilter)

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) { t.Field("mesh", &MeshFilter::_shape).Field("model", &MeshFilter::_model); }

const std::shared_ptr<Mesh>& MeshFilter::mesh() const {
    if (_model) return _model;
    if (!_built || !(_builtFrom == _shape)) {
        _built = Primitive::Build(_shape);
        _builtFrom = _shape;
    }
    return _built;
}

}  // namespace Engine
