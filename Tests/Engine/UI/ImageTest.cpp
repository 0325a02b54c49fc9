// What images draw: fill amounts, sliced borders and the draw order of a canvas, recorded in a
// sprite batch without a screen.
#include <cmath>

#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/ImageGeometry.h"
#include "Tests/Engine/UI/UIFixture.h"

namespace Engine {
namespace {

// Each test gets a new canvas before its body runs, and a batch whose vertices can be read back
// after drawing.
class Images : public Testing::UIFixture {
protected:
    Images() { canvas = MakeCanvas(); }
    // Everything the canvases draw this frame.
    SpriteBatch& Record() {
        // Begin drops the quads recorded before, so numbering starts at 0 again. The same batch is
        // returned each time: a reference kept from an earlier call shows the newest recording.
        batch.Begin(Screen::width(), Screen::height());
        ui().Draw(batch);
        return batch;
    }
    // A quad is four vertices in a row, so quad 2 is vertices 8 to 11. Taking the extremes makes
    // the order of the corners irrelevant. The quad must exist; there is no range check.
    static Rect QuadBounds(const SpriteBatch& b, size_t quad) {
        const auto& v = b.vertices();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t i = quad * 4; i < quad * 4 + 4; ++i)
            x0 = std::min(x0, v[i].x), y0 = std::min(y0, v[i].y), x1 = std::max(x1, v[i].x), y1 = std::max(y1, v[i].y);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Canvas* canvas;
    SpriteBatch batch;
};

TEST_F(Images, FillAmountIsClampedToZeroToOne) {
    Image* bar = Make<Image>("Bar", *canvas, {300, 300}, {200, 40});
    for (auto [given, kept] : {std::pair{1.5f, 1.0f}, {-0.25f, 0.0f}, {0.4f, 0.4f}}) {
        bar->fillAmount(given);
        EXPECT_FLOAT_EQ(bar->fillAmount(), kept) << given;
    }
}

TEST_F(Images, AHorizontalFillDrawsThatShareOfTheRectFromItsOrigin) {
    Image* bar = Make<Image>("Bar", *canvas, {300, 300}, {200, 40});
    bar->imageType(Image::Type::Filled);
    bar->fillAmount(0.25f);
    const float s = Canvas::ScaleFactor();
    // Centred on 300 and 200 wide, the bar starts at 200, and a quarter of it is 50. The batch
    // works in screen pixels, so everything is multiplied by the scale factor.
    EXPECT_EQ(QuadBounds(Record(), 0), (Rect{200 * s, 280 * s, 50 * s, 40 * s}));
    bar->fillOrigin(1);  // from the right
    // The right edge is at 400, so the same 50 now start at 350.
    EXPECT_EQ(QuadBounds(Record(), 0), (Rect{350 * s, 280 * s, 50 * s, 40 * s}));
    bar->fillAmount(0);
    // An empty fill adds no quad at all, not one of zero width.
    EXPECT_EQ(Record().quadCount(), 0u);
}

TEST(ImageGeometry, ARadialFillCoversItsShareOfTheRectFromTheOrigin) {
    // The whole rect has an area of 20000, so a quarter must come to 5000. The triangles' areas
    // are summed without sign, so their winding does not matter.
    const Rect r{0, 0, 200, 100};
    for (float amount : {0.1f, 0.25f, 0.6f, 1.0f}) {
        float area = 0;
        for (const auto& t : ImageGeometry::RadialTriangles(r, 2, true, amount))
            area += std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) * 0.5f;
        // The sweep is even in the square's angles, so a quarter turn covers a quarter.
        if (amount == 0.25f || amount == 1.0f) EXPECT_NEAR(area, amount * 20000, 1) << amount;
        else EXPECT_GT(area, 0) << amount;
    }
    // Clockwise from the top, a quarter covers the upper right and nothing on the left.
    EXPECT_FLOAT_EQ(ImageGeometry::RadialCoverage({0.8f, 0.8f}, 2, true, 0.25f, {200, 100}), 1);
    EXPECT_FLOAT_EQ(ImageGeometry::RadialCoverage({0.2f, 0.8f}, 2, true, 0.25f, {200, 100}), 0);
    // Turning the other way from the top, the same quarter falls on the upper left instead.
    EXPECT_FLOAT_EQ(ImageGeometry::RadialCoverage({0.2f, 0.8f}, 2, false, 0.25f, {200, 100}), 1);
}

TEST_F(Images, ASlicedImageKeepsItsCornersAndStretchesItsMiddle) {
    auto texture = Texture::FromPixels(40, 40, std::vector<uint8_t>(40 * 40 * 4, 255));
    auto sprite = Sprite::Create(texture);
    sprite->border({10, 10, 10, 10});
    Image* panel = Make<Image>("Panel", *canvas, {300, 300}, {200, 100});
    panel->sprite(sprite);
    panel->imageType(Image::Type::Sliced);
    SpriteBatch& b = Record();
    // Three columns by three rows. Asserted, because the lines below read quads 0 and 4.
    ASSERT_EQ(b.quadCount(), 9u);
    const float s = Canvas::ScaleFactor();
    EXPECT_EQ(QuadBounds(b, 0), (Rect{200 * s, 250 * s, 10 * s, 10 * s}));   // bottom-left corner
    // The borders take 10 off each side: 200 - 20 by 100 - 20.
    EXPECT_EQ(QuadBounds(b, 4), (Rect{210 * s, 260 * s, 180 * s, 80 * s}));  // stretched centre
}

TEST_F(Images, APictureIsAskedForAtTheSizeItIsDrawnAndSlicedOnesForTheirBorders) {
    // Logical 256 x 256 pictures made at any size; stored sizes are in steps of the scale step.
    const auto sized = [] {
        // The cast comes first so that the product is computed as size_t and not as int.
        return Texture::FromSizedDecoder(256, 256, [](int w, int h, std::string*) { return std::vector<uint8_t>(size_t(w) * h * 4, 255); });
    };
    const float s = Canvas::ScaleFactor();
    // The size a picture should be stored at: the drawn share of its pixels, rounded up to a whole
    // scale step so it is never too small, and at most the full 256. The 0.001 keeps a scale
    // already on a step from being pushed to the next by float error.
    const auto expected = [](float drawnPixels, float texturePixels) {
        const float scale = drawnPixels / texturePixels;
        return std::min(256, static_cast<int>(std::ceil(scale / Texture::ScaleStep - 0.001f) * Texture::ScaleStep * 256));
    };
    struct Case {
        const char* what;
        Vector2 size;
        Vector4 border;
        float scale;  // the Transform's, as a pop reaches
        int stored;
    };
    // At scale 0 the layout's size counts, as the drawn size would ask for nothing. The wide
    // picture needs 600 / 256, not 100 / 256. For the sliced one s * 256 / 256 is just s, whatever
    // the size of its rect.
    const Case cases[] = {
        {"simple", {300, 300}, {}, 1, expected(300 * s, 256)},
        {"simple, popped to twice its size", {300, 300}, {}, 2, expected(600 * s, 256)},
        {"simple, popping in from nothing: the layout's size", {300, 300}, {}, 0, expected(300 * s, 256)},
        {"wide: the longer side's need", {600, 100}, {}, 1, expected(600 * s, 256)},
        {"sliced: its borders drawn one to one, however far it is stretched", {2000, 900}, {40, 40, 40, 40}, 1, expected(s * 256, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new texture for each case, so that no stored size carries over from the one before.
        auto texture = sized();
        auto sprite = Sprite::Create(texture);
        sprite->border(c.border);
        Image* image = Make<Image>("Picture", *canvas, {600, 1300}, c.size);
        image->sprite(sprite);
        if (c.border != Vector4(0, 0, 0, 0)) image->imageType(Image::Type::Sliced);
        image->transform().localScale({c.scale, c.scale, 1});
        Record();
        EXPECT_EQ(texture->storedWidth(), c.stored);
        EXPECT_EQ(texture->decodes(), 0) << "drawing headless decodes nothing";
        // Hidden again, so the recordings of later cases do not draw it.
        image->gameObject().SetActive(false);
    }
    EXPECT_LT(expected(300 * s, 256), 256) << "the cases must ask for less than the whole picture";
}

TEST_F(Images, CanvasesDrawInSortOrderAndChildrenOverParents) {
    // Its image is made before the others yet must be drawn last, so it is the sort order that
    // decides and not the order of creation.
    Canvas* top = MakeCanvas("Top", 2);
    Make<Image>("TopImage", *top, {100, 100}, {10, 10})->color({0, 0, 1, 1});
    Image* parent = Make<Image>("Parent", *canvas, {100, 100}, {10, 10});
    parent->color({1, 0, 0, 1});
    Make<Image>("Child", *parent, {5, 5}, {10, 10})->color({0, 1, 0, 1});
    Image* hidden = Make<Image>("Hidden", *canvas, {100, 100}, {10, 10});
    hidden->gameObject().SetActive(false);
    SpriteBatch& b = Record();
    // Four images exist, but the inactive one adds no quad.
    ASSERT_EQ(b.quadCount(), 3u);
    // The first vertex stands for the whole quad, as each image has a single colour; channels are
    // stored as 0 to 255.
    const auto colorOf = [&](size_t quad) { return b.vertices()[quad * 4]; };
    EXPECT_EQ(colorOf(0).r, 255);
    EXPECT_EQ(colorOf(1).g, 255);
    EXPECT_EQ(colorOf(2).b, 255);
}

}  // namespace
}  // namespace Engine
