#pragma once
#include <filesystem>
#include <memory>

#include "Engine/Render/Mesh.h"

namespace Engine {

// Reads a glTF 2.0 model (.gltf with its buffers, or .glb) into one Mesh: every triangle
// primitive (lists, strips and fans) of the default scene's nodes (with their transforms) becomes
// a sub-mesh with its material (base colour, base colour texture with its sampler's wrap modes,
// emission, roughness, blending, double-sidedness). Positions, normals, texture coordinates and
// indices of any component type (normalised or not, sparse or not); no skins or morphs. The file
// is parsed by tinygltf; sizes, the node graph (each node reached once, at most 64 deep), the
// extensions a file requires and the files it names (inside the model's folder) are checked here.
// Pictures (files, data URIs, buffer views) go through ImageFile with its size limits.
// glTF is right-handed: X is mirrored so that the model's front (+Z) stays our forward.
// Registers the ".gltf" and ".glb" loaders for Mesh.
class GltfFile {
public:
    // Throws std::runtime_error naming the file and the part of it that is wrong.
    static std::shared_ptr<Mesh> Read(const std::filesystem::path& file);
};

}  // namespace Engine
