/*
 * Draws a frame of the scene: opaque meshes, liquids, blended surfaces with particles, then the
 * interface. Render records the overlays, Collect fills and sorts the item lists, SetFrameUniforms
 * stores the values that Use later sends to each program, and DrawStaticLayer tries to take what
 * has kept still from a cached picture. The rest is drawn over that picture, and RecordDrawnOver
 * notes where, so that a later copy can be limited to those places. Members such as _current,
 * _boundTexture and _cull mirror the GL state; code that changes it behind them must reset them.
 */
#include "Engine/Render/RenderSystem.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/LiquidVolume.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleRenderer.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/WorldShader.h"
#include "Engine/Scene/GameObject.h"

namespace Engine {
namespace {

// The attribute offsets in SendParticleVertices and the order in which DrawParticles writes its
// values have to agree with this layout.
constexpr float ParticleFloats = 9;  // position 3, uv 2, colour 4

// One unit wide and centred, so that Collect can scale it straight to a sprite's size. v is 1
// along the lower edge.
std::shared_ptr<Mesh> UnitQuad() {
    auto quad = std::make_shared<Mesh>();
    const Vector3 n{0, 0, -1};
    quad->vertices = {{{-0.5f, -0.5f, 0}, n, {0, 1}}, {{-0.5f, 0.5f, 0}, n, {0, 0}}, {{0.5f, 0.5f, 0}, n, {1, 0}}, {{0.5f, -0.5f, 0}, n, {1, 1}}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    quad->OrientToNormals();
    quad->Changed();
    return quad;
}

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() {
    // Object names belong to the context generation that made them. In a later one the same
    // numbers may name something else, so they are left alone.
    if (_particleVao && GL::ready() && _particleGeneration == GL::generation()) {
        GL::DeleteVertexArrays(1, &_particleVao);
        GL::DeleteBuffers(1, &_particleVbo);
        GL::DeleteBuffers(1, &_particleIbo);
    }
}

void RenderSystem::Add(MeshRenderer* r) {
    // _settle runs parallel to _meshes: Collect reads both by the same index, so whatever is added
    // to or taken from one must be added to or taken from the other.
    _meshes.push_back(r);
    _settle.emplace_back();
}

void RenderSystem::Remove(MeshRenderer* r) {
    const auto at = std::find(_meshes.begin(), _meshes.end(), r);
    if (at == _meshes.end()) return;
    // Done first, because the position is worked out from the iterator, which erasing from _meshes
    // invalidates.
    _settle.erase(_settle.begin() + (at - _meshes.begin()));
    _meshes.erase(at);
}

void RenderSystem::Add(SpriteRenderer* r) {
    _sprites.push_back(r);
    _spriteSettle.emplace_back();
}

void RenderSystem::Remove(SpriteRenderer* r) {
    const auto at = std::find(_sprites.begin(), _sprites.end(), r);
    if (at == _sprites.end()) return;
    // The same pairing as for the meshes: Collect finds a sprite's record by its index.
    _spriteSettle.erase(_spriteSettle.begin() + (at - _sprites.begin()));
    _sprites.erase(at);
}

// ---- overlays ----

int RenderSystem::AddOverlay(int order, std::function<void(SpriteBatch&)> draw) {
    const int id = ++_nextOverlayId;
    // Kept sorted; a new overlay goes after those of the same order.
    auto at = std::upper_bound(_overlays.begin(), _overlays.end(), order, [](int o, const Overlay& e) { return o < e.order; });
    // With orders 0, 5, 5, 10 a new 5 goes in at index 3, before the 10.
    _overlays.insert(at, {id, order, std::move(draw)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::RecordOverlays(SpriteBatch& batch) {
    // The copy also fixes who takes part: an overlay removed during the loop is still drawn in
    // this frame, and one added waits for the next.
    _overlaySnapshot.assign(_overlays.begin(), _overlays.end());  // an overlay may add or remove overlays while drawing
    for (const Overlay& overlay : _overlaySnapshot)
        if (overlay.draw) overlay.draw(batch);
    // Lets go of the copied functions and of whatever they captured.
    _overlaySnapshot.clear();
}

// The choice is passed on only when the picture holding those quads has reached the target, so
// that they are not drawn twice. If the frame was drawn whole, no quad is held back.
void RenderSystem::RunOverlays() { _stats.overlayDrawCalls = _batch.End(_overlayInLayer ? &_overlayChoice : nullptr); }

// ---- the frame ----

void RenderSystem::OnRender() {
    if (GL::ready()) Render();
}

bool RenderSystem::Prepare() {
    if (!_quad) _quad = UnitQuad();
    // Other code may have bound a program since the last frame, so the next Use has to bind its
    // own again.
    _current = nullptr;
    return true;
}

// Returns the program of a kind, bound and with this frame's values, building it when its shader
// is not valid. A failed build is remembered, so the error is logged once and later calls return
// null at once; callers then skip their draw. Frame values are whatever SetFrameUniforms stored
// last, so that has to run first.
RenderSystem::Program* RenderSystem::Use(WorldShader::Kind kind) {
    Program& p = _programs[static_cast<size_t>(kind)];
    if (p.failed) return nullptr;
    if (!p.shader.valid()) {
        std::string error;
        if (!p.shader.Build(WorldShader::Name(kind), WorldShader::VertexSource, WorldShader::FragmentSource, &error, WorldShader::Defines(kind))) {
            Log::Error(error);
            p.failed = true;
            return nullptr;
        }
        const auto at = [&](const char* name) { return p.shader.Location(name); };
        p.model = at("u_model"), p.normalMatrix = at("u_normalMatrix"), p.viewProj = at("u_viewProj"), p.cameraPos = at("u_cameraPos");
        p.uvTransform = at("u_uvTransform"), p.boundsY = at("u_boundsY"), p.color = at("u_color"), p.emission = at("u_emission");
        p.smoothness = at("u_smoothness"), p.texture = at("u_texture"), p.lightDir = at("u_lightDir"), p.lightColor = at("u_lightColor");
        p.sky = at("u_sky"), p.ground = at("u_ground"), p.fog = at("u_fog"), p.fogColor = at("u_fogColor");
        p.liquidPlane = at("u_liquidPlane"), p.liquidSurface = at("u_liquidSurface"), p.liquidBand = at("u_liquidBand");
        p.flipY = at("u_flipY"), p.heightFromUv = at("u_heightFromUv");
        // A new program has none of the frame's values yet; this makes the check below send them.
        p.frame = 0;
        p.shader.Use();
        ShaderProgram::Set(p.uvTransform, p.uv = Vector4{0, 0, 1, 1});
        // GL starts the uniforms of a linked program at zero, so the mirror is right without
        // sending anything.
        p.heightFromUvValue = 0;
        ShaderProgram::Set(p.texture, 0);
        _current = &p;
    }
    if (_current != &p) {
        p.shader.Use();
        _current = &p;
    }
    // Uniforms belong to a program, so each one needs the frame's values once for every
    // _frameIndex. DrawStaticLayer raises the index in the middle of a frame to have them sent
    // again.
    if (p.frame != _frameIndex) {
        const FrameValues& f = _frameValues;
        ShaderProgram::Set(p.viewProj, f.viewProj);
        ShaderProgram::Set(p.cameraPos, f.cameraPos);
        ShaderProgram::Set(p.lightDir, f.lightDir);
        ShaderProgram::Set(p.lightColor, f.lightColor);
        ShaderProgram::Set(p.sky, f.sky);
        ShaderProgram::Set(p.ground, f.ground);
        ShaderProgram::Set(p.fog, f.fog);
        ShaderProgram::Set(p.fogColor, f.fogColor);
        ShaderProgram::Set(p.flipY, f.flipY);
        p.frame = _frameIndex;
    }
    return &p;
}

// The last value is kept per program, as the uniform is. The program has to be the one Use
// returned last, for it must be bound when the value is set.
void RenderSystem::SetUv(Program& p, const Vector4& uv) {
    if (p.uv == uv) return;
    p.uv = uv;
    ShaderProgram::Set(p.uvTransform, uv);
}

// Colour, emission and smoothness travel as constant vertex attributes 4 and 5. Those belong to
// the context and not to a program, so one mirror serves all programs and switching between them
// sends nothing again.
void RenderSystem::SetSurface(const Color& color, const Vector3& emission, float smoothness) {
    const Vector4 c{color.r, color.g, color.b, color.a}, extra{emission, smoothness};
    if (c != _surfaceColor) GL::VertexAttrib4f(4, c.x, c.y, c.z, c.w), _surfaceColor = c;
    if (extra != _surfaceExtra) GL::VertexAttrib4f(5, extra.x, extra.y, extra.z, extra.w), _surfaceExtra = extra;
}

// The mirror stands for texture unit 0. It is set to ~0u wherever the binding is no longer known,
// which forces the next call through.
void RenderSystem::BindTexture(GLuint texture) {
    if (texture == _boundTexture) return;
    GL::ActiveTexture(GL_TEXTURE0);
    GL::BindTexture(GL_TEXTURE_2D, texture);
    _boundTexture = texture;
}

void RenderSystem::SetCull(bool cull) {
    // The mirror has a third value, -1 for unknown, which neither 0 nor 1 equals, so the next call
    // sets the state.
    const int value = cull ? 1 : 0;
    if (value == _cull) return;
    if (cull) GL::Enable(GL_CULL_FACE);
    else GL::Disable(GL_CULL_FACE);
    _cull = value;
}

namespace {
// Whether every corner of the box (local bounds under model) lies outside the plane.
bool OutsidePlane(const Vector3& boundsMin, const Vector3& boundsMax, const Matrix4& model, const Vector4& plane) {
    // The three bits of i pick the corner: 5 is binary 101 and takes the largest x, the smallest y
    // and the largest z. One corner on the inner side settles the answer.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? boundsMax.x : boundsMin.x, i & 2 ? boundsMax.y : boundsMin.y, i & 4 ? boundsMax.z : boundsMin.z};
        if (glm::dot(Vector3(plane), Vector3(model * Vector4(corner, 1.0f))) + plane.w >= 0) return false;
    }
    return true;
}
}  // namespace

bool RenderSystem::Visible(const Vector3& boundsMin, const Vector3& boundsMax, const Matrix4& model) const {
    // The bounding sphere against the six planes of the view.
    const Vector3 centre = Vector3(model * Vector4((boundsMin + boundsMax) * 0.5f, 1.0f));
    // Under an uneven scale the sphere takes the largest axis: a unit box scaled by (1, 3, 1) gets
    // a radius of 0.866 * 3, about 2.6.
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    const float radius = glm::length(boundsMax - boundsMin) * 0.5f * scale;
    for (const Vector4& plane : _frustum) {
        // The sphere decides the clear cases with one dot product a plane, and the eight corners
        // are tried only when it straddles one. A box beyond a corner of the view but outside no
        // single plane still counts as visible, which costs a draw and loses nothing.
        const float distance = glm::dot(Vector3(plane), centre) + plane.w;
        if (distance < -radius) return false;
        // Where the sphere straddles a plane, the box itself may still lie wholly outside it.
        if (distance < radius && OutsidePlane(boundsMin, boundsMax, model, plane)) return false;
    }
    return true;
}

// Builds this frame's item lists from the registered renderers. The items hold plain pointers to
// meshes, materials and settle signatures, so they are good for this frame only. Needs _quad,
// which Prepare makes, and updates the settle records that decide what DrawStaticLayer may put in
// its picture.
void RenderSystem::Collect(const Vector3& cameraPosition, const Matrix4& viewProj) {
    _opaque.clear();
    _transparent.clear();
    // Planes of the view (inside: dot(n, p) + d >= 0), normalised so distances are in metres.
    const glm::mat4 m = glm::transpose(viewProj);
    // After the transpose m[i] is a row of the matrix, and a point is in view when -w <= x <= w,
    // likewise for y and z. A point with clip x = -1.5 and w = 1 gives w + x = -0.5 for the first
    // plane and lies outside it.
    const Vector4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i) _frustum[i] = planes[i] / std::max(glm::length(Vector3(planes[i])), 1e-6f);
    for (size_t r = 0; r < _meshes.size(); ++r) {
        MeshRenderer* renderer = _meshes[r];
        const MeshFilter* filter = renderer->filter();
        if (!filter) continue;
        const Matrix4& model = renderer->transform().localToWorldMatrix();
        // Primitives are centred on their origin: their size on screen picks their detail, unless
        // they are drawn faceted (their facets are their look).
        const std::shared_ptr<Mesh>& mesh =
            renderer->MaterialFor(0)->flatShading() ? filter->mesh()
                                                    : filter->DrawnMesh(PixelsPerUnit(viewProj, 0.5f * static_cast<float>(Screen::height()), model, Vector3(0.0f)));
        if (!mesh || mesh->indices.empty()) continue;
        if (!Visible(mesh->boundsMin(), mesh->boundsMax(), model)) {
            // The whole mesh is tested before its parts, so one out of view costs a single test,
            // yet it counts with all its parts.
            _stats.culled += static_cast<int>(std::max<size_t>(1, mesh->subMeshes.size()));
            continue;
        }
        const bool split = mesh->subMeshes.size() > 1;
        const size_t parts = std::max<size_t>(1, mesh->subMeshes.size());
        std::vector<SettleState>& settle = _settle[r];
        // Grown before the loop, because the items keep pointers to the signatures in here and a
        // later resize could move them.
        if (settle.size() < parts) settle.resize(parts);
        for (size_t i = 0; i < parts; ++i) {
            // A mesh without sub-meshes is treated as a single part that covers all its indices.
            const Mesh::SubMesh sub = i < mesh->subMeshes.size() ? mesh->subMeshes[i]
                                                               : Mesh::SubMesh{0, static_cast<uint32_t>(mesh->indices.size()), mesh->boundsMin(), mesh->boundsMax()};
            // A sub-mesh of a merged or many-part mesh is culled and placed by its own bounds.
            if (split && !Visible(sub.boundsMin, sub.boundsMax, model)) {
                ++_stats.culled;
                continue;
            }
            // From the middle of the bounds: a big floor or wall counts as far, and is drawn late.
            const Vector3 centre = Vector3(model * Vector4((sub.boundsMin + sub.boundsMax) * 0.5f, 1.0f));
            const float distance = glm::length(centre - cameraPosition);
            const Material* material = renderer->MaterialFor(i).get();
            SettleState& state = settle[i];
            // Called for visible parts only: one that was culled above keeps its record as it was
            // when last in view.
            const bool settled = state.Update(ItemSignature::Of(renderer, static_cast<uint32_t>(i), *mesh, sub.firstIndex, sub.indexCount, *material, model));
            auto& list = material->transparent() ? _transparent : _opaque;
            // The two zeros are the sorting order and the kind. DrawItem tells three kinds apart:
            // 0 a mesh part, 1 a sprite, 2 a particle system.
            list.push_back({mesh.get(), sub.firstIndex, sub.indexCount, material, model, distance, 0, 0, renderer,
                            static_cast<uint32_t>(list.size()), &state.signature, settled, sub.boundsMin, sub.boundsMax});
        }
    }
    for (size_t r = 0; r < _sprites.size(); ++r) {
        SpriteRenderer* renderer = _sprites[r];
        const auto& sprite = renderer->sprite();
        if (!sprite || !sprite->texture() || renderer->color().a <= 0) continue;
        const Vector2 size = sprite->worldSize();
        const Vector2 pivot = sprite->pivot();
        Matrix4 model = renderer->transform().localToWorldMatrix();
        // From the pivot, which sits at the object's origin, to the middle of the sprite: a 2 by 4
        // sprite with its pivot at (0.5, 0) has its centre at (0, 2).
        const Vector3 centre{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0};
        // Moved before it is scaled, because the offset is already measured in the sprite's size;
        // the other way round it would be multiplied by that size again.
        model = glm::translate(model, centre);
        model = glm::scale(model, Vector3{size.x, size.y, 1});
        if (!Visible(_quad->boundsMin(), _quad->boundsMax(), model)) {
            ++_stats.culled;
            continue;
        }
        // Its picture is kept at the size it is seen at, before anything reads its pixels.
        renderer->RequestTextureScale(PixelsPerUnit(viewProj, 0.5f * static_cast<float>(Screen::height()), renderer->transform().localToWorldMatrix(), centre));
        const float distance = glm::length(Vector3(model[3]) - cameraPosition);
        SettleState& state = _spriteSettle[r];
        const bool settled = state.Update(ItemSignature::OfSprite(renderer, *sprite->texture(), sprite->uvRect(), renderer->color(), renderer->sortingOrder(), model));
        // Sprites go to the blended list whatever their texture holds. Their sorting order comes
        // before distance there, and the material is null because DrawItem takes colour and
        // texture from the renderer.
        _transparent.push_back({_quad.get(), 0, 6, nullptr, model, distance, renderer->sortingOrder(), 1, renderer,
                                static_cast<uint32_t>(_transparent.size()), &state.signature, settled, _quad->boundsMin(), _quad->boundsMax()});
    }
    for (ParticleRenderer* renderer : _particleRenderers) {
        // Placed by the box of its live particles, so that what it does not reach may be cached.
        Vector3 low, high;
        if (!renderer->Bounds(low, high)) continue;
        const float distance = glm::length(renderer->center() - cameraPosition);
        // No signature and never settled: a particle system is not put into the cached picture,
        // and ChooseTransparent reads the signature only of items that are.
        _transparent.push_back({nullptr, 0, 0, nullptr, Matrix4(1.0f), distance, 0, 2, renderer, static_cast<uint32_t>(_transparent.size()),
                                nullptr, false, low, high});
    }
    // Plain sorts with the collection order as the last key: stable without a scratch buffer.
    std::sort(_opaque.begin(), _opaque.end(), [](const Item& a, const Item& b) {
        // Nearest first, so that what lies behind fails the depth test before it is shaded.
        return a.distance != b.distance ? a.distance < b.distance : a.sequence < b.sequence;
    });
    std::sort(_transparent.begin(), _transparent.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        // Farthest first, as blending needs, but only within one sorting order: a sprite of order
        // 1 at 10 units is drawn after glass of order 0 at 2 units.
        return a.distance != b.distance ? a.distance > b.distance : a.sequence < b.sequence;
    });
}

// Stores the values and sends none of them; Use does that for the programs the frame needs. It
// also forgets the mirrored GL state, so it has to run before the first draw of a frame. Project
// reads the view-projection from here too.
void RenderSystem::SetFrameUniforms(const Matrix4& viewProj, const Vector3& cameraPosition) {
    FrameValues& f = _frameValues;
    f.viewProj = viewProj;
    f.cameraPos = cameraPosition;
    if (const Light* l = light()) {
        const Color c = l->color() * l->intensity();
        f.lightDir = glm::normalize(l->direction());
        f.lightColor = Rgb(c);
        f.sky = Rgb(l->ambientColor());
        f.ground = Rgb(l->groundColor());
    } else {
        // Without a light these fixed values keep the scene visible.
        f.lightDir = glm::normalize(Vector3{0.35f, -1.0f, 0.45f});
        f.lightColor = Vector3{0.9f, 0.85f, 0.78f};
        f.sky = Vector3{0.5f, 0.5f, 0.55f};
        f.ground = Vector3{0.3f, 0.24f, 0.2f};
    }
    // The fog length is held at 0.001 or more, so equal start and end do not divide by zero. The
    // default 8 to 30 gives 1 / 22.
    const RenderSettings* s = settings();
    // Start and 1 / length; without fog it starts beyond any distance.
    f.fog = s && s->fog() ? Vector2{s->fogStart(), 1.0f / std::max(s->fogEnd() - s->fogStart(), 0.001f)} : Vector2{1e9f, 0.0f};
    f.fogColor = s ? Rgb(s->fogColor()) : Vector3{0, 0, 0};
    ++_frameIndex;
    _current = nullptr;
    // The overlays and other code have used GL since the last frame. These are values no real
    // state has, so the first setter of each kind goes through.
    _boundTexture = ~0u;
    _cull = -1;
    GL::VertexAttrib4f(3, 1, 1, 1, 1);  // meshes carry no vertex colour
    _surfaceColor = _surfaceExtra = Vector4{-1, -1, -1, -1};
}

// Binds the program and state for a mesh surface. False means its program could not be built, and
// the caller must not draw, for another program may still be bound.
bool RenderSystem::SetMaterial(const Material& m, bool merged) {
    using WorldShader::Kind;
    const bool textured = m.texture() != nullptr;
    const bool flat = m.flatShading();
    // Unlit comes first, so a flat or textured material that is unlit still gets the one unlit
    // program; the other four kinds are the pairs of texture and flat shading.
    const Kind kind = m.unlit()  ? Kind::Unlit
                      : textured ? (flat ? Kind::LitTexturedFlat : Kind::LitTextured)
                                 : (flat ? Kind::LitFlat : Kind::Lit);
    Program* p = Use(kind);
    if (!p) return false;
    // A merged mesh is drawn by the program of any plain surface, told to take its heights from
    // the texture coordinate (a linked program is about a megabyte in a software driver).
    const float heightFromUv = merged && (kind == Kind::Lit || kind == Kind::LitFlat) ? 1.0f : 0.0f;
    if (p->heightFromUvValue != heightFromUv) ShaderProgram::Set(p->heightFromUv, p->heightFromUvValue = heightFromUv);
    SetCull(!m.doubleSided());
    SetSurface(m.color(), Rgb(m.emission()), std::clamp(m.smoothness(), 0.0f, 1.0f));
    // Sprites use the same program and leave their own part of a texture in it, so a mesh has to
    // ask for the whole again. The lit programs keep the value they were built with.
    if (kind == Kind::Unlit) SetUv(*p, {0, 0, 1, 1});
    if (textured || kind == Kind::Unlit) {
        if (textured && !m.texture()->mipmaps()) m.texture()->mipmaps(true);  // world textures are seen from afar
        // An unlit surface without a picture samples the white texture, since its program is the
        // one for textured surfaces too.
        BindTexture(textured ? m.texture()->glHandle() : Texture::White()->glHandle());
    }
    return true;
}

// Writes to the program in _current, so Use or SetMaterial must have succeeded just before.
void RenderSystem::SetObject(const Matrix4& model, const Mesh& mesh) {
    ShaderProgram::Set(_current->model, model);
    // The location is -1 where the program does not use the matrix, which saves the inverse. The
    // inverse transpose keeps normals at right angles to the surface under an uneven scale.
    if (_current->normalMatrix >= 0) ShaderProgram::Set(_current->normalMatrix, glm::transpose(glm::inverse(model)));
    ShaderProgram::Set(_current->boundsY, Vector2{mesh.boundsMin().y, mesh.boundsMax().y});
}

// Draws one item with its own program, texture and culling. Blending and depth writes are the
// caller's: the same item may go into the target or into the cached picture.
void RenderSystem::DrawItem(const Item& item) {
    if (item.kind == 2) {
        DrawParticles(item);
        return;
    }
    if (!item.mesh->Bind()) return;
    if (item.kind == 1) {
        const auto* renderer = static_cast<const SpriteRenderer*>(item.source);
        const Sprite& sprite = *renderer->sprite();
        Program* p = Use(WorldShader::Kind::Unlit);
        if (!p) return;
        SetSurface(renderer->color(), Vector3{0, 0, 0}, 0.0f);
        const Vector4 uv = sprite.uvRect();
        // Turns the rectangle's vertical origin round: y = 0 with height 0.25 starts at 0.75.
        SetUv(*p, Vector4{uv.x, 1.0f - uv.y - uv.w, uv.z, uv.w});
        if (!sprite.texture()->mipmaps()) sprite.texture()->mipmaps(true);  // seen from afar in the world
        BindTexture(sprite.texture()->glHandle());
        SetCull(false);
        SetObject(item.model, *item.mesh);
        GL::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        ++_stats.transparent;
        _stats.triangles += 2;
        return;
    }
    if (!SetMaterial(*item.material, item.mesh->heightInUv)) return;
    SetObject(item.model, *item.mesh);
    // GL wants the offset into the index buffer in bytes: first index 36 becomes 144.
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(item.firstIndex) * sizeof(uint32_t));
    if (item.material->transparent() && item.material->doubleSided()) {
        // Glass: the far side first, then the near side over it.
        GL::Enable(GL_CULL_FACE);
        // Leaving out the front faces draws the far side. GL_BACK must be set again afterwards,
        // because the rest of the frame culls with it.
        GL::CullFace(GL_FRONT);
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, offset);
        GL::CullFace(GL_BACK);
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, offset);
        // SetMaterial had turned culling off for this double-sided surface, and it was turned on
        // above without SetCull, so the mirror is corrected by hand.
        _cull = 1;
        _stats.drawCalls += 2;
        _stats.triangles += item.indexCount / 3 * 2;
    } else {
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, offset);
        ++_stats.drawCalls;
        _stats.triangles += item.indexCount / 3;
    }
    ++(item.material->transparent() ? _stats.transparent : _stats.opaque);
}

// Draws the liquids after the opaque items and before blending is turned on, so they are depth
// tested, write depth and lie under the transparent items. They have no settle record and are
// drawn anew each frame, never from the picture.
void RenderSystem::DrawLiquids() {
    for (LiquidVolume* volume : _liquids) {
        if (volume->level() <= 0.0f) continue;
        const MeshFilter* filter = volume->GetComponent<MeshFilter>();
        if (!filter) continue;
        const std::shared_ptr<Mesh>& mesh = filter->mesh();
        if (!mesh || !mesh->Bind()) continue;
        Program* p = Use(WorldShader::Kind::Liquid);
        // No volume can be drawn without this program, so the others are not tried.
        if (!p) return;
        const Color color = volume->liquidColor();
        // This program is given colour, emission and smoothness as uniforms, not through
        // SetSurface, so the attribute mirrors stay true.
        ShaderProgram::Set(p->color, color);
        ShaderProgram::Set(p->liquidSurface, volume->surfaceColor());
        ShaderProgram::Set(p->emission, Rgb(color) * 0.08f);
        ShaderProgram::Set(p->smoothness, 0.6f);
        ShaderProgram::Set(p->liquidPlane, volume->LocalSurfacePlane(mesh->boundsMin(), mesh->boundsMax()));
        // The band is 4 % of the mesh's own height: 0.02 for a vessel 0.5 high.
        ShaderProgram::Set(p->liquidBand, 0.04f * (mesh->boundsMax().y - mesh->boundsMin().y));
        SetCull(false);
        SetObject(volume->transform().localToWorldMatrix(), *mesh);
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        ++_stats.opaque;
        _stats.triangles += mesh->indices.size() / 3;
    }
}

void RenderSystem::DrawParticles(const Item& item) {
    // Kept between calls so that its memory is used again.
    static std::vector<ParticleRenderer::Billboard> billboards;
    billboards.clear();
    const auto* renderer = static_cast<const ParticleRenderer*>(item.source);
    if (renderer->CollectBillboards(billboards) == 0) return;
    // Far particles first within the system, so the soft edges blend right.
    const Vector3 forward = glm::cross(_cameraUp, _cameraRight);
    std::sort(billboards.begin(), billboards.end(), [&](const auto& a, const auto& b) { return glm::dot(a.position, forward) > glm::dot(b.position, forward); });
    _particleVertices.clear();
    const Vector2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& b : billboards) {
        for (int i = 0; i < 4; ++i) {
            // The quad is spanned by the camera's axes, so it faces the screen. ProjectBillboards
            // works out the same corners and has to follow any change here.
            const Vector3 p = b.position + (_cameraRight * corners[i].x + _cameraUp * corners[i].y) * b.size;
            _particleVertices.insert(_particleVertices.end(), {p.x, p.y, p.z, uvs[i].x, uvs[i].y, b.color.r, b.color.g, b.color.b, b.color.a});
        }
    }
    // Also binds the vertex array that the draw below reads.
    SendParticleVertices(billboards.size());
    Program* p = Use(WorldShader::Kind::Particle);
    if (!p) return;
    ShaderProgram::Set(p->model, Matrix4(1.0f));
    SetCull(false);
    GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(billboards.size() * 6), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    ++_stats.transparent;
    _stats.particles += billboards.size();
    _stats.triangles += billboards.size() * 2;
}

void RenderSystem::SendParticleVertices(size_t billboards) {
    // After a change of context the old names mean nothing. They are forgotten without being
    // deleted, and a capacity of 0 makes the buffers be filled again below.
    if (_particleVao && _particleGeneration != GL::generation()) _particleVao = 0, _particleCapacity = 0;
    if (!_particleVao) {
        GL::GenVertexArrays(1, &_particleVao);
        GL::GenBuffers(1, &_particleVbo);
        GL::GenBuffers(1, &_particleIbo);
        _particleGeneration = GL::generation();
        GL::BindVertexArray(_particleVao);
        GL::BindBuffer(GL_ARRAY_BUFFER, _particleVbo);
        // The index buffer's binding is kept in the vertex array, so it is made while that is
        // bound.
        GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _particleIbo);
        const auto stride = static_cast<GLsizei>(ParticleFloats * sizeof(float));
        GL::EnableVertexAttribArray(0);
        GL::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        GL::EnableVertexAttribArray(2);
        GL::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        GL::EnableVertexAttribArray(3);
        GL::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    }
    GL::BindVertexArray(_particleVao);
    GL::BindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    if (billboards > _particleCapacity) {
        // At least doubles, so a system that grows slowly does not reallocate each frame: from
        // 100, a need for 101 gives 200.
        _particleCapacity = std::max(billboards, _particleCapacity * 2);
        GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_particleCapacity * 4 * ParticleFloats * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
        std::vector<uint32_t> indices;
        // Two triangles a quad, the same for any particles, so the indices are written only when
        // the capacity grows. Quad 1 gets 4, 5, 6, 4, 6, 7.
        for (uint32_t q = 0; q < _particleCapacity; ++q) indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    GL::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_particleVertices.size() * sizeof(float)), _particleVertices.data());
}

// Builds at most one program a call, ahead of its first real use, so that the cost is spread over
// several frames. Runs after SetFrameUniforms and before the passes, and leaves blending off and
// depth writes on, as the opaque pass expects.
void RenderSystem::WarmUp(const Vector3& cameraPosition) {
    // A new context has lost its programs, so the wait and the list start over.
    if (_warmGeneration != GL::generation()) _warmGeneration = GL::generation(), _warmFrom = _renderIndex + WarmUpAfter, _warmed = 0;
    // In a frame after one copied from the cached picture (the cheap frames), or late anyway.
    if (_warmed >= WarmUpKinds.size() || _renderIndex < _warmFrom || !(_lastFromPicture || _renderIndex >= _warmFrom + WarmUpAfter * 10)) return;
    // The place in the list moves on even if the kind is already built or fails to build, so each
    // kind gets one turn in a context.
    const WorldShader::Kind kind = WarmUpKinds[_warmed++];
    if (_programs[static_cast<size_t>(kind)].shader.valid()) return;
    // One draw with the state of the pass the kind belongs to, into the target, of triangles
    // with no area behind the camera: no pixel changes.
    const Vector3 behind = cameraPosition - glm::cross(_cameraUp, _cameraRight) * 10.0f;
    if (kind == WorldShader::Kind::Particle) {
        // Room for four vertices of nine floats. Only the positions are filled in, all alike,
        // which is what leaves the triangles without area.
        _particleVertices.assign(4 * static_cast<size_t>(ParticleFloats), 0.0f);
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c) _particleVertices[static_cast<size_t>(i * ParticleFloats + c)] = behind[c];
        SendParticleVertices(1);
        Program* p = Use(kind);
        if (!p) return;
        GL::Enable(GL_BLEND);
        GL::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        GL::DepthMask(GL_FALSE);
        ShaderProgram::Set(p->model, Matrix4(1.0f));
        SetCull(false);
        GL::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        GL::DepthMask(GL_TRUE);
        GL::Disable(GL_BLEND);
    } else {
        if (!_quad->Bind()) return;
        Program* p = Use(kind);
        if (!p) return;
        ShaderProgram::Set(p->model, glm::scale(glm::translate(Matrix4(1.0f), behind), Vector3{0, 0, 0}));
        // Set to the identity here and not by SetObject, because a matrix scaled to zero has no
        // inverse.
        ShaderProgram::Set(p->normalMatrix, Matrix4(1.0f));
        SetCull(false);
        GL::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    }
    GL::BindVertexArray(0);
}

// Draws one frame into the framebuffer that is bound. The order matters: the overlays are recorded
// before the picture is chosen, the items collected and the frame values stored before anything is
// drawn, and the interface goes on top at the end.
void RenderSystem::Render() {
    if (!GL::ready() || !Prepare()) return;
    ShaderProgram::FrameDrawn(_lastFromPicture);
    _stats = {};
    _overlayInLayer = false;
    ++_renderIndex;
    _repaint.Begin(Screen::width(), Screen::height());
    // The interface is recorded first: its quads that kept still may go into the cached picture.
    _batch.Begin(Screen::width(), Screen::height());
    RecordOverlays(_batch);
    _overlayTracker.Update(_batch, _renderIndex);
    // The frame goes into whatever framebuffer is bound now (a window's, or a test's picture).
    GLint target = 0, readTarget = 0;
    GL::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    GL::GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
    GL::Viewport(0, 0, Screen::width(), Screen::height());
    // A clear obeys the scissor and the depth mask, so both are opened before it.
    GL::Disable(GL_SCISSOR_TEST);
    GL::DepthMask(GL_TRUE);
    Camera* camera = Camera::main();
    const Color clear = camera ? camera->clearColor() : Color{0.12f, 0.09f, 0.08f, 1};
    const auto clearTarget = [&] {
        GL::ClearColor(clear.r, clear.g, clear.b, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    if (!camera) clearTarget();
    bool layered = false;
    if (camera) {
        const Vector3 position = camera->transform().position();
        const Quaternion rotation = camera->transform().rotation();
        // Needed by WarmUp, by the billboards and by their projection in DrawStaticLayer, so set
        // before all of them.
        _cameraRight = rotation * Math::Right;
        _cameraUp = rotation * Math::Up;
        const Matrix4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        Collect(position, viewProj);
        GL::Enable(GL_DEPTH_TEST);
        GL::DepthFunc(GL_LEQUAL);
        GL::Disable(GL_BLEND);
        GL::FrontFace(GL_CW);  // left-handed world: outward faces wind clockwise on screen
        GL::CullFace(GL_BACK);
        // Before WarmUp and DrawStaticLayer, which send these values through Use and project boxes
        // with them.
        SetFrameUniforms(viewProj, position);
        WarmUp(position);
        // The copy of the picture replaces every pixel the frame needs, so the target is cleared
        // only for a frame drawn whole (DrawStaticLayer clears where it needs).
        layered = DrawStaticLayer(static_cast<GLuint>(target), clear);
        if (!layered) clearTarget();
        if (layered) {
            for (const Item& item : _opaque)
                if (!item.settled) DrawItem(item);
        } else {
            for (const Item& item : _opaque) DrawItem(item);
        }
        DrawLiquids();
        GL::Enable(GL_BLEND);
        // Colours are expected with alpha already multiplied in.
        GL::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth but do not write it, so one never hides
        // another that is drawn later.
        GL::DepthMask(GL_FALSE);
        for (const Item& item : _transparent)
            if (!(layered && item.baked)) DrawItem(item);
        GL::DepthMask(GL_TRUE);
        GL::Disable(GL_BLEND);
        GL::BindVertexArray(0);
        // DrawStaticLayer may have changed this binding, and the caller gets back the one it had.
        GL::BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readTarget));
    }
    RunOverlays();
    // Only after a copy: a frame drawn whole does not hold the picture, so there is nothing to
    // note against it.
    if (layered) RecordDrawnOver();
    // True when the picture was copied as it stood and not drawn anew. The next WarmUp takes it as
    // the sign of a cheap frame.
    _lastFromPicture = _stats.fromLayer + _stats.overlayFromLayer > 0 && _stats.layerRedraws == 0;
    ++_framesRendered;
}

// Brings the still part of the frame into the target from a cached picture, drawing that picture
// anew when it no longer fits. True means that the settled opaque items, the baked transparent
// ones and the chosen interface quads are in the target already. On false the caller clears and
// draws everything, so an early return at any step is allowed.
bool RenderSystem::DrawStaticLayer(GLuint target, const Color& clear) {
    if (!_layerOn || !_layer.usable()) return false;
    const FrameValues& f = _frameValues;
    // Everything outside the items that changes a pixel of a still surface belongs in the key; a
    // new frame-wide value has to be added here or the picture goes stale.
    const StaticLayer::Key key{f.viewProj, f.cameraPos, f.lightDir, f.lightColor, f.sky, f.ground, f.fog, f.fogColor,
                               clear, Screen::width(), Screen::height(), target, GL::generation()};
    // While the view or the light changes every frame the picture would be drawn every frame too:
    // it waits until they have kept still as long as a surface must to settle.
    if (key == _lastKey) {
        // Stops at the limit, which is all the test below needs.
        if (_keyUnchanged < SettleState::FirstWait) ++_keyUnchanged;
    } else {
        _lastKey = key;
        _keyUnchanged = 0;
    }
    if (_keyUnchanged < SettleState::FirstWait) return false;
    _settledNow.clear();
    // The list the picture is compared by: opaque signatures first, to which ChooseTransparent
    // adds those of the baked items. ChooseOverlayQuads then builds on the boxes ChooseTransparent
    // left, so these steps keep this order.
    for (const Item& item : _opaque)
        if (item.settled) _settledNow.push_back(*item.signature);
    const int transparent = ChooseTransparent();
    const uint32_t overlay = ChooseOverlayQuads();
    if (_settledNow.empty() && overlay == 0) return false;
    // A quad may have changed and settled again since the picture was drawn. The choice then looks
    // the same as before, so the picture has to be dropped here.
    for (uint32_t q = 0; q < _overlayChoice.size(); ++q)
        if (_overlayChoice[q] && _overlayTracker.changed(q) > _layerDrawnAt) _layer.Invalidate();
    bool copied = true;
    if (!_layer.Holds(key, _settledNow, _overlayChoice)) {
        const bool begun = _layer.Begin(key);
        // Begin may have bound textures of its own, so the mirror is no longer to be relied on,
        // whether it succeeded or not.
        _boundTexture = ~0u;
        if (!begun) return false;
        // Every program is given the picture's orientation (for screen-space derivatives).
        const auto flip = [this](float value) {
            if (_frameValues.flipY == value) return;
            _frameValues.flipY = value;
            // Makes each program take the frame values again, the new orientation among them, at
            // its next Use.
            ++_frameIndex;
            _current = nullptr;
        };
        flip(_layer.upsideDown() ? -1.0f : 1.0f);
        // Drawn into the picture or the target, cleared first, and copied.
        GL::ClearColor(clear.r, clear.g, clear.b, 1.0f);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Item& item : _opaque)
            if (item.settled) DrawItem(item);
        if (transparent > 0) {
            GL::Enable(GL_BLEND);
            GL::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            GL::DepthMask(GL_FALSE);
            for (const Item& item : _transparent)
                if (item.baked) DrawItem(item);
            GL::DepthMask(GL_TRUE);
            GL::Disable(GL_BLEND);
        }
        if (overlay > 0) {
            _batch.Draw(_overlayChoice, _layer.upsideDown());
            // Back to the 3D pass's state for the rest of the frame.
            GL::Enable(GL_DEPTH_TEST);
            GL::Disable(GL_BLEND);
            _current = nullptr;
            _boundTexture = ~0u;
            _cull = -1;
        }
        _layerDrawnAt = _renderIndex;
        _stats.layerRedraws = 1;
        // A refused copy leaves the picture unmade; the frame is then drawn whole.
        copied = _layer.End(key, _settledNow, _overlayChoice, DepthNeeded());
        // Whatever follows in this frame goes to the target, which has the usual orientation.
        flip(1.0f);
        // A new number, so that places noted against the picture before do not pass for places of
        // this one.
        ++_picture;
        _stats.repainted = static_cast<size_t>(key.width) * static_cast<size_t>(key.height);
    } else {
        // Where the target still holds a frame copied from this picture, only what that frame drew
        // over it. Otherwise all of it; a tile-based GPU (OpenGL ES) is then told first that the
        // old contents are not needed, which a clear says best there.
        const ScreenRects* stale = _partialRepaint ? _repaint.Stale(_picture) : nullptr;
        if (GL::isES() && !stale) {
            GL::ClearColor(clear.r, clear.g, clear.b, 1.0f);
            GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        copied = _layer.CopyTo(key, DepthNeeded(), stale ? &stale->rects() : nullptr);
        _stats.repainted = stale ? stale->area() : static_cast<size_t>(key.width) * static_cast<size_t>(key.height);
    }
    if (!copied) return false;
    // The list holds both sorts: 43 signatures with 3 baked transparent items make 40 opaque ones.
    _stats.fromLayer = static_cast<int>(_settledNow.size()) - transparent;
    _stats.transparentFromLayer = transparent;
    _stats.overlayFromLayer = static_cast<int>(overlay);
    _overlayInLayer = overlay > 0;
    return true;
}

// Notes the places where the target now differs from the picture. A later frame that copies the
// same picture asks for them and repaints just those, so a place missed here would keep old pixels
// on the screen.
void RenderSystem::RecordDrawnOver() {
    _repaint.Drawn(_picture);
    // Everything drawn after the copy: the moving opaque items and the liquids, the transparent
    // items left out of the picture (particles among them), and the interface quads not in it.
    for (const ScreenBox& box : _movingBoxes) _repaint.Add(box.rect);
    for (const Rect& rect : _transparentParts) _repaint.Add(rect);
    const auto quads = static_cast<uint32_t>(_batch.quadCount());
    // The choice was cut after its last chosen quad, so a quad beyond its end is not in the
    // picture.
    for (uint32_t q = 0; q < quads; ++q)
        if (!(_overlayInLayer && q < _overlayChoice.size() && _overlayChoice[q])) _repaint.Add(_batch.QuadBounds(q));
}

// Gives the screen rectangle around a box, in pixels, with its nearest and farthest depth. The
// rectangle is not cut to the screen.
RenderSystem::ScreenBox RenderSystem::Project(const Vector3& boundsMin, const Vector3& boundsMax, const Matrix4& model) const {
    const Matrix4 toClip = _frameValues.viewProj * model;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    ScreenBox box{{0, 0, w, h}, 1e30f, 0};
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? boundsMax.x : boundsMin.x, i & 2 ? boundsMax.y : boundsMin.y, i & 4 ? boundsMax.z : boundsMin.z};
        const Vector4 clip = toClip * Vector4(corner, 1.0f);
        // A corner at or behind the eye has no place on the screen. The whole screen and the full
        // range of depth are returned, so the item counts as reaching everything.
        if (clip.w <= 1e-4f) return {{0, 0, w, h}, 0, 1e30f};
        // From -1..1 to pixels: clip x / w = 0.5 on a screen 1920 wide is 0.75 * 1920 = 1440.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * w, y = (clip.y / clip.w * 0.5f + 0.5f) * h;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        // Clip w is the depth along the view.
        box.nearest = std::min(box.nearest, clip.w), box.farthest = std::max(box.farthest, clip.w);
    }
    // A pixel of margin for rasterisation at the edges.
    box.rect = {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
    return box;
}

// Adds one rectangle per particle to parts and returns the box around them all. A few particles
// spread far apart then have only their own places repainted, while the overlap tests use the
// whole box.
RenderSystem::ScreenBox RenderSystem::ProjectBillboards(const Item& item, std::vector<Rect>& parts) const {
    static std::vector<ParticleRenderer::Billboard> billboards;
    billboards.clear();
    static_cast<const ParticleRenderer*>(item.source)->CollectBillboards(billboards);
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    ScreenBox box{{0, 0, w, h}, 1e30f, 0};
    // The corners DrawParticles gives each billboard.
    const Vector3 across[4] = {(-_cameraRight - _cameraUp) * 0.5f, (-_cameraRight + _cameraUp) * 0.5f, (_cameraRight + _cameraUp) * 0.5f,
                               (_cameraRight - _cameraUp) * 0.5f};
    const size_t first = parts.size();
    for (const auto& b : billboards) {
        float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
        for (const Vector3& corner : across) {
            const Vector4 clip = _frameValues.viewProj * Vector4(b.position + corner * b.size, 1.0f);
            if (clip.w <= 1e-4f) {
                // One corner behind the eye gives up the separate rectangles of this system, but
                // keeps those other items put in before it.
                parts.resize(first);
                parts.push_back({0, 0, w, h});
                return {{0, 0, w, h}, 0, 1e30f};
            }
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * w, y = (clip.y / clip.w * 0.5f + 0.5f) * h;
            bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
            box.nearest = std::min(box.nearest, clip.w), box.farthest = std::max(box.farthest, clip.w);
        }
        parts.push_back({bx0 - 1, by0 - 1, bx1 - bx0 + 2, by1 - by0 + 2});
        x0 = std::min(x0, bx0), x1 = std::max(x1, bx1), y0 = std::min(y0, by0), y1 = std::max(y1, by1);
    }
    if (billboards.empty()) return {{0, 0, 0, 0}, 0, 0};
    box.rect = {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
    return box;
}

namespace {
// Touching edges do not overlap: 0..10 and 10..20 are apart. An empty first rectangle overlaps
// nothing.
bool Overlap(const Rect& a, const Rect& b) {
    return a.width > 0 && a.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

// Works from the lists ChooseTransparent filled for this frame, so it must run after it. The
// result refers to a member that the next call rewrites.
const std::vector<Rect>& RenderSystem::DepthNeeded() {
    // What is drawn over the picture with the depth test: the moving opaque items and the
    // liquids, and the transparent items left out of it (particles among them).
    _depthNeeded.Reset(Screen::width(), Screen::height());
    for (const ScreenBox& box : _movingBoxes) _depthNeeded.Add(box.rect);
    for (const Rect& rect : _transparentParts) _depthNeeded.Add(rect);
    return _depthNeeded.rects();
}

// Decides which transparent items may go into the picture, marks them as baked and returns their
// number. Needs the sorted list from Collect and a _settledNow that already holds the opaque
// signatures. Its boxes of what stays out are used again by ChooseOverlayQuads, DepthNeeded and
// RecordDrawnOver.
int RenderSystem::ChooseTransparent() {
    _movingBoxes.clear();
    _transparentLeft.clear();
    _transparentParts.clear();
    for (const Item& item : _opaque)
        if (!item.settled) _movingBoxes.push_back(Project(item.boundsMin, item.boundsMax, item.model));
    // Liquids count as moving at any level, because they are never part of the picture.
    for (const LiquidVolume* volume : _liquids)
        if (const MeshFilter* filter = volume->GetComponent<MeshFilter>(); filter && filter->mesh())
            _movingBoxes.push_back(Project(filter->mesh()->boundsMin(), filter->mesh()->boundsMax(), volume->transform().localToWorldMatrix()));
    int baked = 0;
    // In drawing order: one left out is drawn over the picture, so a later one it reaches (which
    // is drawn over it when drawn whole) is left out too.
    for (Item& item : _transparent) {
        const ScreenBox box = item.kind == 2 ? ProjectBillboards(item, _transparentParts) : Project(item.boundsMin, item.boundsMax, item.model);
        bool bake = item.settled;
        // Something moving may be drawn over a baked item only when it lies wholly in front of it.
        // Glass whose nearest depth is 6 can be baked behind a box that ends at 4; if the box
        // reaches to 8, the glass must be blended over it and is left out.
        for (size_t i = 0; bake && i < _movingBoxes.size(); ++i)
            bake = !(Overlap(box.rect, _movingBoxes[i].rect) && _movingBoxes[i].farthest > box.nearest);
        for (size_t i = 0; bake && i < _transparentLeft.size(); ++i) bake = !Overlap(box.rect, _transparentLeft[i]);
        item.baked = bake;
        if (bake) {
            _settledNow.push_back(*item.signature);
            ++baked;
        } else {
            // Later items are tested against the whole box. For repainting, a particle system has
            // already put in its finer rectangles.
            _transparentLeft.push_back(box.rect);
            if (item.kind != 2) _transparentParts.push_back(box.rect);
        }
    }
    return baked;
}

// Picks the interface quads that can be kept in the picture and returns how many. The choice has
// one entry for each quad up to the last one taken, and is empty when none is.
uint32_t RenderSystem::ChooseOverlayQuads() {
    const auto quads = static_cast<uint32_t>(_overlayTracker.quads());
    _overlayChoice.assign(quads, 0);
    uint32_t still = 0;
    for (uint32_t q = 0; q < quads; ++q) still += _overlayTracker.settled(q, _renderIndex);
    // Without a settled quad there is nothing to test against the boxes.
    if (still == 0) {
        _overlayChoice.clear();
        return 0;
    }
    // Everything drawn over the picture: the moving opaque items, the liquids and the transparent
    // items not in it (ChooseTransparent ran first).
    _overlayDrawn.clear();
    for (const ScreenBox& box : _movingBoxes) _overlayDrawn.push_back(box.rect);
    _overlayDrawn.insert(_overlayDrawn.end(), _transparentLeft.begin(), _transparentLeft.end());
    // In order: a quad left out is drawn over the picture, so a later quad it reaches is left out too.
    uint32_t chosen = 0;
    for (uint32_t q = 0; q < quads; ++q) {
        const Rect quad = _batch.QuadBounds(q);
        bool free = _overlayTracker.settled(q, _renderIndex);
        // Depth plays no part here: the interface lies over the whole scene, so a quad above
        // anything that is redrawn has to be redrawn after it.
        for (size_t i = 0; free && i < _overlayDrawn.size(); ++i) free = !Overlap(quad, _overlayDrawn[i]);
        if (free) {
            _overlayChoice[q] = 1;
            ++chosen;
        } else {
            // With quad 0 still, quad 1 changing and a still quad 2 lying on it, only quad 0 is
            // taken, and the choice is cut to a single entry.
            _overlayDrawn.push_back(quad);
        }
    }
    // Quads past the last chosen one are drawn over the picture however many they are, so their
    // number coming and going leaves the picture as it is.
    while (!_overlayChoice.empty() && _overlayChoice.back() == 0) _overlayChoice.pop_back();
    return chosen;
}

// Fills the target with one lit quad, either with the default material through the usual path or
// with the Reference program. It uses the same Use, SetObject and mirrors as a frame; if the
// program cannot be built, the black clear remains.
void RenderSystem::DrawLitFullScreenQuad(bool shopLighting) {
    if (!GL::ready() || !Prepare()) return;
    _repaint.Begin(Screen::width(), Screen::height());  // the whole target, not from the picture
    GL::Viewport(0, 0, Screen::width(), Screen::height());
    GL::ClearColor(0, 0, 0, 1);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL::Disable(GL_DEPTH_TEST);
    GL::Disable(GL_BLEND);
    // The quad in clip space: identity view and projection, scaled to cover [-1, 1].
    SetFrameUniforms(Matrix4(1.0f), Vector3{0, 0, -1});
    if (shopLighting) {
        if (!SetMaterial(*Material::Default())) return;
    } else {
        Program* p = Use(WorldShader::Kind::Reference);
        if (!p) return;
        ShaderProgram::Set(p->color, Material::Default()->color());
    }
    SetObject(glm::scale(Matrix4(1.0f), Vector3{2, 2, 1}), *_quad);
    // Culling is switched off directly, whatever SetMaterial chose, and the mirror is set to
    // match.
    GL::Disable(GL_CULL_FACE);
    _cull = 0;
    if (_quad->Bind()) GL::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    GL::BindVertexArray(0);
}

}  // namespace Engine
