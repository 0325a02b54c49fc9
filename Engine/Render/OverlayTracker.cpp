/*
 * Compares the frame's quads with last frame's, place by place, and notes when each last changed
 * and how long it must then keep still.
 */
#include "Engine/Render/OverlayTracker.h"

#include <algorithm>
#include <cstring>

#include "Engine/Render/ItemSignature.h"
#include "Engine/Render/Texture.h"

namespace Engine {

void OverlayTracker::Update(const SpriteBatch& batch, uint64_t frame) {
    const std::vector<SpriteBatch::Vertex>& vertices = batch.vertices();
    const size_t quads = vertices.size() / 4, before = _count;
    _count = quads;
    // A place whose quad is gone for a while keeps its history: a quad back there counts as a
    // change after settling.
    if (_looks.size() < quads) {
        _looks.resize(quads);
        _changed.resize(quads, frame);
        _wait.resize(quads, SettleState::FirstWait);
    }
    for (const SpriteBatch::Batch& b : batch.batches()) {
        // The clip rectangle counts only while clipping is on, so a leftover one can't look like a
        // change.
        const Look look{b.texture, b.texture ? b.texture->version() : 0, b.clipped, b.clipped ? b.clip : Rect{}};
        for (uint32_t q = b.firstQuad; q < b.firstQuad + b.quadCount && q < quads; ++q) {
            // The test of q comes first because _vertices holds only last frame's quads.
            const bool same = q < before && _looks[q] == look &&
                              std::memcmp(&vertices[q * 4], &_vertices[q * 4], 4 * sizeof(SpriteBatch::Vertex)) == 0;
            if (!same) {
                // Must run before the new frame is stored, as settled() reads the old one. A wait
                // of 8 grows to 16, up to the limit.
                if (settled(q, frame)) _wait[q] = std::min(_wait[q] * 2, SettleState::LongestWait);
                _changed[q] = frame;
            }
            _looks[q] = look;
        }
    }
    _vertices.assign(vertices.begin(), vertices.end());
}

}  // namespace Engine
