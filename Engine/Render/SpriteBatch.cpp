/*
 * Records textured quads in pixels and draws them in few GL calls while keeping the order of those
 * that overlap. DrawQuad appends four vertices per quad and groups successive quads of one texture
 * and clip into batches. Plan picks quads by a mask and moves them back into earlier runs where
 * nothing between overlaps them; Submit uploads the data and issues one call per run. The quads
 * stay recorded until the next Begin, so Draw and End can each submit one part of the same frame.
 */
#include "Engine/Render/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Engine/Core/Log.h"
#include "Engine/Render/Texture.h"

namespace Engine {
namespace {

// Maps pixels from the bottom left to clip space: at a screen width of 800, x = 600 becomes 600 /
// 800 * 2 - 1 = 0.5.
const char* VertexSource = R"(
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* FragmentSource = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

// Clamps before scaling, so values out of range cannot wrap around in the byte; 0.5 gives 127.5,
// rounded to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool SameClip(const SpriteBatch::Batch& b, const Rect* clip) {
    if (!clip) return !b.clipped;
    return b.clipped && b.clip == *clip;
}

// Rects that do not meet give a width or height of 0, never a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether two screen rects meet or come within a pixel of each other: a scissor is rounded out to
// whole pixels, and quads that only touch are kept in order too.
bool Near(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width + 1 && b.x < a.x + a.width + 1 && a.y < b.y + b.height + 1 && b.y < a.y + a.height + 1;
}

// How many draw calls back a quad may move to join one of its texture and clip.
constexpr size_t MaxLookBack = 32;

}  // namespace

SpriteBatch::SpriteBatch() = default;

SpriteBatch::~SpriteBatch() {
    // Names made in another context generation are left alone, as they may belong to other objects
    // now.
    if (_vao && GL::ready() && _generation == GL::generation()) {
        GL::DeleteVertexArrays(1, &_vao);
        GL::DeleteBuffers(1, &_vbo);
        GL::DeleteBuffers(1, &_ibo);
    }
}

void SpriteBatch::Begin(int width, int height) {
    // At least 1, because the vertex shader divides by the screen size.
    _width = std::max(1, width);
    _height = std::max(1, height);
    _vertices.clear();
    _batches.clear();
    _clips.clear();
}

// Corners go bottom left, top left, top right, bottom right, which is how the texture coordinates
// below are dealt out. Quads skipped here get no number, so a mask for Draw or End counts only the
// quads recorded.
void SpriteBatch::DrawQuad(const Vector2 corners[4], const Texture* texture, Vector4 uvRect, Color color) {
    if (color.a <= 0.0f) return;
    const Rect* limit = clip();
    if (limit) {
        // Skip quads wholly outside the clip: scrolled-away rows cost nothing.
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
            y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
        }
        if (limit->width <= 0 || limit->height <= 0 || x1 < limit->x || y1 < limit->y || x0 > limit->x + limit->width ||
            y0 > limit->y + limit->height)
            return;
    }
    // Only the last batch can be extended, so batches stay in drawing order with rising firstQuad,
    // which the search in QuadBounds relies on.
    if (_batches.empty() || _batches.back().texture != texture || !SameClip(_batches.back(), limit)) {
        _batches.push_back({texture, limit != nullptr, limit ? *limit : Rect{}, static_cast<uint32_t>(quadCount()), 0});
    }
    ++_batches.back().quadCount;
    // Textures hold the top row first, so texture v runs downward: flip the bottom-left uvRect.
    const float u0 = uvRect.x, u1 = uvRect.x + uvRect.z;
    // A uvRect with y 0.25 and height 0.5 gives t0 = 0.75 at the bottom and t1 = 0.25 at the top.
    const float t0 = 1.0f - uvRect.y, t1 = 1.0f - (uvRect.y + uvRect.w);
    // Colour is multiplied by alpha here to suit the blend function in Submit: full red at alpha
    // 0.5 is stored as 128, 0, 0, 128.
    const uint8_t r = Byte(color.r * color.a), g = Byte(color.g * color.a), b = Byte(color.b * color.a), a = Byte(color.a);
    _vertices.push_back({corners[0].x, corners[0].y, u0, t0, r, g, b, a});
    _vertices.push_back({corners[1].x, corners[1].y, u0, t1, r, g, b, a});
    _vertices.push_back({corners[2].x, corners[2].y, u1, t1, r, g, b, a});
    _vertices.push_back({corners[3].x, corners[3].y, u1, t0, r, g, b, a});
}

// A null texture is drawn with the white one, which leaves the plain colour.
void SpriteBatch::DrawRect(Rect rect, Color color) { DrawTexture(rect, nullptr, {0, 0, 1, 1}, color); }

void SpriteBatch::DrawTexture(Rect rect, const Texture* texture, Vector4 uvRect, Color color) {
    const Vector2 corners[4] = {{rect.x, rect.y}, {rect.x, rect.y + rect.height}, {rect.x + rect.width, rect.y + rect.height}, {rect.x + rect.width, rect.y}};
    DrawQuad(corners, texture, uvRect, color);
}

// Each entry is already cut to the ones below it, so the top of the stack alone is the clip in
// force.
void SpriteBatch::PushClip(Rect rect) { _clips.push_back(_clips.empty() ? rect : Intersect(_clips.back(), rect)); }

void SpriteBatch::PopClip() {
    if (!_clips.empty()) _clips.pop_back();
}

// Draws the quads not marked in skip, or all of them when it is null, and returns the number of
// draw calls.
int SpriteBatch::End(const std::vector<uint8_t>* skip) {
    int calls = 0;
    if (!GL::ready()) {
        // Without a context: the draw calls the frame would make.
        Plan(skip, false, _runs, _order);
        calls = static_cast<int>(_runs.size());
    } else if (!_batches.empty()) {
        calls = Submit(skip, false);
    }
    // Clips left pushed end with the frame; vertices and batches are kept.
    _clips.clear();
    return calls;
}

// Draws only the marked quads. Passing the same mask to End draws the others, so the two together
// cover each quad once.
int SpriteBatch::Draw(const std::vector<uint8_t>& only, bool upsideDown) {
    return GL::ready() && !_batches.empty() ? Submit(&only, true, upsideDown) : 0;
}

Rect SpriteBatch::QuadBounds(uint32_t quad) const {
    const Vertex* v = &_vertices[static_cast<size_t>(quad) * 4];
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x), y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    Rect r{x0, y0, x1 - x0, y1 - y0};
    // Finds the first batch that starts after the quad; the one before it holds the quad. With
    // batches starting at 0, 5 and 9, quad 6 stops at 9 and belongs to the batch at 5.
    const auto at = std::upper_bound(_batches.begin(), _batches.end(), quad, [](uint32_t q, const Batch& b) { return q < b.firstQuad; });
    if (at != _batches.begin() && std::prev(at)->clipped) r = Intersect(r, std::prev(at)->clip);
    return r;
}

// Works through the quads in drawing order and puts each into an existing run or a new one. A quad
// may join an earlier run only if it is clear of the quads in all runs after it, since it will
// then be drawn before them.
void SpriteBatch::Plan(const std::vector<uint8_t>* mask, bool want, std::vector<Run>& runs, std::vector<uint32_t>& quads) const {
    runs.clear();
    quads.clear();
    // A null mask, or a quad past the mask's end, counts as not marked.
    const auto wanted = [&](uint32_t q) { return (mask && q < mask->size() && (*mask)[q] != 0) == want; };
    // Each call's quads, in order, while planning; flattened into quads at the end.
    std::vector<std::vector<uint32_t>>& members = _members;
    std::vector<Rect>& bounds = _runBounds;
    bounds.clear();
    std::vector<Rect>& rects = _quadRects;
    // Indexed by quad number. Entries of quads not wanted may hold values of an earlier plan, but
    // are not read, as members lists only wanted quads.
    rects.resize(quadCount());
    // A null texture and the white texture look the same, so they are compared as one and can
    // share a call.
    const Texture* white = Texture::White().get();
    for (const Batch& batch : _batches) {
        const Texture* texture = batch.texture ? batch.texture : white;
        for (uint32_t q = batch.firstQuad; q < batch.firstQuad + batch.quadCount; ++q) {
            if (!wanted(q)) continue;
            const Rect r = QuadBounds(q);
            rects[q] = r;
            // The latest call of this texture and clip that no later call's quad overlaps.
            size_t target = runs.size();
            // For quads of textures A, B, A, the third joins the first run if it is clear of B's
            // quad, giving two calls; otherwise the search stops at B and a third run is opened.
            for (size_t back = 0; back < runs.size() && back < MaxLookBack; ++back) {
                const size_t i = runs.size() - 1 - back;
                const Run& run = runs[i];
                if ((run.texture ? run.texture : white) == texture && run.clipped == batch.clipped && (!run.clipped || run.clip == batch.clip)) {
                    target = i;
                    break;
                }
                // The run's bounding box is tested first; its quads are looked at one by one only
                // when the box is near.
                if (!Near(bounds[i], r)) continue;
                const auto& list = members[i];
                if (std::any_of(list.begin(), list.end(), [&](uint32_t other) { return Near(rects[other], r); })) break;
            }
            if (target == runs.size()) {
                runs.push_back({batch.texture, batch.clipped, batch.clip, 0, 0});
                // The lists outlive a plan to keep their memory, so there may be more of them than
                // runs, and one taken up again must be cleared.
                if (members.size() < runs.size()) members.emplace_back();
                members[target].clear();
                bounds.push_back(r);
            } else {
                bounds[target] = Union(bounds[target], r);
            }
            members[target].push_back(q);
            ++runs[target].quadCount;
        }
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        // Counted in quads, not indices; Submit multiplies it by six.
        runs[i].firstIndex = static_cast<uint32_t>(quads.size());
        quads.insert(quads.end(), members[i].begin(), members[i].end());
    }
}

int SpriteBatch::Submit(const std::vector<uint8_t>* mask, bool want, bool upsideDown) {
    // After one failed build nothing more is drawn by this batch, and the error is logged once
    // instead of every frame.
    if (_programFailed) return 0;
    if (!_program.valid()) {
        std::string error;
        if (!_program.Build("sprite batch", VertexSource, FragmentSource, &error)) {
            Log::Error(error);
            _programFailed = true;
            return 0;
        }
    }
    // The old names went with their context, so they are forgotten without a delete; a capacity of
    // 0 forces new vertex storage below.
    if (_vao && _generation != GL::generation()) _vao = _vbo = _ibo = 0, _vboCapacity = 0;
    if (!_vao) {
        GL::GenVertexArrays(1, &_vao);
        GL::GenBuffers(1, &_vbo);
        GL::GenBuffers(1, &_ibo);
        _generation = GL::generation();
        GL::BindVertexArray(_vao);
        GL::BindBuffer(GL_ARRAY_BUFFER, _vbo);
        // The vertex array object remembers this index buffer binding, so binding the array later
        // brings it back.
        GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        // Locations 0, 2 and 3 are those ShaderProgram::Build binds for position, texture
        // coordinate and colour.
        GL::EnableVertexAttribArray(0);
        GL::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
        GL::EnableVertexAttribArray(2);
        GL::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
        GL::EnableVertexAttribArray(3);
        // Normalised, so bytes from 0 to 255 reach the shader as 0 to 1.
        GL::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    }
    GL::BindVertexArray(_vao);
    GL::BindBuffer(GL_ARRAY_BUFFER, _vbo);
    const size_t bytes = _vertices.size() * sizeof(Vertex);
    if (bytes > _vboCapacity) {
        // Grows at least twofold, so a slowly growing frame does not reallocate each time: from
        // 1000 bytes, a need of 1200 gives 2000.
        _vboCapacity = std::max(bytes, _vboCapacity * 2);
        GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vboCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    // All recorded quads are uploaded, also those the mask leaves out, so that quad numbers still
    // lead to their vertices.
    GL::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _vertices.data());
    // The quads in the plan's order, so that each call is one range of indices.
    Plan(mask, want, _runs, _order);
    if (_runs.empty()) return 0;
    _indices.clear();
    // Two triangles sharing a diagonal: quad 3 gives 12, 13, 14 and 12, 14, 15.
    for (const uint32_t q : _order) _indices.insert(_indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    // New storage each time: a frame may submit twice (the part drawn into the cached picture,
    // then the rest), and writing into indices a queued draw still reads would wait for it.
    GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)), _indices.data(), GL_STREAM_DRAW);

    GL::Disable(GL_DEPTH_TEST);
    GL::Disable(GL_CULL_FACE);
    GL::DepthMask(GL_FALSE);
    GL::Enable(GL_BLEND);
    // For colours already multiplied by alpha; a source factor of GL_SRC_ALPHA would apply alpha
    // twice.
    GL::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program.Use();
    _program.Set("u_screen", Vector2(static_cast<float>(_width), static_cast<float>(_height)));
    _program.Set("u_texture", 0);
    GL::ActiveTexture(GL_TEXTURE0);
    // A value no texture is expected to have, so the first run binds its own.
    GLuint bound = ~0u;
    bool scissor = false;
    int calls = 0;
    for (const Run& batch : _runs) {
        const GLuint handle = batch.texture ? batch.texture->glHandle() : Texture::White()->glHandle();
        if (handle != bound) {
            GL::BindTexture(GL_TEXTURE_2D, handle);
            bound = handle;
        }
        if (batch.clipped) {
            if (!scissor) GL::Enable(GL_SCISSOR_TEST), scissor = true;
            // Rounded outward so that partly covered pixels are kept: a clip from 10.4 to 20.2
            // becomes 10 to 21, 11 pixels wide.
            const int x0 = static_cast<int>(std::floor(batch.clip.x)), y0 = static_cast<int>(std::floor(batch.clip.y));
            const int x1 = static_cast<int>(std::ceil(batch.clip.x + batch.clip.width)), y1 = static_cast<int>(std::ceil(batch.clip.y + batch.clip.height));
            // Upside down, the scissor is mirrored in the height: with 600 rows, a clip from 100
            // to 150 starts at 600 - 150 = 450.
            GL::Scissor(x0, upsideDown ? _height - y1 : y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else if (scissor) {
            GL::Disable(GL_SCISSOR_TEST);
            scissor = false;
        }
        // The last argument is an offset in bytes into the index buffer: a run starting at quad 5
        // begins at 5 * 6 * 4 = 120.
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.quadCount * 6), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * 6 * sizeof(uint32_t)));
        ++calls;
    }
    // The scissor test would also cut later draws and clears, so it does not stay on after the
    // last run.
    if (scissor) GL::Disable(GL_SCISSOR_TEST);
    // Depth writes are turned on again because a depth clear has no effect while they are masked.
    // Blending stays on, and depth test and culling stay off, for the caller to set.
    GL::DepthMask(GL_TRUE);
    return calls;
}

}  // namespace Engine
