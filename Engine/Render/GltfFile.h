#pragma once
#include <filesystem>
#include <memory>

#include "Engine/Render/Mesh.h"

namespace Engine {

// Reads a glTF 2.0 model (.gltf with its buffers, or .glb) into one Mesh: every triangle
// primitive of the default scene's nodes (with their transforms) becomes a sub-mesh with its
// material (base colour, base colour texture from an image file, emission, roughness, blending,
// double-sidedness). Positions, normals, texture coordinates and indices; no skins or morphs.
// glTF is right-handed: X is mirrored so that the model's front (+Z) stays our forward.
// Registers the ".gltf" and ".glb" loaders for Mesh.
class GltfFile {
public:
    // Throws std::runtime_error naming the file and the part of it that is wrong.
    static std::shared_ptr<Mesh> Read(const std::filesystem::path& file);
};

}  // namespace Engine
