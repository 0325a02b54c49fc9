// A canvas drawn offscreen and read back: a panel, pictures, a radial and a bar fill, outlined
// text and a button, each found in the screenshot where it was put.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Engine/Core/Screen.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/TextAtlas.h"
#include "Tests/Support/OffscreenWindow.h"

namespace Engine {
namespace {

// A white rounded rectangle with a soft edge, sliced at its corners.
std::shared_ptr<Sprite> RoundedSprite(int size, int radius) {
    // Colour stays white all over and only alpha is shaped below, so an image's own colour decides
    // what shows.
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Clamping gives the nearest point of the inner rectangle spanned by the corner
            // centres. Radius must be at most half of size, or the clamp's bounds cross, which
            // std::clamp does not allow. At exactly half, as with 128 and 64, the bounds meet in
            // one point and the shape is a disc.
            const float cx = std::clamp(x + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
            const float cy = std::clamp(y + 0.5f, static_cast<float>(radius), static_cast<float>(size - radius));
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Alpha falls from 1 to 0 over one pixel at the rim. With size 96 and radius 40, the
            // corner pixel lies 55.9 from (40, 40) and gets 0, while pixel (0, 48) lies 39.5 from
            // (40, 48.5) and gets 255, so straight edges stay opaque.
            px[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * 255);
        }
    auto sprite = Sprite::Create(Texture::FromPixels(size, size, std::move(px)));
    // The border equals the radius on each side, so the curves lie wholly in the corner slices; at
    // 96 and 40 a 16-pixel middle is left to stretch.
    sprite->border({static_cast<float>(radius), static_cast<float>(radius), static_cast<float>(radius), static_cast<float>(radius)});
    return sprite;
}

// Channels are ints so that they subtract without wrapping and print as numbers in failure
// messages, where uint8_t would print as characters.
struct Pixel {
    int r, g, b;
};

// Builds the whole tree first, runs a few frames, reads the window back once and then samples it.
// Sample points come from each object's screenRect, so they follow the layout, while the colours
// come mostly from the components themselves.
TEST(RenderedCanvas, ImagesFillsTextAndButtonShowWhereTheyWerePut) {
    Runtime runtime;
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 540, 1170, false);
    // The pixel counts required further down are absolute, so they hold for this window size only.
    ASSERT_EQ(Screen::height(), 1170);

    const auto rounded = RoundedSprite(96, 40);
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    // Both anchors are the same point, so nothing stretches: size is the full size and position is
    // the offset from that point. An anchor of {0.5, 1} with position {0, -200} means 200 units
    // below the middle of the parent's top edge.
    const auto add = [&](const char* name, Transform& parent, Vector2 anchor, Vector2 position, Vector2 size) {
        GameObject* o = GameObject::Create(name, &parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin(anchor);
        rt->anchorMax(anchor);
        rt->anchoredPosition(position);
        rt->sizeDelta(size);
        return o;
    };
    // Background and a panel.
    GameObject* background = add("Background", root->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    background->GetComponent<RectTransform>()->FillParent();
    background->AddComponent<Image>()->color({0.16f, 0.11f, 0.24f, 1});
    GameObject* panel = add("Panel", root->transform(), {0.5f, 0.5f}, {0, 150}, {1000, 1500});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->sprite(rounded);
    panelImage->imageType(Image::Type::Sliced);
    panelImage->color({0.98f, 0.93f, 0.82f, 1});

    // The title, outlined.
    auto* title = add("Title", panel->transform(), {0.5f, 1}, {0, -200}, {900, 300})->AddComponent<Text>();
    // The tag's e8a020 is 232, 160, 32, which is the orange searched for in the screenshot as
    // {0.91, 0.63, 0.13}.
    title->text("Level 2\n<color=#e8a020>completed</color>");
    title->fontSize(130);
    title->alignment(TextAnchor::MiddleCenter);
    title->color({1, 1, 1, 1});
    title->outlineWidth(8);
    title->outlineColor({0.35f, 0.16f, 0.05f, 1});

    // Three stars, the last dimmed, and a round timer two-thirds full.
    Resources& resources = Resources::Current();
    auto star = resources.Load<Sprite>("Sprites/UI/Star");
    for (int i = 0; i < 3; ++i) {
        auto* image = add("Star", panel->transform(), {0.5f, 0.5f}, {(i - 1) * 260.0f, 200}, {220, 220})->AddComponent<Image>();
        image->sprite(star);
        image->preserveAspect(true);
        // The star sprite may fail to load; the image is then given a yellow of its own. The
        // dimming of the last star comes after this so that it wins in both cases.
        if (!star) image->color({1, 0.8f, 0.2f, 1});
        if (i == 2) image->color({0.4f, 0.35f, 0.3f, 1});
    }
    GameObject* ring = add("Timer", panel->transform(), {0.5f, 0.5f}, {0, -180}, {260, 260});
    auto* ringBack = ring->AddComponent<Image>();
    ringBack->sprite(RoundedSprite(128, 64));
    ringBack->color({0.85f, 0.78f, 0.66f, 1});
    // At 220 units inside 260, the fill leaves a rim of 20 units of the lighter disc around it.
    auto* fill = add("Fill", ring->transform(), {0.5f, 0.5f}, {0, 0}, {220, 220})->AddComponent<Image>();
    fill->sprite(RoundedSprite(128, 64));
    fill->imageType(Image::Type::Filled);
    fill->fillMethod(Image::FillMethod::Radial360);
    fill->fillOrigin(2);
    // Two thirds of a turn is 240 degrees, so the fill ends in the lower left, 30 degrees short of
    // the leftmost point.
    fill->fillAmount(2.0f / 3.0f);
    fill->color({0.3f, 0.65f, 0.95f, 1});

    // A progress bar, half full.
    GameObject* bar = add("Bar", panel->transform(), {0.5f, 0.5f}, {0, -350}, {800, 60});
    auto* barBack = bar->AddComponent<Image>();
    barBack->sprite(rounded);
    barBack->imageType(Image::Type::Sliced);
    barBack->pixelsPerUnitMultiplier(1.4f);
    barBack->color({0.55f, 0.45f, 0.38f, 1});
    auto* barFill = add("BarFill", bar->transform(), {0.5f, 0.5f}, {0, 0}, {780, 44})->AddComponent<Image>();
    // No sprite and no fill method are set: the bar relies on the defaults, a plain rectangle
    // filled from the left.
    barFill->imageType(Image::Type::Filled);
    barFill->fillAmount(0.5f);
    barFill->color({0.45f, 0.85f, 0.35f, 1});

    // The button, green, with its label.
    GameObject* buttonObject = add("Play", panel->transform(), {0.5f, 0}, {0, 200}, {600, 200});
    auto* buttonImage = buttonObject->AddComponent<Image>();
    buttonImage->sprite(rounded);
    buttonImage->imageType(Image::Type::Sliced);
    buttonImage->color({0.2f, 0.72f, 0.35f, 1});
    buttonObject->AddComponent<Button>();
    GameObject* labelObject = add("Label", buttonObject->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    labelObject->GetComponent<RectTransform>()->FillParent();
    auto* label = labelObject->AddComponent<Text>();
    label->text("Continue");
    label->fontSize(80);
    label->alignment(TextAnchor::MiddleCenter);
    label->shadowOffset({0, -6});

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(window->PollEvents());
        runtime.Step(1.0 / 60);
        window->Present();
    }
    // Tells a canvas that was never drawn from one drawn in the wrong place or colour.
    EXPECT_GT(runtime.Service<RenderSystem>().lastFrame().overlayDrawCalls, 0);

    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(window->ReadPixels(rgba, &error)) << error;
    const int w = Screen::width(), h = Screen::height();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
    // Written before the colour checks, so the picture is there to look at when one of them fails.
    const std::string file = (std::filesystem::current_path() / "ui_canvas.png").string();
    ASSERT_TRUE(ImageFile::WritePng(file, w, h, rgba.data(), &error)) << error;
    const auto at = [&](Vector2 screen) {
        // Screen y runs up from the bottom while the rows read back run down from the top: at
        // height 1170, y 0 is row 1169. Clamping makes a point off the screen read the nearest
        // edge pixel instead of memory outside the buffer.
        const int x = std::clamp(static_cast<int>(screen.x), 0, w - 1), y = std::clamp(h - 1 - static_cast<int>(screen.y), 0, h - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return Pixel{p[0], p[1], p[2]};
    };
    // Tolerance is per channel in steps of 255; alpha is left out.
    const auto near = [](Pixel p, Color c, int tolerance) {
        return std::abs(p.r - c.r * 255) <= tolerance && std::abs(p.g - c.g * 255) <= tolerance && std::abs(p.b - c.b * 255) <= tolerance;
    };

    // The button's green fills it away from its label.
    const Rect button = buttonObject->GetComponent<RectTransform>()->screenRect();
    // 8% of 600 units is 48 from the left edge, clear of the centred label. Comparing with color()
    // also needs the button at rest, since its pressed and disabled looks tint the image.
    const Pixel side = at({button.x + button.width * 0.08f, button.center().y});
    EXPECT_TRUE(near(side, buttonImage->color(), 3)) << side.r << " " << side.g << " " << side.b;
    // The label puts white glyph pixels inside the button.
    int white = 0;
    // Every second row is skipped, so the count is about half of the label's white pixels.
    for (float x = button.x; x < button.x + button.width; x += 1)
        for (float y = button.y; y < button.y + button.height; y += 2)
            if (const Pixel p = at({x, y}); p.r > 235 && p.g > 235 && p.b > 235) ++white;
    EXPECT_GT(white, 200);
    // The title shows its white fill, its orange tag colour and its dark outline.
    const Rect t = title->rectTransform().screenRect();
    int fillPixels = 0, orange = 0, outline = 0;
    for (float x = t.x; x < t.x + t.width; x += 1)
        for (float y = t.y; y < t.y + t.height; y += 1) {
            const Pixel p = at({x, y});
            // The panel behind is about 250, 237, 209, so the green and blue limits keep it from
            // counting as white fill.
            fillPixels += p.r > 240 && p.g > 240 && p.b > 240;
            orange += near(p, {0.91f, 0.63f, 0.13f, 1}, 12);
            outline += near(p, title->outlineColor(), 12);
        }
    EXPECT_GT(fillPixels, 300);
    EXPECT_GT(orange, 300);
    EXPECT_GT(outline, 300);
    // The bar is green on its left half and not on its right.
    const Rect b = bar->GetComponent<RectTransform>()->screenRect();
    // The fill spans 10 to 790 of the bar's 800 units and stops at 400 when half full, so samples
    // at 200 and 600 are far from its end.
    EXPECT_TRUE(near(at({b.x + b.width * 0.25f, b.center().y}), barFill->color(), 3));
    EXPECT_TRUE(near(at({b.x + b.width * 0.75f, b.center().y}), barBack->color(), 3));
    // The timer is filled clockwise from the top: the right side and the bottom are blue, the
    // upper left, beyond two thirds of the turn, is not.
    const Rect r = fill->rectTransform().screenRect();
    const Vector2 c = r.center();
    EXPECT_TRUE(near(at(c + Vector2(r.width * 0.3f, 0)), fill->color(), 6));
    EXPECT_TRUE(near(at(c + Vector2(0, -r.height * 0.3f)), fill->color(), 6));
    // This point is about 321 degrees clockwise from the top, past the fill's 240, and 0.32 of the
    // width from the centre, so it is still inside the disc and shows the backing.
    EXPECT_TRUE(near(at(c + Vector2(-r.width * 0.2f, r.height * 0.25f)), ringBack->color(), 6));
}

// The text atlas's pages live on the GPU alone; a new context after the old one went (a phone's
// app coming back) rasterises the texts again, and a text that changes then goes on a sound page.
TEST(RenderedCanvas, TextsShowAgainInANewContextWithoutACpuCopyOfTheirPages) {
    // The runtime and the label outlive both windows, so the second context meets a text already
    // drawn in the first.
    Runtime runtime;
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject* background = GameObject::Create("Background", &root->transform());
    background->AddComponent<RectTransform>()->FillParent();
    background->AddComponent<Image>()->color({0, 0, 0, 1});
    GameObject* labelObject = GameObject::Create("Label", &root->transform());
    labelObject->AddComponent<RectTransform>()->FillParent();
    auto* label = labelObject->AddComponent<Text>();
    label->text("Potion");
    label->fontSize(400);
    label->alignment(TextAnchor::MiddleCenter);
    label->color({1, 1, 1, 1});
    // Bright pixels on screen after a few frames.
    const auto inked = [&](Window& window) {
        for (int i = 0; i < 3; ++i) {
            // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this
            // lambda returns a count.
            EXPECT_TRUE(window.PollEvents());
            runtime.Step(1.0 / 60);
            window.Present();
        }
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(window.ReadPixels(rgba, &error)) << error;
        int bright = 0;
        // Red and green are enough for white on black. A failed read that leaves the buffer empty
        // counts as 0.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) bright += rgba[i] > 200 && rgba[i + 1] > 200;
        return bright;
    };
    int first = 0;
    {
        OPEN_OFFSCREEN_WINDOW_OR_SKIP(window, 270, 585, false);
        first = inked(*window);
        // Without this floor, two blank screens would pass the equality check below.
        ASSERT_GT(first, 500);
        // Declared after the window, so the page is released while its context still exists.
        // keepPixels(false) comes before the handle is asked for, so that no copy is held after
        // the upload.
        auto page = Texture::FromPixels(TextAtlas::PageWidth, TextAtlas::PageHeight, std::vector<uint8_t>());
        page->keepPixels(false);
        ASSERT_NE(page->glHandle(), 0u);
        EXPECT_EQ(page->heldBytes(), 0u) << "a page keeps no CPU copy once on the GPU";
        const std::vector<uint8_t> block(4 * 4 * 4, 255);
        // The last argument is the row stride: 4 pixels of 4 bytes are 16.
        EXPECT_TRUE(page->WriteRegion(0, 0, 4, 4, block.data(), 16)) << "a block goes straight to the GPU";
        EXPECT_EQ(page->heldBytes(), 0u);
    }
    // The first window went with the block above, so this is a new context. It has the same size,
    // as the exact comparison of pixel counts requires.
    OPEN_OFFSCREEN_WINDOW_OR_SKIP(again, 270, 585, false);
    EXPECT_EQ(inked(*again), first) << "the text drawn in the new context as in the old";
    // Changed only after the equality check, which needs the same text in both contexts. The extra
    // letter is what makes the count grow.
    label->text("Potions");
    EXPECT_GT(inked(*again), first) << "a changed text drawn on a page of the new context";
}

}  // namespace
}  // namespace Engine
