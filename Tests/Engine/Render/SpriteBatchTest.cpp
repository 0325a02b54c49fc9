// The 2D batch, recorded headless: batching, clipping, texture coordinates and overlay order.
#include <gtest/gtest.h>

#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Runtime.h"

namespace Engine {
namespace {

TEST(SpriteBatch, NeighboursWithTheSameTextureAndClipShareOneDrawCall) {
    auto a = Texture::FromPixels(2, 2, nullptr), b = Texture::FromPixels(2, 2, nullptr);
    SpriteBatch batch;
    batch.Begin(100, 100);
    batch.DrawRect({0, 0, 10, 10}, Color::White());
    batch.DrawRect({10, 0, 10, 10}, {1, 0, 0, 1});
    batch.DrawTexture({0, 0, 5, 5}, a.get());
    batch.DrawTexture({5, 0, 5, 5}, a.get());
    batch.DrawTexture({0, 0, 5, 5}, b.get());
    batch.DrawTexture({0, 0, 5, 5}, a.get());
    batch.PushClip({0, 0, 50, 50});
    batch.DrawTexture({0, 0, 5, 5}, a.get());
    batch.PopClip();
    batch.DrawRect({0, 0, 1, 1}, Color::Clear());  // invisible: dropped
    ASSERT_EQ(batch.batches().size(), 5u);
    const unsigned counts[] = {2, 2, 1, 1, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(batch.batches()[i].quadCount, counts[i]) << i;
    EXPECT_EQ(batch.batches()[0].texture, nullptr);
    EXPECT_TRUE(batch.batches()[4].clipped);
    EXPECT_EQ(batch.End(), 5);  // the calls it would make; nothing is drawn without a context
}

TEST(SpriteBatch, ClipsNestByIntersectionAndQuadsOutsideAreSkipped) {
    SpriteBatch batch;
    batch.Begin(100, 100);
    batch.PushClip({10, 10, 50, 50});
    batch.PushClip({40, 0, 100, 30});
    ASSERT_TRUE(batch.clip());
    EXPECT_EQ(*batch.clip(), (Rect{40, 10, 20, 20}));
    batch.DrawRect({0, 0, 20, 20}, Color::White());   // outside: skipped
    batch.DrawRect({50, 20, 30, 30}, Color::White());  // overlaps: kept, the scissor cuts it
    batch.PopClip();
    EXPECT_EQ(*batch.clip(), (Rect{10, 10, 50, 50}));
    batch.PopClip();
    EXPECT_EQ(batch.clip(), nullptr);
    batch.PopClip();  // one too many is harmless
    EXPECT_EQ(batch.quadCount(), 1u);
}

TEST(SpriteBatch, UvRectsCountFromThePicturesBottomAndColoursArePremultiplied) {
    SpriteBatch batch;
    batch.Begin(100, 100);
    const Vector2 corners[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    batch.DrawQuad(corners, nullptr, {0.25f, 0.5f, 0.5f, 0.25f}, {1, 0.5f, 0, 0.5f});
    const auto& v = batch.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Textures hold their top row first, so the bottom-left corner samples row 1 - 0.5.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[1].v, 0.25f);  // top-left: 1 - (0.5 + 0.25)
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_EQ(v[0].r, 128);
    EXPECT_EQ(v[0].g, 64);
    EXPECT_EQ(v[0].a, 128);
}

TEST(SpriteBatch, OverlaysRunInOrderAndCanBeRemoved) {
    Runtime runtime;
    auto& render = runtime.Service<RenderSystem>();
    std::vector<int> ran;
    render.AddOverlay(5, [&](SpriteBatch&) { ran.push_back(5); });
    const int first = render.AddOverlay(1, [&](SpriteBatch&) { ran.push_back(1); });
    render.AddOverlay(5, [&](SpriteBatch& b) {
        ran.push_back(6);
        b.DrawRect({0, 0, 1, 1}, Color::White());
    });
    SpriteBatch batch;
    batch.Begin(10, 10);
    render.RecordOverlays(batch);
    EXPECT_EQ(ran, (std::vector<int>{1, 5, 6}));
    EXPECT_EQ(batch.quadCount(), 1u);
    render.RemoveOverlay(first);
    ran.clear();
    render.RecordOverlays(batch);
    EXPECT_EQ(ran, (std::vector<int>{5, 6}));
}

}  // namespace
}  // namespace Engine
