#pragma once
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Render/ItemSignature.h"
#include "Engine/Render/OverlayTracker.h"
#include "Engine/Render/RepaintHistory.h"
#include "Engine/Render/ShaderProgram.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Render/StaticLayer.h"
#include "Engine/Render/WorldShader.h"
#include "Engine/Scene/System.h"

namespace Engine {

class Camera;
class Light;
class LiquidVolume;
class Material;
class Mesh;
class MeshRenderer;
class ParticleRenderer;
class RenderSettings;
class SpriteRenderer;

// Draws the frame: the 3D scene seen by Camera::main(), then the 2D overlays (the interface) in
// their order. It draws only while a GL context exists (a Window is open); headless runs keep the
// bookkeeping and draw nothing. Opaque surfaces are drawn front to back, so that hidden pixels
// fail the depth test before they are shaded; liquids next; then transparent surfaces, sprites and
// particles back to front. Each kind of surface has its own small program (WorldShader).
//
// Opaque surfaces that have kept the same look and place for a while ("settled": see SettleState)
// are drawn once into a cached picture (StaticLayer) while the view and the frame's light and fog
// stay the same; each frame copies that picture's colour and depth into its target and draws only
// the rest over it. The interface's quads that have kept still go into the picture too when
// nothing drawn over the picture, nor an earlier quad drawn over it, reaches them. Where the target
// still holds an earlier frame copied from the same picture (a back buffer's age, see Presented),
// only the parts of the screen that frame drew over the picture get its colour again. The frame is
// the same as one drawn whole (see docs/architecture.md).
class RenderSystem final : public System {
public:
    struct FrameStats {
        int drawCalls = 0;       // 3D draw calls
        int opaque = 0;          // opaque sub-meshes drawn
        int transparent = 0;     // transparent sub-meshes, sprites and particle systems drawn
        int overlayDrawCalls = 0;
        size_t particles = 0;
        int culled = 0;          // sub-meshes outside the view, not drawn
        size_t triangles = 0;    // triangles of the 3D pass
        int fromLayer = 0;       // opaque sub-meshes copied from the cached picture, not drawn
        int overlayFromLayer = 0;  // interface quads copied from it
        int transparentFromLayer = 0;  // transparent sub-meshes and sprites copied from it
        int layerRedraws = 0;    // 1 when the cached picture was drawn again this frame
        size_t repainted = 0;    // pixels whose colour the copy of the picture restored
    };

    RenderSystem();
    ~RenderSystem() override;

    // Overlays draw in increasing order after the 3D pass (equal orders in the order added).
    int AddOverlay(int order, std::function<void(SpriteBatch&)> draw);
    void RemoveOverlay(int id);
    // Runs every overlay into batch without drawing (what the interface would draw this frame).
    void RecordOverlays(SpriteBatch& batch);

    void OnRender() override;
    // Draws the frame now into the current framebuffer of Screen::width() x height() pixels;
    // does nothing without a GL context.
    void Render();
    // Reference for measurements: one full-screen quad lit by the scene's light with diffuse,
    // hemispheric ambient and fog (with shopLighting, by the full program of the shop's surfaces).
    void DrawLitFullScreenQuad(bool shopLighting = false);
    const FrameStats& lastFrame() const { return _stats; }

    // The cached picture of settled opaque surfaces (on by default). Off, every surface is drawn
    // every frame; the frames look the same either way.
    bool staticLayer() const { return _layerOn; }
    void staticLayer(bool on) { _layerOn = on; }
    // The next frame draws the cached picture again (measurements of that frame).
    void RefreshStaticLayer() { _layer.Invalidate(); }
    // Whether a target has refused the copy of the picture, turning it off for good.
    bool staticLayerRefused() const { return !_layer.usable(); }
    // Depth format of the picture instead of the target's (0: the target's); see StaticLayer.
    void staticLayerDepthFormat(GLenum format) { _layer.depthFormat(format); }
    // Partial repaint (on by default): off, every frame copied from the picture restores all of
    // its colour, wherever the target still shows it.
    bool partialRepaint() const { return _partialRepaint; }
    void partialRepaint(bool on) { _partialRepaint = on; }
    // The frame drawn last was shown, and the target now holds the frame shown age frames ago (1:
    // that one, as a single-buffered surface; 2 and more: a back buffer of a swap chain; 0:
    // unknown). The window says so after each swap; the next frame draws with it.
    void Presented(int age) { _repaint.Presented(age); }
    uint64_t framesRendered() const { return _framesRendered; }
    // Whether the program of that kind has been built for the current context.
    bool programReady(WorldShader::Kind kind) const { return _programs[static_cast<size_t>(kind)].shader.valid(); }

    const std::vector<Camera*>& cameras() const { return _cameras; }
    Light* light() const { return _lights.empty() ? nullptr : _lights.front(); }
    RenderSettings* settings() const { return _settings.empty() ? nullptr : _settings.front(); }

    // Registration by the components while they are enabled.
    void Add(Camera* c) { _cameras.push_back(c); }
    void Remove(Camera* c) { std::erase(_cameras, c); }
    void Add(Light* l) { _lights.push_back(l); }
    void Remove(Light* l) { std::erase(_lights, l); }
    void Add(RenderSettings* s) { _settings.push_back(s); }
    void Remove(RenderSettings* s) { std::erase(_settings, s); }
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(SpriteRenderer* r);
    void Remove(SpriteRenderer* r);
    void Add(LiquidVolume* l) { _liquids.push_back(l); }
    void Remove(LiquidVolume* l) { std::erase(_liquids, l); }
    void Add(ParticleRenderer* p) { _particleRenderers.push_back(p); }
    void Remove(ParticleRenderer* p) { std::erase(_particleRenderers, p); }
    size_t rendererCount() const { return _meshes.size() + _sprites.size() + _liquids.size() + _particleRenderers.size(); }

private:
    struct Item {
        const Mesh* mesh = nullptr;
        uint32_t firstIndex = 0, indexCount = 0;
        const Material* material = nullptr;
        Matrix4 model{1.0f};
        float distance = 0;
        int order = 0;
        int kind = 0;  // 0 mesh, 1 sprite, 2 particles
        const void* source = nullptr;
        uint32_t sequence = 0;  // collection order, the tie-break of the sorts
        const ItemSignature* signature = nullptr;  // opaque sub-meshes: how it draws
        bool settled = false;
        Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};  // local bounds (meshes and sprites)
        bool baked = false;  // transparent: comes from the cached picture this frame
    };

    // One program of the 3D pass with the locations of its uniforms.
    struct Program {
        ShaderProgram shader;
        GLint model = -1, normalMatrix = -1, viewProj = -1, cameraPos = -1, uvTransform = -1, boundsY = -1;
        GLint color = -1, emission = -1, smoothness = -1, texture = -1;
        GLint lightDir = -1, lightColor = -1, sky = -1, ground = -1, fog = -1, fogColor = -1;
        GLint liquidPlane = -1, liquidSurface = -1, liquidBand = -1, flipY = -1, heightFromUv = -1;
        uint64_t frame = 0;  // the frame whose frame uniforms it holds
        Vector4 uv{0, 0, 1, 1};
        float heightFromUvValue = 0;
        bool failed = false;
    };
    // What every program of a frame is given.
    struct FrameValues {
        Matrix4 viewProj{1.0f};
        Vector3 cameraPos{0, 0, 0};
        Vector3 lightDir{0, -1, 0}, lightColor{1, 1, 1}, sky{0.5f, 0.5f, 0.5f}, ground{0.3f, 0.3f, 0.3f};
        Vector2 fog{1e9f, 0};
        Vector3 fogColor{0, 0, 0};
        float flipY = 1;  // -1 while the cached picture is drawn upside down
    };

    bool Prepare();
    void Collect(const Vector3& cameraPosition, const Matrix4& viewProj);
    bool Visible(const Vector3& boundsMin, const Vector3& boundsMax, const Matrix4& model) const;
    void SetFrameUniforms(const Matrix4& viewProj, const Vector3& cameraPosition);
    // Makes the program of that kind current, built on first use, with this frame's values.
    Program* Use(WorldShader::Kind kind);
    void SetUv(Program& program, const Vector4& uv);
    void BindTexture(GLuint texture);
    // A surface's colour, emission and smoothness, given as constant vertex attributes (see
    // WorldShader): a uniform would change the fragment program's state at every draw.
    void SetSurface(const Color& color, const Vector3& emission, float smoothness);
    void SetCull(bool cull);
    bool SetMaterial(const Material& material, bool merged = false);
    void SetObject(const Matrix4& model, const Mesh& mesh);
    void DrawItem(const Item& item);
    // Copies the cached picture of the settled opaque items into target (drawing it first when it
    // is out of date); false when the frame must draw every opaque item itself.
    bool DrawStaticLayer(GLuint target, const Color& clear);
    // Marks in _overlayChoice the interface quads that can come from the picture: still for long
    // enough, and out of reach of everything drawn over the picture this frame (moving surfaces,
    // and the earlier quads not in it); returns how many.
    uint32_t ChooseOverlayQuads();
    // Where local bounds under model land: a screen rect (pixels) and the range of distances along
    // the view; the whole screen and every distance when they reach behind the camera.
    struct ScreenBox {
        Rect rect;
        float nearest = 0, farthest = 1e30f;
    };
    ScreenBox Project(const Vector3& boundsMin, const Vector3& boundsMax, const Matrix4& model) const;
    // The same for a particle system's billboards as drawn now (item of kind 2): the corners of
    // each, facing the camera, which a box around them would much exceed; and each billboard's
    // own rect appended to parts.
    ScreenBox ProjectBillboards(const Item& item, std::vector<Rect>& parts) const;
    // Marks the settled transparent items that can come from the picture and adds them to
    // _settledNow: nothing drawn over the picture may be behind them where they overlap (a moving
    // surface or liquid, or an earlier transparent item left out); returns how many.
    int ChooseTransparent();
    // The parts of the screen (pixels) where something is drawn over the picture with the depth
    // test this frame, whose depth the copy of the picture must bring (after ChooseTransparent).
    const std::vector<Rect>& DepthNeeded();
    // Gives the repaint history what this frame, copied from the picture, drew over it.
    void RecordDrawnOver();
    void DrawLiquids();
    void DrawParticles(const Item& item);
    // Uploads _particleVertices (that many billboards) into the particle buffers, made on first use.
    void SendParticleVertices(size_t billboards);
    // Programs that a level first needs well into it (the first particles, the first liquid) are
    // built, and drawn once so that the driver compiles them for the real target and state, one
    // per frame after one copied from the cached picture (or 30 frames after a context's first),
    // when the frame is cheap: a software renderer otherwise spends several milliseconds of the
    // later frame on it.
    void WarmUp(const Vector3& cameraPosition);
    static constexpr std::array<WorldShader::Kind, 2> WarmUpKinds{WorldShader::Kind::Particle, WorldShader::Kind::Liquid};
    static constexpr uint64_t WarmUpAfter = 3;
    void RunOverlays();

    std::vector<Camera*> _cameras;
    std::vector<Light*> _lights;
    std::vector<RenderSettings*> _settings;
    std::vector<MeshRenderer*> _meshes;
    std::vector<std::vector<SettleState>> _settle;  // per renderer of _meshes (same index), per sub-mesh
    std::vector<SpriteRenderer*> _sprites;
    std::vector<SettleState> _spriteSettle;  // per renderer of _sprites (same index)
    std::vector<LiquidVolume*> _liquids;
    std::vector<ParticleRenderer*> _particleRenderers;

    struct Overlay {
        int id;
        int order;
        std::function<void(SpriteBatch&)> draw;
    };
    std::vector<Overlay> _overlays;
    int _nextOverlayId = 0;

    std::vector<Overlay> _overlaySnapshot;  // reused: an overlay may add or remove overlays while drawing
    std::vector<Item> _opaque;
    std::vector<Item> _transparent;
    std::array<Program, static_cast<size_t>(WorldShader::Kind::Count)> _programs;
    Program* _current = nullptr;
    FrameValues _frameValues;
    uint64_t _frameIndex = 0;
    SpriteBatch _batch;
    std::shared_ptr<Mesh> _quad;  // unit quad in the XY plane, for sprites and the reference frame
    GLuint _boundTexture = ~0u;
    Vector4 _surfaceColor{-1, -1, -1, -1}, _surfaceExtra{-1, -1, -1, -1};  // last given to SetSurface
    int _cull = -1;
    Vector3 _cameraRight{1, 0, 0}, _cameraUp{0, 1, 0};
    Vector4 _frustum[6];
    // Streamed billboard vertices of the particle systems.
    GLuint _particleVao = 0, _particleVbo = 0, _particleIbo = 0;
    uint32_t _particleGeneration = 0;
    size_t _particleCapacity = 0;
    std::vector<float> _particleVertices;
    FrameStats _stats;
    uint64_t _framesRendered = 0;
    // The cached picture, the items it should hold this frame and how long the view has kept still.
    StaticLayer _layer;
    uint64_t _picture = 0;  // serial of the picture, one more each time it is drawn
    RepaintHistory _repaint;
    ScreenRects _depthNeeded;
    bool _partialRepaint = true;
    std::vector<ItemSignature> _settledNow;
    OverlayTracker _overlayTracker;
    std::vector<Rect> _movingRects;
    uint64_t _renderIndex = 0;     // Render calls so far
    uint64_t _layerDrawnAt = 0;    // the Render call that last drew the picture
    std::vector<uint8_t> _overlayChoice;  // per interface quad up to the last chosen: 1 when it comes from the picture
    std::vector<Rect> _overlayDrawn;      // quads chosen against, drawn over the picture
    std::vector<ScreenBox> _movingBoxes;  // moving opaque items and liquids this frame
    std::vector<Rect> _transparentLeft;   // transparent items drawn over the picture
    std::vector<Rect> _transparentParts;  // ...where they draw: their rects, or their billboards'
    bool _overlayInLayer = false;         // this frame takes the chosen quads from the picture
    StaticLayer::Key _lastKey;
    uint32_t _keyUnchanged = 0;
    bool _layerOn = true;
    uint32_t _warmGeneration = 0;  // the context the warm-up below is for
    uint64_t _warmFrom = 0;        // the Render call from which it runs
    size_t _warmed = 0;            // WarmUpKinds done
    bool _lastFromPicture = false; // the last frame was copied from the picture, not redrawing it
};

}  // namespace Engine
