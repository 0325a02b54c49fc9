/*
 * Gives out a loaded model as it is, or else meshes built from the primitive and kept until its
 * description, or the detail chosen for drawing, changes.
 */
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

const std::shared_ptr<Mesh>& MeshFilter::DrawnMesh(float pixelsPerUnit) const {
    if (_model) return _model;
    const Primitive& chosen = _detail.Choose(_shape, pixelsPerUnit);
    if (!_drawn || !(_drawnFrom == chosen)) {
        _drawn = Primitive::Build(chosen);
        _drawnFrom = chosen;
    }
    return _drawn;
}

void MeshFilter::ReleaseBuiltMeshes() const {
    // The accessors return references to these pointers, so a reference kept across this call
    // reads null.
    _built.reset();
    _drawn.reset();
}

}  // namespace Engine
