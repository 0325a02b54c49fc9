#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/SpriteBatch.h"

namespace Engine {

class Texture;

// Which quads of the interface have kept still from frame to frame: for each quad of the frame's
// SpriteBatch, the last frame in which it (its corners, texture coordinates, colour, texture and
// that texture's content, clip) differed from the quad at the same place the frame before, and
// whether it has kept still long enough to be settled. As with surfaces (SettleState), a quad
// that changes after settling waits twice as long, up to SettleState::LongestWait frames, so a
// place that keeps changing every so often (a blinking hint, or the quads after it, which shift
// when it vanishes) soon stops counting as still.
class OverlayTracker {
public:
    // Takes this frame's quads; frame grows by one every frame.
    void Update(const SpriteBatch& batch, uint64_t frame);
    // The last frame in which quad q changed.
    uint64_t changed(uint32_t q) const { return _changed[q]; }
    // Whether quad q has kept still long enough at frame.
    bool settled(uint32_t q, uint64_t frame) const { return _changed[q] + _wait[q] <= frame; }
    size_t quads() const { return _count; }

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
    std::vector<uint32_t> _wait;  // frames quad q must keep still to be settled
    size_t _count = 0;            // quads this frame (the vectors keep places no longer used)
};

}  // namespace Engine
