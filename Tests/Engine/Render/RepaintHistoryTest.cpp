// What the last frames shown drew over the cached picture: a frame finds the rects of the frame
// its target still holds, only when that frame was copied from the same picture at the same size;
// and the short lists of whole-pixel rects they are kept in.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/Render/RepaintHistory.h"

namespace Engine {
namespace {

constexpr int W = 100, H = 200;

// Frames shown one after another, frame f copied from picture 1 with one rect at x = 10 f.
void Show(RepaintHistory& history, int frames, int age = 1) {
    for (int f = 1; f <= frames; ++f) {
        history.Begin(W, H);
        history.Drawn(1);
        history.Add({10.0f * static_cast<float>(f), 0, 5, 5});
        history.Presented(age);
    }
}

TEST(RepaintHistory, FindsTheRectsOfTheFrameTheTargetHolds) {
    // Four frames shown, at x = 10, 20, 30, 40; the last present gives the age.
    const struct {
        int age;
        bool known;
        float x;
    } cases[] = {{1, true, 40}, {2, true, 30}, {4, true, 10}, {5, false, 0}, {0, false, 0}};
    for (const auto& c : cases) {
        RepaintHistory history;
        Show(history, 4, c.age);
        history.Begin(W, H);
        const ScreenRects* stale = history.Stale(1);
        ASSERT_EQ(stale != nullptr, c.known) << "age " << c.age;
        if (stale) EXPECT_EQ(stale->rects(), std::vector<Rect>({{c.x, 0, 5, 5}})) << "age " << c.age;
    }
    // A frame not copied from the picture (drawn whole, or a reference drawn over the target).
    RepaintHistory history;
    Show(history, 2);
    history.Begin(W, H);
    history.Presented(2);
    history.Begin(W, H);
    EXPECT_TRUE(history.Stale(1)) << "the frame before it";
    history.Presented(1);
    history.Begin(W, H);
    EXPECT_FALSE(history.Stale(1)) << "that frame";
}

TEST(RepaintHistory, OnlyForTheSamePictureSizeAndTheFirstFrameAfterThePresent) {
    RepaintHistory history;
    Show(history, 2);
    history.Begin(W, H);
    EXPECT_FALSE(history.Stale(2)) << "another picture";
    EXPECT_FALSE(history.Stale(0)) << "no picture";
    history.Begin(W, H);
    EXPECT_FALSE(history.Stale(1)) << "a second frame drawn before the next present";
    history.Presented(1);
    history.Begin(W + 1, H);
    EXPECT_FALSE(history.Stale(1)) << "another size";
}

TEST(ScreenRects, AreWholePixelsOnScreenMergedWhereTheyMeet) {
    ScreenRects rects;
    rects.Reset(W, H);
    rects.Add({-5, 10.5f, 10, 4});  // off the left edge, half pixels
    rects.Add({50, 50, 10, 10});
    rects.Add({60, 55, 10, 10});   // touches the one before
    rects.Add({95, 195, 10, 10});  // off the top right corner
    rects.Add({20, 100, 0, 10});   // empty
    EXPECT_EQ(rects.rects(), std::vector<Rect>({{0, 10, 5, 5}, {50, 50, 20, 15}, {95, 195, 5, 5}}));
    rects.Add({40, 40, 15, 15});  // meets the merged one: all three become one
    EXPECT_EQ(rects.rects(), std::vector<Rect>({{0, 10, 5, 5}, {95, 195, 5, 5}, {40, 40, 30, 25}}));
    // Past the most kept, the nearest are merged first: the row of small rects becomes a few
    // boxes along it, and the rest stays as it was.
    std::vector<Rect> row;
    for (int i = 0; i < 8; ++i) row.push_back({10.0f * static_cast<float>(i), 150, 2, 2});
    for (const Rect& r : row) rects.Add(r);
    EXPECT_LE(rects.rects().size(), ScreenRects::MaxRects);
    for (const Rect& r : row)
        EXPECT_TRUE(std::any_of(rects.rects().begin(), rects.rects().end(), [&](const Rect& in) {
            return in.x <= r.x && in.y <= r.y && r.x + r.width <= in.x + in.width && r.y + r.height <= in.y + in.height;
        })) << r.x;
    EXPECT_LE(rects.area(), 25u + 25u + 30u * 25u + 72u * 2u);
    for (const Rect& kept : {Rect{0, 10, 5, 5}, Rect{95, 195, 5, 5}, Rect{40, 40, 30, 25}})
        EXPECT_NE(std::find(rects.rects().begin(), rects.rects().end(), kept), rects.rects().end());
}

}  // namespace
}  // namespace Engine
