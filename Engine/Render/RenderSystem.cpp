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

constexpr float ParticleFloats = 9;  // position 3, uv 2, colour 4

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
    if (_particleVao && GL::ready() && _particleGeneration == GL::generation()) {
        GL::DeleteVertexArrays(1, &_particleVao);
        GL::DeleteBuffers(1, &_particleVbo);
        GL::DeleteBuffers(1, &_particleIbo);
    }
}

// ---- overlays ----

int RenderSystem::AddOverlay(int order, std::function<void(SpriteBatch&)> draw) {
    const int id = ++_nextOverlayId;
    // Kept sorted; a new overlay goes after those of the same order.
    auto at = std::upper_bound(_overlays.begin(), _overlays.end(), order, [](int o, const Overlay& e) { return o < e.order; });
    _overlays.insert(at, {id, order, std::move(draw)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::RecordOverlays(SpriteBatch& batch) {
    const auto overlays = _overlays;  // an overlay may add or remove overlays while drawing
    for (const Overlay& overlay : overlays)
        if (overlay.draw) overlay.draw(batch);
}

void RenderSystem::RunOverlays() {
    _batch.Begin(Screen::width(), Screen::height());
    RecordOverlays(_batch);
    _stats.overlayDrawCalls = _batch.End();
}

// ---- the frame ----

void RenderSystem::OnRender() {
    if (GL::ready()) Render();
}

bool RenderSystem::Prepare() {
    if (_shaderFailed) return false;
    if (!_world.valid()) {
        std::string error;
        if (!_world.Build("world", WorldShader::VertexSource, WorldShader::FragmentSource, &error)) {
            Log::Error(error);
            _shaderFailed = true;
            return false;
        }
    }
    if (!_quad) _quad = UnitQuad();
    return true;
}

bool RenderSystem::Visible(const Mesh& mesh, const Matrix4& model) const {
    // The mesh's bounding sphere against the six planes of the view.
    const Vector3 centre = Vector3(model * Vector4((mesh.boundsMin() + mesh.boundsMax()) * 0.5f, 1.0f));
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    const float radius = glm::length(mesh.boundsMax() - mesh.boundsMin()) * 0.5f * scale;
    for (const Vector4& plane : _frustum)
        if (glm::dot(Vector3(plane), centre) + plane.w < -radius) return false;
    return true;
}

void RenderSystem::Collect(const Vector3& cameraPosition, const Matrix4& viewProj) {
    _opaque.clear();
    _transparent.clear();
    // Planes of the view (inside: dot(n, p) + d >= 0), normalised so distances are in metres.
    const glm::mat4 m = glm::transpose(viewProj);
    const Vector4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i) _frustum[i] = planes[i] / std::max(glm::length(Vector3(planes[i])), 1e-6f);
    for (MeshRenderer* renderer : _meshes) {
        const MeshFilter* filter = renderer->filter();
        if (!filter) continue;
        const std::shared_ptr<Mesh>& mesh = filter->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const Matrix4& model = renderer->transform().localToWorldMatrix();
        if (!Visible(*mesh, model)) {
            _stats.culled += static_cast<int>(std::max<size_t>(1, mesh->subMeshes.size()));
            continue;
        }
        const float distance = glm::length(Vector3(model[3]) - cameraPosition);
        const size_t count = std::max<size_t>(1, mesh->subMeshes.size());
        for (size_t i = 0; i < count; ++i) {
            const Mesh::SubMesh sub = i < mesh->subMeshes.size() ? mesh->subMeshes[i] : Mesh::SubMesh{0, static_cast<uint32_t>(mesh->indices.size())};
            const Material* material = renderer->MaterialFor(i).get();
            Item item{mesh.get(), sub.firstIndex, sub.indexCount, material, model, distance, 0, 0, renderer};
            (material->transparent() ? _transparent : _opaque).push_back(item);
        }
    }
    for (SpriteRenderer* renderer : _sprites) {
        const auto& sprite = renderer->sprite();
        if (!sprite || !sprite->texture() || renderer->color().a <= 0) continue;
        const Vector2 size = sprite->worldSize();
        const Vector2 pivot = sprite->pivot();
        Matrix4 model = renderer->transform().localToWorldMatrix();
        model = glm::translate(model, Vector3{(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0});
        model = glm::scale(model, Vector3{size.x, size.y, 1});
        const float distance = glm::length(Vector3(model[3]) - cameraPosition);
        _transparent.push_back({_quad.get(), 0, 6, nullptr, model, distance, renderer->sortingOrder(), 1, renderer});
    }
    for (ParticleRenderer* renderer : _particleRenderers) {
        const float distance = glm::length(renderer->center() - cameraPosition);
        _transparent.push_back({nullptr, 0, 0, nullptr, Matrix4(1.0f), distance, 0, 2, renderer});
    }
    std::sort(_opaque.begin(), _opaque.end(), [](const Item& a, const Item& b) {
        return a.material != b.material ? std::less<>()(a.material, b.material) : std::less<>()(a.mesh, b.mesh);
    });
    std::stable_sort(_transparent.begin(), _transparent.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.distance > b.distance;
    });
}

void RenderSystem::SetFrameUniforms(const Matrix4& viewProj, const Vector3& cameraPosition) {
    _world.Use();
    _world.Set("u_viewProj", viewProj);
    _world.Set("u_cameraPos", cameraPosition);
    _world.Set("u_texture", 0);
    if (const Light* l = light()) {
        const Color c = l->color() * l->intensity();
        _world.Set("u_lightDir", glm::normalize(l->direction()));
        _world.Set("u_lightColor", Rgb(c));
        _world.Set("u_sky", Rgb(l->ambientColor()));
        _world.Set("u_ground", Rgb(l->groundColor()));
    } else {
        _world.Set("u_lightDir", glm::normalize(Vector3{0.35f, -1.0f, 0.45f}));
        _world.Set("u_lightColor", Vector3{0.9f, 0.85f, 0.78f});
        _world.Set("u_sky", Vector3{0.5f, 0.5f, 0.55f});
        _world.Set("u_ground", Vector3{0.3f, 0.24f, 0.2f});
    }
    const RenderSettings* s = settings();
    _world.Set("u_fog", Vector3{s ? s->fogStart() : 0.0f, s ? s->fogEnd() : 1.0f, s && s->fog() ? 1.0f : 0.0f});
    if (s) _world.Set("u_fogColor", Rgb(s->fogColor()));
    _world.Set("u_uvTransform", Vector4{0, 0, 1, 1});
    _boundMaterial = nullptr;
    _boundTexture = ~0u;
    _cull = -1;
    GL::VertexAttrib4f(3, 1, 1, 1, 1);  // meshes carry no vertex colour
}

void RenderSystem::SetMaterial(const Material& m) {
    if (_boundMaterial == &m) return;
    _boundMaterial = &m;
    _world.Set("u_mode", m.unlit() ? WorldShader::Unlit : WorldShader::Lit);
    _world.Set("u_color", m.color());
    _world.Set("u_emission", Rgb(m.emission()));
    _world.Set("u_smoothness", std::clamp(m.smoothness(), 0.0f, 1.0f));
    _world.Set("u_flat", m.flatShading() ? 1 : 0);
    const GLuint texture = m.texture() ? m.texture()->glHandle() : Texture::White()->glHandle();
    if (texture != _boundTexture) {
        GL::ActiveTexture(GL_TEXTURE0);
        GL::BindTexture(GL_TEXTURE_2D, texture);
        _boundTexture = texture;
    }
    const int cull = m.doubleSided() ? 0 : 1;
    if (cull != _cull) {
        if (cull) GL::Enable(GL_CULL_FACE);
        else GL::Disable(GL_CULL_FACE);
        _cull = cull;
    }
}

void RenderSystem::SetObject(const Matrix4& model, const Mesh& mesh) {
    _world.Set("u_model", model);
    _world.Set("u_normalMatrix", glm::transpose(glm::inverse(model)));
    _world.Set("u_boundsY", Vector2{mesh.boundsMin().y, mesh.boundsMax().y});
}

void RenderSystem::DrawItem(const Item& item) {
    if (item.kind == 2) {
        DrawParticles(item);
        return;
    }
    if (!item.mesh->Bind()) return;
    if (item.kind == 1) {
        const auto* renderer = static_cast<const SpriteRenderer*>(item.source);
        const Sprite& sprite = *renderer->sprite();
        _boundMaterial = nullptr;
        _world.Set("u_mode", WorldShader::Unlit);
        _world.Set("u_color", renderer->color());
        _world.Set("u_emission", Vector3{0, 0, 0});
        _world.Set("u_flat", 0);
        const Vector4 uv = sprite.uvRect();
        _world.Set("u_uvTransform", Vector4{uv.x, 1.0f - uv.y - uv.w, uv.z, uv.w});
        const GLuint texture = sprite.texture()->glHandle();
        GL::BindTexture(GL_TEXTURE_2D, texture);
        _boundTexture = texture;
        if (_cull != 0) GL::Disable(GL_CULL_FACE), _cull = 0;
        SetObject(item.model, *item.mesh);
        GL::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        _world.Set("u_uvTransform", Vector4{0, 0, 1, 1});
        ++_stats.drawCalls;
        ++_stats.transparent;
        return;
    }
    SetMaterial(*item.material);
    SetObject(item.model, *item.mesh);
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(item.firstIndex) * sizeof(uint32_t));
    if (item.material->transparent() && item.material->doubleSided()) {
        // Glass: the far side first, then the near side over it.
        GL::Enable(GL_CULL_FACE);
        GL::CullFace(GL_FRONT);
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, offset);
        GL::CullFace(GL_BACK);
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, offset);
        _cull = 1;
        _boundMaterial = nullptr;  // culling no longer matches the material's
        _stats.drawCalls += 2;
    } else {
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT, offset);
        ++_stats.drawCalls;
    }
    ++(item.material->transparent() ? _stats.transparent : _stats.opaque);
}

void RenderSystem::DrawLiquids() {
    for (LiquidVolume* volume : _liquids) {
        if (volume->level() <= 0.0f) continue;
        const MeshFilter* filter = volume->GetComponent<MeshFilter>();
        if (!filter) continue;
        const std::shared_ptr<Mesh>& mesh = filter->mesh();
        if (!mesh || !mesh->Bind()) continue;
        _boundMaterial = nullptr;
        const Color color = volume->liquidColor();
        _world.Set("u_mode", WorldShader::Liquid);
        _world.Set("u_color", color);
        _world.Set("u_liquidSurface", volume->surfaceColor());
        _world.Set("u_emission", Rgb(color) * 0.08f);
        _world.Set("u_smoothness", 0.6f);
        _world.Set("u_flat", 0);
        _world.Set("u_liquidPlane", volume->LocalSurfacePlane(mesh->boundsMin(), mesh->boundsMax()));
        _world.Set("u_liquidBand", 0.04f * (mesh->boundsMax().y - mesh->boundsMin().y));
        if (_cull != 0) GL::Disable(GL_CULL_FACE), _cull = 0;
        SetObject(volume->transform().localToWorldMatrix(), *mesh);
        GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
        ++_stats.drawCalls;
        ++_stats.opaque;
    }
}

void RenderSystem::DrawParticles(const Item& item) {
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
            const Vector3 p = b.position + (_cameraRight * corners[i].x + _cameraUp * corners[i].y) * b.size;
            _particleVertices.insert(_particleVertices.end(), {p.x, p.y, p.z, uvs[i].x, uvs[i].y, b.color.r, b.color.g, b.color.b, b.color.a});
        }
    }
    if (_particleVao && _particleGeneration != GL::generation()) _particleVao = 0, _particleCapacity = 0;
    if (!_particleVao) {
        GL::GenVertexArrays(1, &_particleVao);
        GL::GenBuffers(1, &_particleVbo);
        GL::GenBuffers(1, &_particleIbo);
        _particleGeneration = GL::generation();
        GL::BindVertexArray(_particleVao);
        GL::BindBuffer(GL_ARRAY_BUFFER, _particleVbo);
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
    if (billboards.size() > _particleCapacity) {
        _particleCapacity = std::max(billboards.size(), _particleCapacity * 2);
        GL::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_particleCapacity * 4 * ParticleFloats * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
        std::vector<uint32_t> indices;
        for (uint32_t q = 0; q < _particleCapacity; ++q) indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        GL::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    GL::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_particleVertices.size() * sizeof(float)), _particleVertices.data());
    _boundMaterial = nullptr;
    _world.Set("u_mode", WorldShader::Particle);
    _world.Set("u_model", Matrix4(1.0f));
    if (_cull != 0) GL::Disable(GL_CULL_FACE), _cull = 0;
    GL::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(billboards.size() * 6), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
    ++_stats.transparent;
    _stats.particles += billboards.size();
}

void RenderSystem::Render() {
    if (!GL::ready() || !Prepare()) return;
    _stats = {};
    GL::Viewport(0, 0, Screen::width(), Screen::height());
    GL::Disable(GL_SCISSOR_TEST);
    GL::DepthMask(GL_TRUE);
    Camera* camera = Camera::main();
    const Color clear = camera ? camera->clearColor() : Color{0.12f, 0.09f, 0.08f, 1};
    GL::ClearColor(clear.r, clear.g, clear.b, 1.0f);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
        const Vector3 position = camera->transform().position();
        const Quaternion rotation = camera->transform().rotation();
        _cameraRight = rotation * Math::Right;
        _cameraUp = rotation * Math::Up;
        const Matrix4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        Collect(position, viewProj);
        GL::Enable(GL_DEPTH_TEST);
        GL::DepthFunc(GL_LEQUAL);
        GL::Disable(GL_BLEND);
        GL::FrontFace(GL_CW);  // left-handed world: outward faces wind clockwise on screen
        GL::CullFace(GL_BACK);
        SetFrameUniforms(viewProj, position);
        for (const Item& item : _opaque) DrawItem(item);
        DrawLiquids();
        GL::Enable(GL_BLEND);
        GL::BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        GL::DepthMask(GL_FALSE);
        for (const Item& item : _transparent) DrawItem(item);
        GL::DepthMask(GL_TRUE);
        GL::Disable(GL_BLEND);
        GL::BindVertexArray(0);
    }
    RunOverlays();
    ++_framesRendered;
}

void RenderSystem::DrawLitFullScreenQuad() {
    if (!GL::ready() || !Prepare()) return;
    GL::Viewport(0, 0, Screen::width(), Screen::height());
    GL::ClearColor(0, 0, 0, 1);
    GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GL::Disable(GL_DEPTH_TEST);
    GL::Disable(GL_BLEND);
    // The quad in clip space: identity view and projection, scaled to cover [-1, 1].
    SetFrameUniforms(Matrix4(1.0f), Vector3{0, 0, -1});
    SetMaterial(*Material::Default());
    SetObject(glm::scale(Matrix4(1.0f), Vector3{2, 2, 1}), *_quad);
    GL::Disable(GL_CULL_FACE);
    _cull = 0;
    if (_quad->Bind()) GL::DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    GL::BindVertexArray(0);
}

}  // namespace Engine
