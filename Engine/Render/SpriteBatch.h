#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/ShaderProgram.h"

namespace Engine {

class Texture;

// Draws 2D quads in screen pixels (origin bottom-left) for the interface. Quads are kept in the
// order given; at drawing time a quad joins an earlier draw call with the same texture and clip
// when it overlaps nothing drawn between (blending is order-dependent only where quads meet),
// so a list of cards that each show a frame, an icon and a text makes a few calls, not three
// per card. Every change of texture costs a software rasteriser a copy of its whole fragment
// state, tens of kilobytes per change held until the frame is drawn.
// Without a GL context it only records, so what would be drawn can be checked headless.
class SpriteBatch {
public:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;  // premultiplied
    };
    struct Batch {
        const Texture* texture;  // nullptr: untextured (white)
        bool clipped;
        Rect clip;
        uint32_t firstQuad;
        uint32_t quadCount;
    };

    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Starts a frame of a screen of width x height pixels; forgets the previous frame's quads.
    void Begin(int width, int height);
    // corners: bottom-left, top-left, top-right, bottom-right. uvRect: (x, y, width, height) in
    // texture coordinates with the origin at the bottom-left of the picture. texture nullptr
    // draws the plain colour.
    void DrawQuad(const Vector2 corners[4], const Texture* texture, Vector4 uvRect, Color color);
    void DrawRect(Rect rect, Color color);
    void DrawTexture(Rect rect, const Texture* texture, Vector4 uvRect = {0, 0, 1, 1}, Color color = Color::White());
    // Limits drawing to rect (intersected with the clip already pushed) until PopClip.
    void PushClip(Rect rect);
    void PopClip();
    // The current clip, or nullptr when nothing limits drawing.
    const Rect* clip() const { return _clips.empty() ? nullptr : &_clips.back(); }
    // Sends the frame's quads to the GPU and returns the draw calls (without a context, the calls
    // it would make); with skip, only the quads q whose skip[q] is 0 (the others are already drawn
    // elsewhere).
    int End(const std::vector<uint8_t>* skip = nullptr);
    // Draws now, without ending the frame, the quads q whose only[q] is not 0; returns the draw calls.
    // upsideDown: the target is drawn with the upper-left clip origin, so clips are flipped too.
    int Draw(const std::vector<uint8_t>& only, bool upsideDown = false);
    // The screen rect a quad covers (its corners' bounds, within its clip).
    Rect QuadBounds(uint32_t quad) const;

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<Batch>& batches() const { return _batches; }
    size_t quadCount() const { return _vertices.size() / 4; }
    const std::vector<Vertex>& vertices() const { return _vertices; }

    // One draw call of the plan: the quads, in drawing order, of one texture and clip.
    struct Run {
        const Texture* texture;  // nullptr: untextured (white)
        bool clipped;
        Rect clip;
        uint32_t firstIndex;  // into quads()
        uint32_t quadCount;
    };
    // The draw calls for the quads q for which "mask marks q" equals want (no mask marks none):
    // each quad joins the latest earlier call of its texture and clip unless a quad of a call
    // after that one overlaps it. Fills runs and the quads in drawing order.
    void Plan(const std::vector<uint8_t>* mask, bool want, std::vector<Run>& runs, std::vector<uint32_t>& quads) const;

private:
    // Draws the quads q for which "mask marks q" equals want (no mask marks none); returns the draw calls.
    int Submit(const std::vector<uint8_t>* mask, bool want, bool upsideDown = false);

    int _width = 0;
    int _height = 0;
    std::vector<Vertex> _vertices;
    std::vector<Batch> _batches;
    std::vector<Rect> _clips;
    ShaderProgram _program;
    bool _programFailed = false;
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    uint32_t _generation = 0;
    size_t _vboCapacity = 0;
    // The plan of the last Submit, kept to reuse their memory.
    std::vector<Run> _runs;
    std::vector<uint32_t> _order;
    std::vector<uint32_t> _indices;
    mutable std::vector<std::vector<uint32_t>> _members;
    mutable std::vector<Rect> _runBounds;
    mutable std::vector<Rect> _quadRects;
};

}  // namespace Engine
