#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/SpriteBatch.h"

namespace Engine {

class Texture;

// Which quads of the interface have kept still from frame to frame: for each quad of the frame's
// SpriteBatch, the last frame in which it (its corners, texture coordinates, colour, texture and
// that texture's content, clip) differed from the quad at the same place the frame before.
class OverlayTracker {
public:
    // Takes this frame's quads; frame grows by one every frame.
    void Update(const SpriteBatch& batch, uint64_t frame);
    // The last frame in which quad q changed.
    uint64_t changed(uint32_t q) const { return _changed[q]; }
    size_t quads() const { return _changed.size(); }

private:
    struct Look {
        const Texture* texture = nullptr;
        uint64_t version = 0;
        bool clipped = false;
        Rect clip;
        bool operator==(const Look&) const = default;
    };
    std::vector<SpriteBatch::Vertex> _vertices;
    std::vector<Look> _looks;
    std::vector<uint64_t> _changed;
};

}  // namespace Engine
