// Programs a level first needs well into it (particles, liquids) are made ready in early cheap
// frames, without changing a pixel of them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Tests/Engine/Render/SampleScene.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Engine {
namespace {

TEST(RenderWarmUp, ParticleAndLiquidProgramsAreReadyBeforeTheirFirstUseAndTheFramesStayTheSame) {
    // Warmed in a frame after one from the cached picture, or (the picture off) after a while;
    // a frame drawn whole after the warm-up shows a state it left behind.
    for (const auto& [openGLES, layer] : {std::pair{false, true}, {false, false}, {true, true}, {true, false}}) {
        SCOPED_TRACE(std::string(openGLES ? "OpenGL ES" : "OpenGL") + (layer ? ", cached picture" : ", drawn whole"));
        Runtime runtime;
        std::unique_ptr<Window> window;
        ASSIGN_OFFSCREEN_WINDOW_OR_SKIP(window, 120, 260, openGLES);
        Testing::SampleScene scene = Testing::BuildSampleScene();
        // Neither particles nor a liquid on screen: only the warm-up can make their programs.
        scene.bubbles->GetComponent<ParticleRenderer>()->enabled(false);
        scene.liquid->gameObject().SetActive(false);
        auto& render = runtime.Service<RenderSystem>();
        render.staticLayer(layer);
        std::vector<uint8_t> first, frame;
        std::string error;
        ASSERT_TRUE(window->ReadPixels(first, &error)) << error;
        EXPECT_FALSE(render.programReady(WorldShader::Kind::Particle));
        EXPECT_FALSE(render.programReady(WorldShader::Kind::Liquid));
        // Every frame of a still scene is the same, the ones that warm programs up included.
        for (int i = 0; i < 60; ++i) {
            ASSERT_TRUE(window->ReadPixels(frame, &error)) << error;
            EXPECT_EQ(Testing::DifferingPixels(first, frame), 0u) << "frame " << i + 1;
        }
        EXPECT_TRUE(render.programReady(WorldShader::Kind::Particle));
        EXPECT_TRUE(render.programReady(WorldShader::Kind::Liquid));
    }
}

}  // namespace
}  // namespace Engine
