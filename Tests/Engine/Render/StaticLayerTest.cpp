// The cached picture of still opaque surfaces: frames drawn with it are the frames drawn whole,
// right on the first frame after anything changes, and it is drawn again only when needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/Core/Screen.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Tests/Engine/Render/SampleScene.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Engine {
namespace {

constexpr int W = 180, H = 390;

class StaticLayerTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, openGLES);
        scene = Testing::BuildSampleScene();
        // A textured box beside the ball, for changes of a texture.
        auto material = Material::Create({1, 1, 1, 1});
        material->texture(Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 200)));
        boxMaterial = material;
        box = Testing::AddShape(scene, "Box", Testing::Shape(Primitive::Shape::Box, 0.5f, 1, {0.5f, 0.5f, 0.5f}), {1, 1, 1, 1}, {0.9f, 1.2f, 1.0f});
        box->GetComponent<MeshRenderer>()->material(material);
        // The bubbles keep the interface over them out of the picture: they are off but where a
        // test wants them.
        scene.bubbles->GetComponent<ParticleRenderer>()->enabled(false);
        // An interface: a picture in a corner, a plain rect, and what a test adds.
        overlayTexture = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
        render().AddOverlay(0, [this](SpriteBatch& batch) {
            batch.DrawTexture({8, H - 48.0f, 40, 40}, overlayTexture.get());
            batch.DrawRect({60, H - 40.0f, 80, 24}, overlayColor);
            if (extraOverlay) extraOverlay(batch);
        });
        Steps(20);  // everything still has settled
    }

    // Frames as the program runs them; returns how many of them drew the picture again.
    int Steps(int frames) {
        int redraws = 0;
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(window->PollEvents());
            runtime.Step(1.0 / 60);
            redraws += render().lastFrame().layerRedraws;
            window->Present();
        }
        return redraws;
    }
    RenderSystem& render() { return runtime.Service<RenderSystem>(); }
    // This state drawn now, with or without the cached picture.
    std::vector<uint8_t> Picture(bool layer) {
        render().staticLayer(layer);
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(window->ReadPixels(rgba, &error)) << error;
        render().staticLayer(true);
        return rgba;
    }
    static size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by = 0) { return Testing::DifferingPixels(a, b, by); }
    // Draws this state with the picture and checks it against the frame drawn whole; returns it.
    std::vector<uint8_t> ExpectSameAsWhole(const char* when) {
        const auto layered = Picture(true);
        layeredStats = render().lastFrame();
        const auto whole = Picture(false);
        Testing::ExpectSameFrame(layered, whole, when);
        return layered;
    }

    Runtime runtime;
    std::unique_ptr<Window> window;
    Testing::SampleScene scene;
    GameObject* box = nullptr;
    std::shared_ptr<Material> boxMaterial;
    std::shared_ptr<Texture> overlayTexture;
    Color overlayColor{0.9f, 0.6f, 0.2f, 0.8f};
    std::function<void(SpriteBatch&)> extraOverlay;
    RenderSystem::FrameStats layeredStats;  // of the last frame drawn with the picture
    bool openGLES = false;
};

// The same through OpenGL ES 3.0, whose copies between framebuffers are stricter.
class StaticLayerOnES : public StaticLayerTest {
public:
    void SetUp() override {
        openGLES = true;
        StaticLayerTest::SetUp();
    }
};

void ExpectTheStillSceneFromThePicture(StaticLayerTest& t) {
    EXPECT_EQ(t.Steps(30), 0);
    const RenderSystem::FrameStats& stats = t.render().lastFrame();
    EXPECT_GT(stats.fromLayer, 15);
    EXPECT_EQ(stats.overlayFromLayer, 2);
    EXPECT_EQ(stats.overlayDrawCalls, 0);
    EXPECT_GT(stats.transparent, 0);  // the glass and the water are drawn every frame
    EXPECT_FALSE(t.render().staticLayerRefused());
    t.ExpectSameAsWhole("at rest");
    EXPECT_EQ(t.layeredStats.layerRedraws, 0);
}

TEST_F(StaticLayerTest, StillSurfacesComeFromThePictureWhichIsNotDrawnAgainWhileNothingChanges) { ExpectTheStillSceneFromThePicture(*this); }
TEST_F(StaticLayerOnES, StillSurfacesComeFromThePictureWhichIsNotDrawnAgainWhileNothingChanges) { ExpectTheStillSceneFromThePicture(*this); }

// Each change shows on the very next frame, and the picture is drawn again once things are still.
// A change of the view, light or size is drawn whole until it has kept still; a change of a
// surface draws the picture again at once, without it, and once more with it when it has kept
// still (twice as long as the first time, as it has changed after settling); a quad added after
// those in the picture is drawn over it until it has kept still.
struct Change {
    const char* name;
    int redrawsNext;       // on the next frame
    bool nextFromPicture;  // the next frame copies the picture (a change of the view is drawn whole)
    int redrawsAfter;      // in the 20 frames after
    std::function<void(StaticLayerTest&)> apply;
};

class StaticLayerChange : public StaticLayerTest, public ::testing::WithParamInterface<Change> {};

TEST_P(StaticLayerChange, ShowsOnTheNextFrameAndIsCachedAgainOnceStill) {
    const auto before = Picture(true);
    GetParam().apply(*this);
    const auto after = ExpectSameAsWhole("the next frame");
    EXPECT_GT(Differing(before, after), 0u) << "the change does not show";
    EXPECT_EQ(layeredStats.layerRedraws, GetParam().redrawsNext);
    EXPECT_EQ(layeredStats.fromLayer > 0, GetParam().nextFromPicture);
    EXPECT_EQ(Steps(20), GetParam().redrawsAfter);
    EXPECT_GT(render().lastFrame().fromLayer, 10);
    ExpectSameAsWhole("still again");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaticLayerChange,
    ::testing::Values(Change{"Moved", 1, true, 1, [](StaticLayerTest& t) { t.scene.sphere->transform().position(t.scene.sphere->transform().position() + Vector3{0.2f, 0, 0}); }},
                      Change{"Recoloured", 1, true, 1, [](StaticLayerTest& t) { t.scene.sphere->GetComponent<MeshRenderer>()->material()->color({0.2f, 0.3f, 0.9f, 1}); }},
                      Change{"Retextured", 1, true, 1, [](StaticLayerTest& t) { t.boxMaterial->texture()->SetPixels(2, 2, {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255}); }},
                      Change{"Disabled", 1, true, 0, [](StaticLayerTest& t) { t.box->GetComponent<MeshRenderer>()->enabled(false); }},
                      Change{"Destroyed", 1, true, 0, [](StaticLayerTest& t) { t.runtime.DestroyImmediate(t.box); }},
                      Change{"CameraMoved", 0, false, 1, [](StaticLayerTest& t) { t.scene.camera->transform().position(t.scene.camera->transform().position() + Vector3{0.1f, 0, 0}); }},
                      Change{"LightChanged", 0, false, 1, [](StaticLayerTest& t) { Light* l = t.render().light(); l->intensity(l->intensity() * 0.6f); }},
                      Change{"FogChanged", 0, false, 1, [](StaticLayerTest& t) { t.render().settings()->fogEnd(6); }},
                      Change{"Resized", 0, false, 1, [](StaticLayerTest&) { Screen::Size(W - 40, H - 60); }},
                      Change{"InterfaceRecoloured", 1, true, 1, [](StaticLayerTest& t) { t.overlayColor = {0.2f, 0.5f, 0.9f, 1}; }},
                      Change{"InterfacePictureChanged", 1, true, 1, [](StaticLayerTest& t) { t.overlayTexture->SetPixels(2, 2, std::vector<uint8_t>(16, 60)); }},
                      Change{"InterfaceQuadAdded", 0, true, 1, [](StaticLayerTest& t) { t.extraOverlay = [](SpriteBatch& b) { b.DrawRect({20, 20, 40, 40}, {1, 1, 1, 1}); }; }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// Interface quads that something drawn over the picture reaches are drawn every frame: a quad
// over a moving ball, a quad after it that overlaps it (drawn after it, so over it), and, while
// particles are on, a quad over the live particles; quads clear of all of these stay in the picture.
TEST_F(StaticLayerTest, InterfaceQuadsThatAnythingDrawnOverThePictureReachesAreDrawnEachFrame) {
    const Vector3 ball = scene.sphere->transform().position();
    const Vector3 c = scene.camera->WorldToScreenPoint(ball);
    const float r = std::abs(scene.camera->WorldToScreenPoint(ball + scene.camera->transform().right() * 0.3f).x - c.x);
    // Where the bubbles are born: some are there in every frame once they flow.
    const Vector3 e = scene.camera->WorldToScreenPoint(scene.bubbles->transform().position());
    extraOverlay = [=](SpriteBatch& b) {
        b.DrawRect({c.x - r, c.y - r, 4 * r, 2 * r}, {0.1f, 0.8f, 0.3f, 0.7f});  // over the ball and past its right
        b.DrawRect({c.x + 2.5f * r, c.y - 2, 0.8f * r, 4}, {1, 1, 1, 1});     // over that one, clear of the ball
        b.DrawRect({8, 8, 20, 20}, {1, 1, 1, 1});                               // clear of everything
        b.DrawRect({e.x - 6, e.y - 6, 12, 12}, {0.9f, 0.2f, 0.2f, 0.8f});       // over the bubbles' source
    };
    float nudge = 0.002f;
    const auto wobble = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            scene.sphere->transform().position(ball + Vector3{nudge = -nudge, 0, 0});
            Steps(1);
        }
    };
    wobble(20);
    EXPECT_EQ(render().lastFrame().overlayFromLayer, 4);  // the two fixed ones, the clear one and the one over the source
    EXPECT_GT(render().lastFrame().overlayDrawCalls, 0);
    ExpectSameAsWhole("with a moving ball under the interface");
    scene.bubbles->GetComponent<ParticleRenderer>()->enabled(true);
    wobble(30);
    EXPECT_GT(render().lastFrame().particles, 0u);
    EXPECT_EQ(render().lastFrame().overlayFromLayer, 3);  // the one over the bubbles is drawn over them
    ExpectSameAsWhole("with particles");
}

// A hint that vanishes for a frame every so often (and the quads after it, which shift into its
// place meanwhile) stops drawing the picture again: what changes after settling waits longer each
// time, and quads past the last one in the picture may come and go.
TEST_F(StaticLayerTest, AnInterfaceQuadThatBlinksSoonStopsRedrawingThePicture) {
    bool hint = true;
    extraOverlay = [&](SpriteBatch& b) {
        if (hint) b.DrawRect({20, 20, 30, 12}, {1, 1, 1, 1});
        b.DrawRect({20, 40, 60, 10}, {0.3f, 0.3f, 0.9f, 1});
        b.DrawRect({20, 56, 60, 10}, {0.9f, 0.3f, 0.3f, 1});
    };
    const auto blink = [&](int frames) {  // gone one frame in 30
        int redraws = 0;
        for (int i = 1; i <= frames; ++i) {
            hint = i % 30 != 0;
            redraws += Steps(1);
        }
        return redraws;
    };
    const int first = blink(300);  // the waits grow past the blinking's period
    EXPECT_LE(blink(300), 2) << "first 300 frames: " << first;
    EXPECT_EQ(render().lastFrame().overlayFromLayer, 2);  // the fixed corner picture and rect
    ExpectSameAsWhole("the hint shown");
    hint = false;
    ExpectSameAsWhole("the hint gone");
}

// Still transparent surfaces come from the picture too, unless something drawn over the picture
// may be behind them where they overlap: the glass has its liquid inside, and a box moving under
// the water keeps the water out.
TEST_F(StaticLayerTest, StillTransparentSurfacesComeFromThePictureUnlessSomethingMovingIsBehindThem) {
    EXPECT_EQ(Steps(10), 0);
    const int still = render().lastFrame().transparentFromLayer;
    EXPECT_GE(still, 1);
    EXPECT_GE(render().lastFrame().transparent, 1);  // the glass
    ExpectSameAsWhole("at rest");
    const Vector3 under = scene.water->transform().position() + Vector3{0, -0.15f, 0};
    float nudge = 0.002f;
    for (int i = 0; i < 20; ++i) {
        box->transform().position(under + Vector3{nudge = -nudge, 0, 0});
        Steps(1);
    }
    EXPECT_LT(render().lastFrame().transparentFromLayer, still);
    ExpectSameAsWhole("a box moving under the water");
}

// Partial repaint: where the target still holds a frame shown earlier, a frame gives it the
// picture's colour again only where that frame drew over the picture. A sequence of frames in
// which a ball moves and stops, a box vanishes and comes back, the water sprite moves, the bubbles
// flow and stop, the bottle's liquid falls, and interface quads move, appear, vanish and change,
// is drawn whole, then again from the picture with the target holding before each frame the frame
// shown `age` frames before (its depth cleared to the nearest; its colour magenta where the age is
// 0, unknown): every frame is the one drawn whole. "window" takes what the window itself says
// (SDL's offscreen driver draws into a pbuffer, which keeps its contents: 1).
struct Ages {
    const char* name;
    std::vector<int> cycle;  // the age given before each frame, in turn; -1: the window's own
    bool es;
    friend void PrintTo(const Ages& ages, std::ostream* out) { *out << ages.name; }
};

class PartialRepaint : public StaticLayerTest, public ::testing::WithParamInterface<Ages> {
public:
    void SetUp() override {
        openGLES = GetParam().es;
        StaticLayerTest::SetUp();
    }
    void TearDown() override {
        if (!framebuffers.empty() && GL::ready()) {
            GL::DeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
            GL::DeleteRenderbuffers(static_cast<GLsizei>(colours.size()), colours.data());
        }
    }

    static constexpr int Frames = 90;
    // The state of frame i, the same in both runs.
    void Script(int i) {
        const auto during = [i](int from, int to) { return i >= from && i < to; };
        scene.sphere->transform().position(ball + Vector3{0.01f * static_cast<float>(std::clamp(i - 10, 0, 30)), 0, 0});
        box->GetComponent<MeshRenderer>()->enabled(!during(15, 32));
        water->transform().localPosition(waterAt + Vector3{0.004f * static_cast<float>(std::clamp(i - 20, 0, 16)), 0, 0});
        scene.bubbles->GetComponent<ParticleRenderer>()->enabled(during(25, 55));
        scene.liquid->level(during(35, 45) ? 0.55f - 0.01f * static_cast<float>(i - 35) : i < 35 ? 0.55f : 0.45f);
        overlayColor = i < 60 ? Color{0.9f, 0.6f, 0.2f, 0.8f} : Color{0.3f, 0.6f, 0.9f, 0.8f};
        extraOverlay = [i, during](SpriteBatch& b) {
            b.DrawRect({10.0f + 2.0f * static_cast<float>(std::clamp(i - 5, 0, 40)), 120, 30, 20}, {0.2f, 0.9f, 0.4f, 0.7f});
            if (during(30, 65)) b.DrawRect({100, 200, 40, 40}, {1, 1, 1, 0.6f});
        };
    }
    // Runs the sequence from the same start; returns its frames as shown.
    std::vector<std::vector<uint8_t>> Run(bool layer, size_t* partialFrames = nullptr) {
        render().staticLayer(layer);
        Random::Seed(5);
        auto* bubbles = scene.bubbles->GetComponent<ParticleSystem>();
        bubbles->Stop(true);
        bubbles->Play();
        std::vector<std::vector<uint8_t>> frames;
        const std::vector<int>& cycle = GetParam().cycle;
        for (int i = 0; i < Frames; ++i) {
            Script(i);
            const int given = layer ? cycle[static_cast<size_t>(i) % cycle.size()] : 0;
            if (given >= 0 && layer) {
                // What the target holds: the frame shown age frames ago (1: the last one).
                const int age = given <= i ? given : 0;
                GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                GL::Disable(GL_SCISSOR_TEST);
                GL::DepthMask(GL_TRUE);
                const float nearest = 0, magenta[4] = {1, 0, 1, 1};
                GL::ClearBufferfv(GL_DEPTH, 0, &nearest);
                if (age == 0) GL::ClearBufferfv(GL_COLOR, 0, magenta);
                if (age > 0) Blit(framebuffers[static_cast<size_t>(i - age) % Kept], 0);
                render().Presented(age);
            }
            EXPECT_TRUE(window->PollEvents());
            runtime.Step(1.0 / 60);
            const RenderSystem::FrameStats& stats = render().lastFrame();
            if (partialFrames && stats.fromLayer > 0 && stats.repainted < static_cast<size_t>(W * H)) ++*partialFrames;
            std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4);
            GL::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            GL::ReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            frames.push_back(std::move(rgba));
            if (given >= 0) {
                Blit(0, framebuffers[static_cast<size_t>(i) % Kept]);  // kept as shown
            } else {
                window->Present();
                EXPECT_EQ(window->bufferAge(), 1);
            }
        }
        render().staticLayer(true);
        return frames;
    }
    void Blit(GLuint from, GLuint to) {
        GL::Disable(GL_SCISSOR_TEST);
        GL::BindFramebuffer(GL_READ_FRAMEBUFFER, from);
        GL::BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        GL::BlitFramebuffer(0, 0, W, H, 0, 0, W, H, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void MakeKept() {
        framebuffers.resize(Kept);
        colours.resize(Kept);
        GL::GenFramebuffers(Kept, framebuffers.data());
        GL::GenRenderbuffers(Kept, colours.data());
        for (size_t k = 0; k < Kept; ++k) {
            GL::BindRenderbuffer(GL_RENDERBUFFER, colours[k]);
            GL::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
            GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffers[k]);
            GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colours[k]);
            ASSERT_EQ(GL::CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    static constexpr size_t Kept = 4;  // frames shown that the test keeps, for ages up to 3
    std::vector<GLuint> framebuffers, colours;
    Vector3 ball, waterAt;
    Transform* water = nullptr;
};

TEST_P(PartialRepaint, EveryFrameIsTheFrameDrawnWhole) {
    MakeKept();
    ball = scene.sphere->transform().position();
    water = &scene.water->transform();
    waterAt = water->localPosition();
    const auto whole = Run(false);
    size_t partial = 0;
    const auto layered = Run(true, &partial);
    for (int i = 0; i < Frames; ++i) Testing::ExpectSameFrame(layered[static_cast<size_t>(i)], whole[static_cast<size_t>(i)], "frame " + std::to_string(i));
    // The sequence changes what it shows, and frames with a known age restore only part of the picture.
    EXPECT_GT(Differing(whole.front(), whole[50]), 1000u);
    const bool known = std::any_of(GetParam().cycle.begin(), GetParam().cycle.end(), [](int age) { return age != 0; });
    if (known) EXPECT_GT(partial, static_cast<size_t>(Frames / 3));
    else EXPECT_EQ(partial, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ages, PartialRepaint,
                         ::testing::Values(Ages{"Age1", {1}, false}, Ages{"Age2", {2}, false}, Ages{"Age3", {3}, false}, Ages{"Unknown", {0}, false},
                                           Ages{"Changing", {2, 1, 3, 3, 0, 1, 2}, false}, Ages{"Window", {-1}, false},
                                           Ages{"Age1OnES", {1}, true}, Ages{"Age3OnES", {3}, true}, Ages{"ChangingOnES", {2, 1, 3, 3, 0, 1, 2}, true},
                                           Ages{"WindowOnES", {-1}, true}),
                         [](const ::testing::TestParamInfo<Ages>& info) { return std::string(info.param.name); });

TEST_F(StaticLayerTest, ATargetThatRefusesTheCopyTurnsThePictureOffForGood) {
    // Floating-point depth where the window's is fixed-point: a copy between them is refused.
    render().staticLayerDepthFormat(GL_DEPTH_COMPONENT32F);
    Steps(12);
    EXPECT_TRUE(render().staticLayerRefused());
    EXPECT_EQ(render().lastFrame().fromLayer, 0);
    EXPECT_GT(render().lastFrame().opaque, 15);
    ExpectSameAsWhole("refused");
}

TEST_F(StaticLayerTest, DrawsIntoTheFramebufferBoundWhenTheFrameStarts) {
    // A picture of the test's own, with depth and stencil unlike the window's depth alone.
    GLuint framebuffer = 0, color = 0, depth = 0;
    GL::GenFramebuffers(1, &framebuffer);
    GL::GenRenderbuffers(1, &color);
    GL::GenRenderbuffers(1, &depth);
    GL::BindRenderbuffer(GL_RENDERBUFFER, color);
    GL::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
    GL::BindRenderbuffer(GL_RENDERBUFFER, depth);
    GL::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, W, H);
    GL::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    GL::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    ASSERT_EQ(GL::CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    const auto read = [&](bool layer) {
        render().staticLayer(layer);
        for (int i = 0; i < 10; ++i) render().Render();  // the view of a new target settles first
        std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4);
        GL::ReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const auto layered = read(true);
    const RenderSystem::FrameStats stats = render().lastFrame();
    GLint bound = 0;
    GL::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const auto whole = read(false);
    GL::BindFramebuffer(GL_FRAMEBUFFER, 0);
    GL::DeleteFramebuffers(1, &framebuffer);
    GL::DeleteRenderbuffers(1, &color);
    GL::DeleteRenderbuffers(1, &depth);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer);
    EXPECT_GT(stats.fromLayer, 15);
    EXPECT_FALSE(render().staticLayerRefused());
    EXPECT_EQ(Differing(layered, whole), 0u);  // the picture has the target's very format
    EXPECT_GT(Differing(layered, std::vector<uint8_t>(layered.size(), 0)), static_cast<size_t>(W * H / 2));
}

}  // namespace
}  // namespace Engine
