// Where rect transforms land: anchors, pivot and size delta inside the parent, at two screen
// sizes, and the Transform's offset, scale and rotation applied about the pivot.
#include "Tests/Engine/UI/UIFixture.h"

namespace Engine {
namespace {

using Testing::UIFixture;

void ExpectRect(const Rect& actual, const Rect& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

class RectTransformAt : public UIFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(RectTransformAt, AnchorsPivotAndSizeDeltaPlaceTheRect) {
    const auto [w, h] = GetParam();
    Screen::Size(w, h);
    const float s = static_cast<float>(h) / 2688.0f;
    const float cw = static_cast<float>(w) / s;  // canvas width in canvas units
    Canvas* canvas = MakeCanvas();
    ExpectRect(canvas->GetComponent<RectTransform>()->canvasRect(), {0, 0, cw, 2688}, 0.01f);

    // Pinned to the top-right corner by its own top-right corner.
    auto* corner = GameObject::Create("Corner", &canvas->transform())->AddComponent<RectTransform>();
    corner->anchorMin({1, 1});
    corner->anchorMax({1, 1});
    corner->pivot({1, 1});
    corner->anchoredPosition({-20, -30});
    corner->sizeDelta({200, 100});
    ExpectRect(corner->canvasRect(), {cw - 220, 2688 - 130, 200, 100}, 0.01f);
    ExpectRect(corner->screenRect(), {(cw - 220) * s, (2688 - 130) * s, 200 * s, 100 * s}, 0.01f);
    EXPECT_EQ(corner->rect(), (Rect{-200, -100, 200, 100}));

    // Stretched between anchors, narrowed by a negative size delta.
    auto* band = GameObject::Create("Band", &canvas->transform())->AddComponent<RectTransform>();
    band->anchorMin({0.1f, 0.2f});
    band->anchorMax({0.9f, 0.5f});
    band->sizeDelta({-40, 0});
    ExpectRect(band->canvasRect(), {0.1f * cw + 20, 0.2f * 2688, 0.8f * cw - 40, 0.3f * 2688}, 0.01f);

    // A child filling the band but for a 10-unit margin follows it.
    auto* inner = GameObject::Create("Inner", &band->transform())->AddComponent<RectTransform>();
    inner->FillParent();
    inner->sizeDelta({-20, -20});
    ExpectRect(inner->canvasRect(), {0.1f * cw + 30, 0.2f * 2688 + 10, 0.8f * cw - 60, 0.3f * 2688 - 20}, 0.01f);

    Vector3 corners[4];
    inner->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y, (0.5f * 2688 - 10) * s, 0.01f);  // top-left
    EXPECT_NEAR(corners[3].x, (0.9f * cw - 30) * s, 0.01f);    // bottom-right
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, RectTransformAt, ::testing::Values(std::make_pair(1248, 2688), std::make_pair(540, 1170)));

TEST_F(UIFixture, TransformOffsetScaleAndRotationApplyAboutThePivot) {
    Canvas* canvas = MakeCanvas();
    GameObject* o = GameObject::Create("Box", &canvas->transform());
    RectTransform& rt = Place(*o, {100, 100}, {50, 50});
    rt.pivot({0, 0});
    o->transform().localPosition({10, 5, 0});
    o->transform().localScale({2, 2, 1});
    ExpectRect(rt.canvasRect(), {110, 105, 100, 100}, 0.01f);

    // A quarter turn about the pivot swings the box to the left of it.
    o->transform().localScale({1, 1, 1});
    o->transform().localEulerAngles({0, 0, 90});
    ExpectRect(rt.canvasRect(), {60, 105, 50, 50}, 0.01f);
    // Children turn with it.
    auto* child = GameObject::Create("Child", &o->transform())->AddComponent<RectTransform>();
    child->FillParent();
    ExpectRect(child->canvasRect(), {60, 105, 50, 50}, 0.01f);
}

}  // namespace
}  // namespace Engine
