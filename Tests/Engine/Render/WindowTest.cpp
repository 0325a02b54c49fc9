// The window, offscreen: the sample scene's screenshot, and window events reaching the game.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Engine/Core/Screen.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/ShaderProgram.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Tests/Engine/Data/TempDirectory.h"
#include "Tests/Engine/Render/SampleScene.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Engine {
namespace {

struct Pixel {
    float r, g, b;
    float luma() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

Pixel At(const std::vector<uint8_t>& rgba, int width, int height, Vector3 screen) {
    // Screen points count from the bottom; the picture's rows from the top.
    const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

class SampleScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(SampleScreenshot, ShowsLightSpriteLiquidAndInterface) {
    Runtime runtime;
    // With the parameter set, through OpenGL ES 3.0, the phone's API: the same shaders must work there.
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 540, 1170, GetParam());
    if (GetParam()) ASSERT_TRUE(window->isES());
    ASSERT_EQ(window->drawableWidth(), 540);
    ASSERT_EQ(Screen::height(), 1170);
    Testing::SampleScene scene = Testing::BuildSampleScene();
    // The interface on top: a bar at the bottom, half of it cut away by a clip.
    runtime.Service<RenderSystem>().AddOverlay(0, [](SpriteBatch& batch) {
        batch.PushClip({0, 0, 270, 1170});
        batch.DrawRect({20, 40, 500, 60}, {0.95f, 0.85f, 0.2f, 1});
        batch.PopClip();
    });
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(window->PollEvents());
        runtime.Step(1.0 / 60);
        window->Present();
    }
    const RenderSystem::FrameStats& stats = runtime.Service<RenderSystem>().lastFrame();
    EXPECT_GT(stats.opaque + stats.fromLayer, 10);  // drawn now, or copied from the picture of the still ones
#ifdef SAMPLE_SCENE_HAS_PARTICLES
    EXPECT_GT(runtime.Service<RenderSystem>().lastFrame().particles, 10u);
#endif

    const std::string file = (std::filesystem::current_path() / (GetParam() ? "render_sample_es.png" : "render_sample.png")).string();
    std::string error;
    ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
    std::shared_ptr<Texture> shot = ImageFile::Read(file);
    ASSERT_EQ(shot->width(), 540);
    ASSERT_EQ(shot->height(), 1170);
    const auto& px = shot->pixels();
    const auto at = [&](const Vector3& world) { return At(px, 540, 1170, scene.camera->WorldToScreenPoint(world)); };

    // The sphere's side facing the light (upper left) is brighter than the side away from it.
    const Vector3 ball = scene.sphere->transform().position();
    const Pixel lit = at(ball + Vector3{-0.2f, 0.12f, -0.15f});
    const Pixel dark = at(ball + Vector3{0.22f, -0.1f, -0.1f});
    EXPECT_GT(lit.luma(), dark.luma() + 0.15f) << "lit " << lit.luma() << " dark " << dark.luma();
    EXPECT_GT(lit.r, lit.b);  // an orange ball

    // The water image shows its colour (cyan: green and blue over red) where it lies.
    const Pixel water = at(scene.water->transform().position() + Vector3{0.1f, 0, 0.05f});
    EXPECT_GT(water.g, water.r + 0.25f);
    EXPECT_GT(water.b, water.r + 0.2f);

    // The liquid's magenta shows below its fill level, and not above it.
    const Transform& liquid = scene.liquid->transform();
    const Pixel below = at(liquid.TransformPoint({0, -0.1f, -0.2f}));
    const Pixel above = at(liquid.TransformPoint({0, 0.225f, -0.03f}));
    EXPECT_GT(below.r, below.g + 0.3f);
    EXPECT_GT(below.b, below.g + 0.15f);
    EXPECT_LT(above.r - above.g, 0.25f) << "above the level: " << above.r << " " << above.g << " " << above.b;

    // The overlay's yellow bar is drawn where it was put, and not past its clip.
    const Pixel bar = At(px, 540, 1170, {100, 70, 0}), cut = At(px, 540, 1170, {400, 70, 0});
    EXPECT_GT(bar.r, 0.9f);
    EXPECT_LT(bar.b, 0.3f);
    EXPECT_LT(cut.r, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Window, SampleScreenshot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("OpenGLES") : std::string("OpenGL"); });

// Once no program was built for a while the driver may let go of its compiler; a surface of a kind
// not drawn before builds its program afterwards as any other and is drawn.
TEST(Window, AProgramBuiltAfterTheCompilerWasLetGoDraws) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 100, 200, false);
    GameObject::Create("Camera")->AddComponent<Camera>()->clearColor({0, 0, 0, 1});
    GameObject::Create("Light")->AddComponent<Light>();
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(window->PollEvents());
            runtime.Step(1.0 / 60);
            window->Present();
        }
    };
    GameObject* plain = GameObject::Create("Plain");
    plain->transform().position({0, 1.5f, 5});
    plain->AddComponent<MeshFilter>();
    plain->AddComponent<MeshRenderer>();
    frames(2);
    EXPECT_TRUE(ShaderProgram::compilerHeld());
    frames(ShaderProgram::IdleFrames + 40);  // the first frames also build the particles' and liquids' programs
    EXPECT_FALSE(ShaderProgram::compilerHeld());

    auto red = Material::Create({1, 1, 1, 1});
    red->texture(Texture::FromPixels(2, 2, std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}));
    GameObject* textured = GameObject::Create("Textured");
    textured->transform().position({0, 0, 3});
    textured->AddComponent<MeshFilter>();
    textured->AddComponent<MeshRenderer>()->material(red);
    frames(2);
    EXPECT_TRUE(ShaderProgram::compilerHeld());
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(window->ReadPixels(rgba, &error)) << error;
    const Color middle = Testing::PixelAt(rgba, 100, 200, {50, 100, 0});
    EXPECT_GT(middle.r, 0.3f);
    EXPECT_LT(middle.g, middle.r * 0.3f);
}

TEST(Window, ThingsOutsideTheViewAreNotDrawn) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 100, 200, false);
    GameObject::Create("Camera")->AddComponent<Camera>();
    const auto place = [](Vector3 at) {
        GameObject* o = GameObject::Create("Box");
        o->transform().position(at);
        o->AddComponent<MeshFilter>();
        o->AddComponent<MeshRenderer>();
    };
    place({0, 0, 5});     // in front
    place({0, 0, -5});    // behind
    place({30, 0, 5});    // far to the side
    place({0.9f, 0, 3});  // only its corner inside
    // A tall thin post beside the view: its bounding sphere reaches into the view, the post does not.
    GameObject* post = GameObject::Create("Post");
    post->transform().position({2.2f, 0, 5});
    post->transform().localScale({0.05f, 10, 0.05f});
    post->AddComponent<MeshFilter>();
    post->AddComponent<MeshRenderer>();
    const auto sprite = Sprite::Create(Texture::White(), 1.0f);
    const auto placeSprite = [&](Vector3 at) {
        GameObject* o = GameObject::Create("Sprite");
        o->transform().position(at);
        o->AddComponent<SpriteRenderer>()->sprite(sprite);
    };
    placeSprite({0, 0, 4});   // in front
    placeSprite({0, 0, -4});  // behind
    // One mesh of two parts, one in front and one behind: the part behind is not drawn.
    auto split = std::make_shared<Mesh>();
    for (float z : {5.0f, -5.0f}) {
        const auto first = static_cast<uint32_t>(split->vertices.size());
        split->vertices.insert(split->vertices.end(), {{{0, 0, z}}, {{0, 1, z}}, {{1, 0, z}}});
        split->subMeshes.push_back({static_cast<uint32_t>(split->indices.size()), 3});
        split->indices.insert(split->indices.end(), {first, first + 1, first + 2});
    }
    split->Changed();
    GameObject* parts = GameObject::Create("Parts");
    parts->AddComponent<MeshFilter>()->mesh(split);
    parts->AddComponent<MeshRenderer>();
    runtime.Step(1.0 / 60);
    const auto& frame = runtime.Service<RenderSystem>().lastFrame();
    EXPECT_EQ(frame.opaque, 3);
    EXPECT_EQ(frame.transparent, 1);
    EXPECT_EQ(frame.culled, 5);
}

TEST(Window, OpeningRefusesBadSizesAndASecondWindow) {
    Runtime runtime;
    WindowOptions bad;
    bad.width = 0;
    std::string error;
    EXPECT_EQ(Window::Open(bad, &error), nullptr);
    EXPECT_NE(error.find("size"), std::string::npos);
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 100, 200, false);
    EXPECT_EQ(Window::Open(Testing::OffscreenOptions(100, 200), &error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos);
}

TEST(Window, MouseAndWindowEventsReachInputAndPause) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 200, 400, false);
    auto& input = runtime.Service<PointerInput>();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 50;
    e.button.y = 100;  // from the top of the window
    SDL_PushEvent(&e);
    ASSERT_TRUE(window->PollEvents());
    runtime.Step(1.0 / 60);
    EXPECT_TRUE(input.isPressed());
    EXPECT_EQ(input.position(), Vector2(50, 300));

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 60;
    e.button.y = 390;
    SDL_PushEvent(&e);
    window->PollEvents();
    runtime.Step(1.0 / 60);
    EXPECT_FALSE(input.isPressed());
    EXPECT_EQ(input.position(), Vector2(60, 10));

    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    window->PollEvents();
    EXPECT_TRUE(runtime.paused());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    window->PollEvents();
    EXPECT_FALSE(runtime.paused());

    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(window->PollEvents());
}

// Once on the GPU a picture read from a file lets go of its pixels, and reads them again when
// asked; pictures made in memory keep theirs.
TEST(Window, UploadedPicturesFreeTheirPixelsAndCanReadThemAgain) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 64, 64, false);
    Testing::TempDirectory dir;
    dir.Write("Icons/Dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#ff0000"/></svg>)");
    auto texture = ImageFile::Read(dir.path() / "Icons" / "Dot.svg");
    ASSERT_TRUE(texture);
    EXPECT_NE(texture->glHandle(), 0u);
    EXPECT_FALSE(texture->holdsPixels());
    EXPECT_EQ(texture->heldBytes(), 0u);
    EXPECT_GT(texture->GetPixel(4, 4).r, 0.95f);
    // Again with mipmaps, as the world's pictures are sent.
    texture->mipmaps(true);
    EXPECT_NE(texture->glHandle(), 0u);
    EXPECT_EQ(texture->heldBytes(), 0u);

    auto made = Texture::FromPixels(1, 1, std::vector<uint8_t>{1, 2, 3, 4});
    EXPECT_NE(made->glHandle(), 0u);
    EXPECT_TRUE(made->holdsPixels());
}

// A vector picture on a world sprite is made at about the size it is seen, with headroom, from
// its first draw on (not whole first), and made again larger when it comes nearer.
TEST(Window, AWorldSpritesPictureIsStoredAtTheSizeItIsSeen) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 100, 200, false);
    GameObject::Create("Camera")->AddComponent<Camera>();  // at the origin, looking along +Z, 60 degrees high
    auto texture = Texture::FromSizedDecoder(256, 256, [](int w, int h, std::string*) { return std::vector<uint8_t>(size_t(w) * h * 4, 255); });
    GameObject* o = GameObject::Create("Sprite");
    o->AddComponent<SpriteRenderer>()->sprite(Sprite::Create(texture, 100.0f));  // 2.56 units wide
    const float tan30 = std::tan(glm::radians(30.0f));
    struct Case {
        float distance;
        int decodes;
    };
    for (const Case c : {Case{20, 1}, Case{30, 1}, Case{5, 2}, Case{1.5f, 3}}) {
        o->transform().position({0, 0, c.distance});
        runtime.Step(1.0 / 60);
        const float seen = 2.56f / (2 * c.distance * tan30) * 200;  // pixels across on screen
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(texture->decodes(), c.decodes);
        EXPECT_GE(texture->storedWidth(), std::min(256.0f, seen));
        if (c.distance != 30) EXPECT_LE(texture->storedWidth(), std::max(2 * seen, 32.0f));  // farther keeps what it has
        EXPECT_TRUE(texture->onGpu());
    }
    EXPECT_EQ(texture->storedWidth(), 256);
}

// On a phone the application goes to the background and comes back: the same pause and resume,
// whichever of the two background events arrives, and the system ending it quits normally.
TEST(Window, LifecycleEventsPauseResumeAndQuit) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 100, 200, false);
    const auto send = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        return window->PollEvents();
    };
    for (const Uint32 background : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND}) {
        EXPECT_TRUE(send(background));
        EXPECT_TRUE(runtime.paused());
        EXPECT_TRUE(send(SDL_APP_DIDENTERFOREGROUND));
        EXPECT_FALSE(runtime.paused());
    }
    EXPECT_FALSE(send(SDL_APP_TERMINATING));
}

TEST(Window, ClosingTheWindowLeavesNoGpuWork) {
    Runtime runtime;
    Testing::SampleScene scene = Testing::BuildSampleScene();
    {
        OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 120, 240, false);
        for (int i = 0; i < 20; ++i) runtime.Step(1.0 / 60);  // long enough for the picture of the still surfaces
        EXPECT_EQ(runtime.Service<RenderSystem>().framesRendered(), 20u);
        EXPECT_GT(runtime.Service<RenderSystem>().lastFrame().fromLayer, 10);
    }
    // After the context is gone frames go on without drawing, and a new window draws again, its
    // picture of the still surfaces made anew.
    runtime.Step(1.0 / 60);
    EXPECT_EQ(runtime.Service<RenderSystem>().framesRendered(), 20u);
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(again, 120, 240, false);
    runtime.Step(1.0 / 60);
    EXPECT_EQ(runtime.Service<RenderSystem>().framesRendered(), 21u);
    EXPECT_GT(runtime.Service<RenderSystem>().lastFrame().opaque, 10);
    for (int i = 0; i < 10; ++i) runtime.Step(1.0 / 60);
    EXPECT_GT(runtime.Service<RenderSystem>().lastFrame().fromLayer, 10);
    EXPECT_EQ(runtime.Service<RenderSystem>().lastFrame().opaque, 1);  // the liquid alone
    EXPECT_FALSE(runtime.Service<RenderSystem>().staticLayerRefused());
}

}  // namespace
}  // namespace Engine
