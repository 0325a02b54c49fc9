// The interface's per-frame cost: a shop screen of 40 product buttons (picture, name, price) in a
// scrolled grid, laid out, hit-tested and recorded into a sprite batch, without a screen.
#include <benchmark/benchmark.h>

#include "Engine/Core/Screen.h"
#include "Engine/Input/PointerInput.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/GridLayoutGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/UISystem.h"

namespace Engine {
namespace {

// Builds the whole screen in its constructor and steps one frame, so a benchmark starts from a
// scene that has already run once. The Runtime is a member and therefore exists before the
// constructor body creates the first object, although it is declared below it.
struct Shop {
    Shop() {
        Screen::Size(540, 1170);
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        GameObject* view = GameObject::Create("View", &root->transform());
        view->AddComponent<RectTransform>()->FillParent();
        view->AddComponent<Image>()->color({0.2f, 0.1f, 0.3f, 1});
        auto* scroll = view->AddComponent<ScrollRect>();
        GameObject* content = GameObject::Create("Content", &view->transform());
        auto* crt = content->AddComponent<RectTransform>();
        // Anchored to both ends of the view's top edge with the pivot at top centre, so the
        // content takes its width from the view and grows downwards as rows are added.
        crt->anchorMin({0, 1});
        crt->anchorMax({1, 1});
        crt->pivot({0.5f, 1});
        auto* grid = content->AddComponent<GridLayoutGroup>();
        grid->cellSize({360, 440});
        grid->spacing({30, 30});
        grid->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
        // Three columns of 360 with gaps of 30 are 1140 wide; the 40 products fill 14 rows, the
        // last with a single item, which makes 14 x 440 + 13 x 30 = 6550 high.
        grid->constraintCount(3);
        grid->fitContent(true);
        scroll->content(crt);
        for (int i = 0; i < 40; ++i) {
            GameObject* item = GameObject::Create("Product", &content->transform());
            item->AddComponent<RectTransform>();
            item->AddComponent<Image>();
            item->AddComponent<Button>();
            // Makes a part of the current product. It captures item by reference and is defined
            // anew in each pass of the loop, so the part lands under the right button.
            const auto child = [&](const char* name, Vector2 pos, Vector2 size) {
                GameObject* o = GameObject::Create(name, &item->transform());
                auto* rt = o->AddComponent<RectTransform>();
                rt->anchoredPosition(pos);
                rt->sizeDelta(size);
                return o;
            };
            child("Picture", {0, 40}, {240, 240})->AddComponent<Image>();
            auto* name = child("Name", {0, 180}, {340, 60})->AddComponent<Text>();
            name->text("Ingredient " + std::to_string(i));
            name->fontSize(44);
            auto* price = child("Price", {0, -160}, {340, 70})->AddComponent<Text>();
            // Prices repeat in the cycle 100, 150, 200, 250, while the names above all differ.
            price->text(std::to_string(100 + 50 * (i % 4)));
            price->fontSize(56);
        }
        runtime.Step(1.0 / 60);
    }
    Runtime runtime;
};

void UILayoutAndHitTest(benchmark::State& state) {
    Shop shop;
    UISystem& ui = shop.runtime.Service<UISystem>();
    for (auto _ : state) {
        // Layout runs before the hit test in each pass, so the ray meets rectangles that are up to
        // date. The point is halfway across the 540 wide screen.
        ui.UpdateLayout();
        benchmark::DoNotOptimize(ui.Raycast({270, 600}));
    }
}
BENCHMARK(UILayoutAndHitTest);

void UIDrawRecording(benchmark::State& state) {
    Shop shop;
    UISystem& ui = shop.runtime.Service<UISystem>();
    SpriteBatch batch;
    batch.Begin(540, 1170);
    ui.Draw(batch);  // the glyph pictures are made once, here
    for (auto _ : state) {
        batch.Begin(540, 1170);
        ui.Draw(batch);
        // Reading the count gives the optimiser a result it has to keep.
        benchmark::DoNotOptimize(batch.quadCount());
    }
}
BENCHMARK(UIDrawRecording);

void UIFrameWithDrag(benchmark::State& state) {
    Shop shop;
    auto& input = shop.runtime.Service<PointerInput>();
    // The press is never released, so each later move belongs to one long drag.
    input.Inject({PointerEvent::Kind::Down, {270, 600}, 0});
    float y = 600;
    for (auto _ : state) {
        // Moves 3 units a frame, from 603 up to 1002, then jumps back to 600 and starts again, a
        // cycle of 135 frames. The pointer is thus at a new place in every frame.
        y = y > 1000 ? 600 : y + 3;
        input.Inject({PointerEvent::Kind::Move, {270, y}, 0});
        shop.runtime.Step(1.0 / 60);
    }
}
BENCHMARK(UIFrameWithDrag);

}  // namespace
}  // namespace Engine
