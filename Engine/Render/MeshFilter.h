#pragma once
#include <memory>

#include "Engine/Render/Mesh.h"
#include "Engine/Render/Primitive.h"
#include "Engine/Render/PrimitiveDetail.h"
#include "Engine/Scene/Component.h"

namespace Engine {

// The geometry of a scene object: a loaded model ("model": path of a .gltf/.glb file) or, when
// there is none, the authored primitive ("mesh": {"primitive": "Sphere", "radius": 0.4}).
class MeshFilter final : public Component {
    ENGINE_OBJECT(MeshFilter, Component)

    // The mesh as authored, built from the description on first use and again after it changed.
    const std::shared_ptr<Mesh>& mesh() const;
    // The mesh to draw where one unit of the object covers pixelsPerUnit pixels on screen: a
    // primitive with no more segments and rings than show at that size (see PrimitiveDetail),
    // a model as it is.
    const std::shared_ptr<Mesh>& DrawnMesh(float pixelsPerUnit) const;
    void mesh(std::shared_ptr<Mesh> value) { _model = std::move(value); }
    // Lets go of the meshes built from the primitive (equal ones stay while others hold them);
    // they are built again when next asked for. For a piece whose geometry now lives elsewhere.
    void ReleaseBuiltMeshes() const;
    const Primitive& primitive() const { return _shape; }
    void primitive(const Primitive& value) { _shape = value; }

private:
    Primitive _shape;
    std::shared_ptr<Mesh> _model;
    mutable std::shared_ptr<Mesh> _built;
    mutable Primitive _builtFrom;
    mutable PrimitiveDetail _detail;
    mutable std::shared_ptr<Mesh> _drawn;
    mutable Primitive _drawnFrom;
};

}  // namespace Engine
