// The 2D batch, recorded headless: batching, the drawing order of its calls, clipping, texture
// coordinates and overlay order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Runtime.h"
#include "Tests/Support/OffscreenWindow.h"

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

// The drawing order of the plan, one letter per quad's texture, calls separated by '|'.
std::string Order(const SpriteBatch& batch, const std::vector<uint8_t>* mask = nullptr, bool want = false) {
    std::vector<SpriteBatch::Run> runs;
    std::vector<uint32_t> quads;
    batch.Plan(mask, want, runs, quads);
    std::string out;
    for (const auto& run : runs) {
        if (!out.empty()) out += '|';
        for (uint32_t i = run.firstIndex; i < run.firstIndex + run.quadCount; ++i) out += std::to_string(quads[i]);
    }
    return out;
}

TEST(SpriteBatch, AQuadJoinsAnEarlierCallOfItsTextureWhenNothingBetweenOverlapsIt) {
    auto frame = Texture::FromPixels(2, 2, nullptr), icon = Texture::FromPixels(2, 2, nullptr), other = Texture::FromPixels(2, 2, nullptr);
    struct Case {
        const char* name;
        std::vector<std::pair<Rect, const Texture*>> quads;
        const char* order;
    };
    const Case cases[] = {
        // Three cards side by side, each a frame with an icon on it: frames together, then icons.
        {"cards", {{{0, 0, 40, 40}, frame.get()}, {{5, 5, 30, 30}, icon.get()},
                   {{50, 0, 40, 40}, frame.get()}, {{55, 5, 30, 30}, icon.get()},
                   {{100, 0, 40, 40}, frame.get()}, {{105, 5, 30, 30}, icon.get()}}, "024|135"},
        // The second frame lies under the first icon: it must stay after it.
        {"overlapping", {{{0, 0, 40, 40}, frame.get()}, {{5, 5, 30, 30}, icon.get()}, {{20, 20, 40, 40}, frame.get()}}, "0|1|2"},
        // Quads within a pixel of each other count as meeting (a scissor is rounded out).
        {"touching", {{{0, 0, 10, 10}, frame.get()}, {{10.5f, 0, 10, 10}, icon.get()}, {{21, 0, 10, 10}, frame.get()}}, "0|1|2"},
        // A quad may pass several calls that it does not meet.
        {"far", {{{0, 0, 10, 10}, frame.get()}, {{50, 50, 10, 10}, icon.get()}, {{80, 80, 10, 10}, other.get()}, {{20, 0, 10, 10}, frame.get()}}, "03|1|2"},
        // Untextured quads are one texture, whether given as none or as the white one.
        {"white", {{{0, 0, 10, 10}, nullptr}, {{50, 50, 10, 10}, icon.get()}, {{20, 0, 10, 10}, Texture::White().get()}}, "02|1"},
    };
    for (const Case& c : cases) {
        SpriteBatch batch;
        batch.Begin(200, 200);
        for (const auto& [rect, texture] : c.quads) batch.DrawTexture(rect, texture);
        EXPECT_EQ(Order(batch), c.order) << c.name;
        EXPECT_EQ(batch.End(), static_cast<int>(std::count(c.order, c.order + std::strlen(c.order), '|')) + 1) << c.name;
    }
}

TEST(SpriteBatch, QuadsOfAnotherClipOrLeftOutByTheMaskDoNotJoin) {
    auto a = Texture::FromPixels(2, 2, nullptr), b = Texture::FromPixels(2, 2, nullptr);
    SpriteBatch batch;
    batch.Begin(200, 200);
    batch.DrawTexture({0, 0, 10, 10}, a.get());      // 0
    batch.DrawTexture({50, 50, 10, 10}, b.get());    // 1
    batch.PushClip({0, 0, 100, 100});
    batch.DrawTexture({20, 0, 10, 10}, a.get());     // 2: same texture, another clip
    batch.PopClip();
    batch.DrawTexture({40, 0, 10, 10}, a.get());     // 3: may join 0, passing 1 and 2
    batch.DrawTexture({55, 55, 10, 10}, a.get());    // 4: lies on 1, stays after it
    EXPECT_EQ(Order(batch), "03|1|2|4");
    // Drawing only some quads: the others are drawn elsewhere and do not hold anything back.
    const std::vector<uint8_t> only = {1, 0, 1, 1, 1};
    EXPECT_EQ(Order(batch, &only, true), "034|2");
    EXPECT_EQ(Order(batch, &only, false), "1");
}

// Translucent quads of three soft-edged textures, overlapping and apart, some clipped: drawn in
// the plan's calls they give the very pixels they give drawn one by one in order.
TEST(SpriteBatch, TheJoinedCallsDrawTheSamePixelsAsTheQuadsOneByOne) {
    constexpr int W = 160, H = 120;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, W, H, false);
    std::vector<std::shared_ptr<Texture>> textures;
    for (int t = 0; t < 3; ++t) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                rgba.insert(rgba.end(), {static_cast<uint8_t>(80 * t + 20 * x), static_cast<uint8_t>(30 * y), static_cast<uint8_t>(200 - 60 * t),
                                         static_cast<uint8_t>(std::min(255, 40 + 30 * (x + y)))});
        textures.push_back(Texture::FromPixels(8, 8, std::move(rgba)));
    }
    struct Quad {
        Rect rect;
        const Texture* texture;
        Color color;
        bool clipped;
    };
    std::vector<Quad> quads;
    uint32_t seed = 12345;
    const auto next = [&](int range) { return static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 8) % range; };
    for (int i = 0; i < 40; ++i) {
        const Rect r{static_cast<float>(next(W - 10)) + 0.25f, static_cast<float>(next(H - 10)), static_cast<float>(6 + next(30)), static_cast<float>(6 + next(24)) + 0.5f};
        const Texture* texture = next(4) == 0 ? nullptr : textures[static_cast<size_t>(next(3))].get();
        quads.push_back({r, texture, {1, 1, 1, 0.4f + 0.15f * static_cast<float>(next(4))}, next(5) == 0});
    }
    const Rect clip{30.5f, 20, 70, 60.5f};
    const auto draw = [&](SpriteBatch& batch, const Quad& q) {
        if (q.clipped) batch.PushClip(clip);
        batch.DrawTexture(q.rect, q.texture, {0, 0, 1, 1}, q.color);
        if (q.clipped) batch.PopClip();
    };
    const auto read = [&](bool oneByOne, int* calls) {
        GL::Viewport(0, 0, W, H);
        GL::ClearColor(0.2f, 0.3f, 0.4f, 1);
        GL::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SpriteBatch batch;
        if (oneByOne) {
            for (const Quad& q : quads) batch.Begin(W, H), draw(batch, q), batch.End();
        } else {
            batch.Begin(W, H);
            for (const Quad& q : quads) draw(batch, q);
            *calls = batch.End();
        }
        std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4);
        GL::ReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    int calls = 0;
    const auto joined = read(false, &calls);
    const auto inOrder = read(true, nullptr);
    EXPECT_LT(calls, 30) << "few quads joined an earlier call";
    EXPECT_EQ(Testing::DifferingPixels(joined, inOrder), 0u);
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
