// Texts without a screen: rich text runs, line breaking and wrapping, best fit, and the glyph
// pictures that are made only when the text changes.
#include "Engine/Core/Log.h"
#include "Engine/Data/Resources.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/RichText.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/TextAtlas.h"
#include "Tests/Engine/UI/UIFixture.h"

#include <filesystem>
#include <fstream>

namespace Engine {
namespace {

class Texts : public Testing::UIFixture {
protected:
    Texts() {
        canvas = MakeCanvas();
        label = Make<Text>("Label", *canvas, {300, 300}, {400, 300});
        label->fontSize(40);
    }
    Canvas* canvas;
    Text* label;
};

TEST(RichText, TagsSplitTheTextIntoStyledRunsAndUnknownTagsStayAsWritten) {
    const auto runs = RichText::Parse("a<b>b<color=#ff0000>c</color></b><size=20>d</size><3<color=blue>e", true, 40, 0);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].style, Font::Bold);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_TRUE(runs[2].colored);
    EXPECT_EQ(runs[2].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].style, Font::Bold);
    EXPECT_EQ(runs[3].text, "d");
    EXPECT_FLOAT_EQ(runs[3].size, 20);
    EXPECT_EQ(runs[4].text, "<3<color=blue>e");
    EXPECT_FALSE(runs[4].colored);
    EXPECT_FLOAT_EQ(runs[4].size, 40);

    const auto plain = RichText::Parse("<b>x</b>", false, 40, 0);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].text, "<b>x</b>");
}

TEST_F(Texts, LineBreaksAndWrappingGiveTheLineCount) {
    ASSERT_TRUE(label->font()) << "the default font is installed";
    struct Case {
        const char* text;
        bool wrap;
        int lines;
    };
    const Case cases[] = {
        {"Level 2\ncompleted", true, 2},
        {"short", true, 1},
        {"", true, 1},
        {"one two three four five six seven eight nine ten eleven twelve", true, 4},
        {"one two three four five six seven eight nine ten eleven twelve", false, 1},
        {"Supercalifragilisticexpialidocious", true, 2},  // cut inside the word
        {"<b>bold</b> and\n<color=#00ff00>green</color>", true, 2},
    };
    for (const auto& c : cases) {
        label->text(c.text);
        label->wrap(c.wrap);
        const auto& layout = label->Layout();
        EXPECT_EQ(label->lineCount(), c.lines) << c.text;
        for (const auto& line : layout.lines)
            if (c.wrap) EXPECT_LE(line.width, 400 * Canvas::ScaleFactor() + 0.5f) << c.text;
    }
    // The line count does not depend on the screen size: wrapping is measured in canvas units.
    label->text("one two three four five six seven eight nine ten eleven twelve");
    label->wrap(true);
    Screen::Size(1248, 2688);
    EXPECT_EQ(label->lineCount(), 4);
}

// Words measured one by one add up to less than the line they make (kerning, each word's last
// glyph), so the line is measured whole before a word joins it: across a sweep of widths and
// sizes no wrapped line is wider than its box.
TEST_F(Texts, NoWrappedLineIsWiderThanItsBox) {
    const char* paragraph = "Potion Shop es gratis gracias a la publicidad. Nosotros y nuestros socios usamos datos de tu dispositivo "
                            "para mostrarte anuncios y mejorar el juego. \xc2\xbfEst\xc3\xa1s de acuerdo? AVATAR Wavy, Tokyo LTA.";
    label->text(paragraph);
    label->wrap(true);
    auto* rect = label->gameObject().GetComponent<RectTransform>();
    int over = 0;
    for (const float size : {37.0f, 44.0f, 50.0f, 58.0f})
        for (float width = 300; width <= 960; width += 7) {
            label->fontSize(size);
            rect->sizeDelta({width, 300});
            for (const auto& line : label->Layout().lines) over += line.width > width * Canvas::ScaleFactor() + 0.5f;
        }
    EXPECT_EQ(over, 0);
}

TEST_F(Texts, BestFitShrinksTheSizeUntilTheTextFits) {
    label->text("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    label->fontSize(120);
    EXPECT_GT(label->preferredSize().y, 300);
    label->bestFit(true);
    EXPECT_LT(label->shownFontSize(), 120);
    EXPECT_LE(label->preferredSize().y, 300 + 1);
    label->text("hi");
    EXPECT_FLOAT_EQ(label->shownFontSize(), 120) << "what fits keeps its size";
}

TEST_F(Texts, GlyphsAreRasterisedOnlyWhenTheTextChanges) {
    label->text("Coins <color=#ffcc00>250</color>");
    label->outlineWidth(3);
    SpriteBatch batch;
    const auto draw = [&] {
        batch.Begin(Screen::width(), Screen::height());
        ui().Draw(batch);
        return batch.batches().empty() ? nullptr : batch.batches().back().texture;
    };
    const Texture* first = draw();
    ASSERT_NE(first, nullptr);
    // Two pieces (plain and coloured), each with an outline drawn below it.
    EXPECT_EQ(batch.quadCount(), 4u);
    const auto& v = batch.vertices();
    EXPECT_EQ(v[0].r, 0) << "outlines first, in the outline colour";
    EXPECT_EQ(v[3 * 4].b, 0) << "the coloured run keeps its tag colour";

    // A colour change redraws with the same picture; a text change writes its picture into the
    // same atlas page, in another block.
    const float u = v[0].u;
    label->color({0.2f, 0.2f, 0.2f, 1});
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(batch.vertices()[0].u, u);
    label->text("Coins <color=#ffcc00>260</color>");
    EXPECT_EQ(draw(), first);
    // Any glyph pixel is white with coverage alpha, so colour comes from the vertices.
    bool inked = false;
    const auto& pixels = draw()->pixels();
    for (size_t i = 3; i < pixels.size(); i += 4) inked |= pixels[i] > 200;
    EXPECT_TRUE(inked);
    // A short text takes a block about as wide as its glyphs, not a whole shelf.
    label->outlineWidth(0);
    label->text("7");
    const Texture* page = draw();
    const auto& seven = batch.vertices();
    EXPECT_LT((seven[1].u - seven[0].u) * page->width() + (seven[2].u - seven[0].u) * page->width(), 64);
}

// A counter shown through many values keeps one atlas page: each value gives its block back when
// the next replaces it, and the page goes once no text shows anything on it.
TEST_F(Texts, AChangingCounterReusesItsAtlasPageAndTheLastTextFreesIt) {
    const size_t pagesBefore = TextAtlas::Shared().pageCount();
    label->fontSize(90);
    label->outlineWidth(4);
    SpriteBatch batch;
    const auto draw = [&] {
        batch.Begin(Screen::width(), Screen::height());
        ui().Draw(batch);
        return batch.batches().empty() ? nullptr : batch.batches().back().texture;
    };
    label->text("+0");
    const Texture* page = draw();
    ASSERT_NE(page, nullptr);
    const uint64_t version = page->version();
    // Two hundred values of this size would fill several pages if no block came back.
    for (int value = 1; value <= 200; ++value) {
        label->text("+" + std::to_string(value * 7));
        ASSERT_EQ(draw(), page) << "value " << value * 7;
    }
    EXPECT_EQ(TextAtlas::Shared().pageCount(), pagesBefore + 1);
    EXPECT_EQ(page->version(), version) << "what the other blocks show did not change";
    // The shown value's glyphs are where its quads sample.
    const auto& q = batch.vertices();
    const float x0 = std::min(q[0].u, q[2].u) * page->width(), x1 = std::max(q[0].u, q[2].u) * page->width();
    const float y0 = std::min(q[0].v, q[2].v) * page->height(), y1 = std::max(q[0].v, q[2].v) * page->height();  // v runs down
    int inked = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) inked += page->GetPixel(x, y).a > 0.5f;
    EXPECT_GT(inked, 20);

    label->text("");
    draw();
    EXPECT_EQ(TextAtlas::Shared().pageCount(), pagesBefore) << "an unused page stays alive";
}

TEST(Font, PackagedFontsLoadByPathAndBadFilesAreRefusedWithTheirName) {
    const auto root = std::filesystem::temp_directory_path() / "ui_font_test";
    std::filesystem::create_directories(root / "Fonts");
    std::filesystem::copy_file(Resources::DefaultRoot() / Font::DefaultFile, root / "Fonts" / "Body.ttf", std::filesystem::copy_options::overwrite_existing);
    std::ofstream(root / "Fonts" / "Broken.ttf") << "not a font";
    Resources resources(root);
    auto font = resources.Load<Font>("Fonts/Body");
    ASSERT_TRUE(font);
    EXPECT_GT(font->Measure("Potion", 32), font->Measure("Pot", 32));
    LogCapture log;
    EXPECT_FALSE(resources.Load<Font>("Fonts/Broken"));
    EXPECT_NE(resources.lastError().find("Broken.ttf"), std::string::npos) << resources.lastError();
    std::filesystem::remove_all(root);
}

// Each open size holds its own face and glyph cache, so only a few stay open: the least recently
// used closes when another is needed, and opens again, measuring as before, when asked for.
TEST(Font, OnlyAFewSizesStayOpenAndTheLeastRecentlyUsedClosesFirst) {
    std::string error;
    auto font = Font::FromFile(Resources::DefaultRoot() / Font::DefaultFile, &error);
    ASSERT_TRUE(font) << error;
    const int max = static_cast<int>(Font::MaxOpenHandles);
    std::vector<int> widths;
    for (int i = 0; i < max; ++i) widths.push_back(font->Measure("Potion", 20 + 4 * i));
    EXPECT_EQ(font->openHandles(), Font::MaxOpenHandles);
    EXPECT_EQ(font->opens(), 1 + max);  // the size opened to check the file was the one closed
    // The first size, used again, stays open when a new one comes; the second closes.
    EXPECT_EQ(font->Measure("Potion", 20), widths[0]);
    font->Measure("Potion", 99);
    EXPECT_EQ(font->opens(), 2 + max);
    EXPECT_EQ(font->Measure("Potion", 20), widths[0]);
    EXPECT_EQ(font->opens(), 2 + max);
    EXPECT_EQ(font->Measure("Potion", 24), widths[1]);
    EXPECT_EQ(font->opens(), 3 + max);
    EXPECT_EQ(font->openHandles(), Font::MaxOpenHandles);
    // A fill's handle and then its outline's are both open to use.
    _TTF_Font* fill = font->Handle(60);
    EXPECT_NE(font->Handle(60, 0, 3), nullptr);
    const int opened = font->opens();
    EXPECT_EQ(font->Handle(60), fill);
    EXPECT_EQ(font->opens(), opened);
}

}  // namespace
}  // namespace Engine
